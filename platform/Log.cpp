/*
 * Writes tagged warnings to stderr, flushing each one at once; WarnOnce remembers which keys were
 * already said.
 */
#include "platform/Log.h"

#include <cstdio>
#include <set>

namespace zestrons {

void Warn(const std::string& line) {
    std::fprintf(stderr, "zestrons: %s\n", line.c_str());
    std::fflush(stderr);
}

void WarnOnce(const std::string& key, const std::string& line) {
    static std::set<std::string> said;
    if (said.insert(key).second) Warn(line);
}

}  // namespace zestrons
