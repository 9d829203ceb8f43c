#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// A game directory under a temporary root for the file readers: root/game (the current
// directory, with its "data"), root/config for the shared settings and root/user as the
// user's data directory, so nothing outside the root is read or written.
namespace zestrons::fuzzing {

inline const std::string& WorkRoot() {
    static const std::string root = [] {
        char pattern[] = "/tmp/zestrons-fuzz-files-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        std::string r = pattern;
        for (const char* sub : {"/game", "/game/data", "/config", "/user"}) {
            mkdir((r + sub).c_str(), 0755);
        }
        if (chdir((r + "/game").c_str()) != 0) std::abort();
        setenv("XDG_DATA_HOME", (r + "/user").c_str(), 1);
        // Removed at exit through a plain copy of the path: the string is gone by then.
        static char kept[512];
        std::snprintf(kept, sizeof kept, "%s", r.c_str());
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(kept, ec);
        });
        return r;
    }();
    return root;
}

inline void WriteBytes(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

// Little-endian 32 bits of `data` at `offset`, bytes past `size` reading as 0.
inline int32_t PaddedInt(const uint8_t* data, size_t size, size_t offset) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) {
        if (offset + i < size) v |= static_cast<uint32_t>(data[offset + i]) << (8 * i);
    }
    return static_cast<int32_t>(v);
}

}  // namespace zestrons::fuzzing
