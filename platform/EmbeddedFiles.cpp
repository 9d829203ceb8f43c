/*
 * Keeps a table from names to bytes built into the program. Each entry stores the caller's pointer
 * and length, not a copy, and lookup is a linear scan for an exact name. A name that is already
 * registered is refused, so the first registration wins.
 */
#include "platform/EmbeddedFiles.h"

#include <vector>

namespace zestrons {

namespace {

struct EmbeddedFile {
    std::string name;
    const uint8_t* data;
    size_t length;
};

// Function-local so that registration during static initialisation is safe.
std::vector<EmbeddedFile>& Registry() {
    static std::vector<EmbeddedFile> files;
    return files;
}

// The pointer points into the vector, so it is valid only until the next registration grows it.
const EmbeddedFile* Find(const std::string& name) {
    for (const EmbeddedFile& f : Registry()) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

}  // namespace

int AddEmbeddedFile(const std::string& name, const uint8_t* data, size_t length) {
    if (Find(name)) return 0;
    Registry().push_back({name, data, length});
    return 1;
}

const uint8_t* EmbeddedFileData(const std::string& name) {
    const EmbeddedFile* f = Find(name);
    return f ? f->data : nullptr;
}

size_t EmbeddedFileSize(const std::string& name) {
    const EmbeddedFile* f = Find(name);
    return f ? f->length : 0;
}

}  // namespace zestrons
