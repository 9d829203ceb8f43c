#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace zestrons {

class TPixmap;

// The built-in 8 x 16 font covers character codes 32..127.
constexpr int DEFAULT_FONT_FIRST = 32;
constexpr int DEFAULT_FONT_GLYPHS = 96;
constexpr int DEFAULT_FONT_WIDTH = 8;
constexpr int DEFAULT_FONT_HEIGHT = 16;

// The artwork as a bitmap of 16 rows of 96 bytes: byte j of row r holds pixels 8j .. 8j + 7 of
// that row, least significant bit leftmost.
const std::array<uint8_t, 1536>& DefaultFontBitmap();

// The artwork expanded into a new 768 x 16 RGBA8888 pixmap: opaque white where a bit is set,
// transparent black elsewhere.
std::shared_ptr<TPixmap> DefaultFontPixmap();

}  // namespace zestrons
