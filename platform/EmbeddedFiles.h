#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zestrons {

// Registers bytes built into the program under `name`; they are read in place and must
// outlive the run. Returns 1, or 0 (changing nothing) when the name is already taken.
int AddEmbeddedFile(const std::string& name, const uint8_t* data, size_t length);

// Exact, case-sensitive lookup; null / 0 when no file has that name.
const uint8_t* EmbeddedFileData(const std::string& name);
size_t EmbeddedFileSize(const std::string& name);

}  // namespace zestrons
