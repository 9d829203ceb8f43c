#pragma once

#include <cstddef>
#include <string_view>

namespace zestrons {

// The replacement character, which stands for every byte sequence that is not UTF-8.
constexpr char32_t UTF8_REPLACEMENT = 0xFFFD;

// Decodes the character at text[pos] and moves pos past it. Bytes that do not form a
// character (stray continuation bytes, cut-off, overlong or surrogate sequences, values past
// U+10FFFF) give UTF8_REPLACEMENT, one for each maximal invalid part, so decoding always moves
// forward. pos must be below text.size().
char32_t NextUtf8(std::string_view text, size_t& pos);

}  // namespace zestrons
