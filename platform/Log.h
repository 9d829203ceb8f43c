#pragma once

#include <string>

namespace zestrons {

// Writes one tagged line to stderr: "zestrons: <line>".
void Warn(const std::string& line);

// Like Warn, but says each key's line only once per run.
void WarnOnce(const std::string& key, const std::string& line);

}  // namespace zestrons
