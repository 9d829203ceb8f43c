/*
 * Reads fonts through FreeType from a file path, from bytes fetched by a url with a scheme, or
 * from a whole stream read into memory, and renders glyphs on demand into PIX_A8 pixmaps cached by
 * glyph index. Each font holds a shared pointer to the one FreeType library, so the library
 * outlives every face. Glyph indices here are FreeType's minus one.
 */
#include "graphics/FreeTypeFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>

#include "graphics/Pixmap.h"
#include "platform/Stream.h"

namespace zestrons {

namespace detail {

// The process's FreeType library, made on first use. Fonts share it, so it is released only
// after the last face is done.
struct FreeTypeLibrary {
    FT_Library handle = nullptr;
    FreeTypeLibrary() = default;
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
    ~FreeTypeLibrary() {
        if (handle) FT_Done_FreeType(handle);
    }
};

}  // namespace detail

namespace {

std::shared_ptr<detail::FreeTypeLibrary> Library() {
    static std::shared_ptr<detail::FreeTypeLibrary> library = [] {
        auto lib = std::make_shared<detail::FreeTypeLibrary>();
        if (FT_Init_FreeType(&lib->handle) != 0) lib->handle = nullptr;
        return lib;
    }();
    // A failed initialisation stays cached, so every later call gives null without trying again.
    return library->handle ? library : nullptr;
}

// Row y of a FreeType bitmap; a negative pitch means the rows are stored bottom up.
const uint8_t* BitmapRow(const FT_Bitmap& b, int y) {
    const uint8_t* first = b.buffer;
    // With a negative pitch the top row is last in memory: for 3 rows of pitch -4, first is buffer
    // + 8 and row 2 is buffer + 0.
    if (b.pitch < 0) first -= static_cast<std::ptrdiff_t>(b.pitch) * (b.rows - 1);
    return first + static_cast<std::ptrdiff_t>(y) * b.pitch;
}

// The bitmap as a PIX_A8 pixmap; null for pixel modes other than grey and one bit.
std::shared_ptr<TPixmap> BitmapToPixmap(const FT_Bitmap& b) {
    const int w = static_cast<int>(b.width);
    const int h = static_cast<int>(b.rows);
    if (b.pixel_mode != FT_PIXEL_MODE_GRAY && b.pixel_mode != FT_PIXEL_MODE_MONO) return nullptr;
    auto p = CreatePixmap(w, h, PIX_A8);
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = BitmapRow(b, y);
        uint8_t* dst = p->PixelPtr(0, y);
        // Mono rows pack eight pixels per byte, most significant bit first: pixel 10 is byte 1,
        // mask 0x20, and becomes 0 or 255.
        if (b.pixel_mode == FT_PIXEL_MODE_GRAY) {
            std::memcpy(dst, src, static_cast<size_t>(w));
        } else {
            // Most significant bit leftmost.
            for (int x = 0; x < w; ++x) dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        }
    }
    return p;
}

}  // namespace

void TFreeTypeGlyph::GetRect(int& x, int& y, int& width, int& height) {
    x = _x;
    y = _y;
    width = _w;
    height = _h;
}

TFreeTypeFont::~TFreeTypeFont() {
    // This runs in the destructor body, before members such as _library are destroyed, so the face
    // is freed while the library still exists.
    if (_ft_face) FT_Done_Face(_ft_face);
}

int TFreeTypeFont::CharToGlyph(int c) {
    return static_cast<int>(FT_Get_Char_Index(_ft_face, static_cast<FT_ULong>(c))) - 1;
}

std::shared_ptr<TGlyph> TFreeTypeFont::LoadGlyph(int index) {
    if (index < 0 || index >= static_cast<int>(_glyphs.size())) return nullptr;
    auto& slot = _glyphs[index];
    // A cached glyph, even one that failed to load, is returned without asking FreeType again.
    if (slot) return slot;
    slot = std::make_shared<TFreeTypeGlyph>();
    // Adds back the one that CharToGlyph subtracted; on failure the new glyph stays as constructed
    // and remains cached.
    if (FT_Load_Glyph(_ft_face, static_cast<FT_UInt>(index + 1), FT_LOAD_RENDER) != 0) {
        return slot;
    }
    const FT_GlyphSlot g = _ft_face->glyph;
    slot->_x = g->bitmap_left;
    // The bitmap's top is measured down from the top line: ascender 12 and bitmap_top 9 place it 3
    // pixels down.
    slot->_y = _ascend - g->bitmap_top;
    slot->_w = static_cast<int>(g->bitmap.width);
    slot->_h = static_cast<int>(g->bitmap.rows);
    // The advance is 26.6 fixed point and the shift drops the fraction, so 640 gives 10.
    slot->_advance = static_cast<float>(g->advance.x >> 6);
    if (slot->_w > 0 && slot->_h > 0) slot->_pixmap = BitmapToPixmap(g->bitmap);
    if (_style & FONT_SMOOTH) {
        // A transparent border lets filtered drawing fade the glyph's edge out.
        slot->_x -= 1;
        // A 5 by 7 glyph at (1, 3) becomes 7 by 9 at (0, 2), its pixels pasted one in from each
        // edge of a cleared pixmap.
        slot->_y -= 1;
        slot->_w += 2;
        slot->_h += 2;
        if (slot->_pixmap) {
            auto bordered = CreatePixmap(slot->_w, slot->_h, PIX_A8);
            bordered->ClearPixels(0);
            bordered->Paste(slot->_pixmap, 1, 1);
            slot->_pixmap = bordered;
        }
    }
    return slot;
}

bool TFreeTypeFont::Open(const std::string& path, int size, int style) {
    _library = Library();
    if (!_library) return false;
    FT_Face face = nullptr;
    if (!_buf.empty()) {
        // FreeType reads the face straight from _buf, which must stay unchanged while the face
        // lives.
        if (FT_New_Memory_Face(_library->handle, _buf.data(), static_cast<FT_Long>(_buf.size()), 0,
                               &face) != 0) {
            return false;
        }
    } else if (path.empty() || FT_New_Face(_library->handle, path.c_str(), 0, &face) != 0) {
        return false;
    }
    _ft_face = face;  // released by the destructor from here on
    // Asks for one pixel smaller each time FreeType refuses a size; a size of zero or less fails.
    int pixels = size;
    while (pixels > 0 && FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) --pixels;
    if (pixels <= 0) return false;
    _style = style;
    _height = static_cast<int>(face->size->metrics.height >> 6);
    _ascend = static_cast<int>(face->size->metrics.ascender >> 6);
    _descend = static_cast<int>(face->size->metrics.descender >> 6);
    _glyphs.resize(face->num_glyphs > 0 ? static_cast<size_t>(face->num_glyphs) : 0);
    return true;
}

std::shared_ptr<TFreeTypeFont> TFreeTypeFont::Load(const std::string& url, int size, int style) {
    if (url.empty()) return nullptr;
    auto font = std::make_shared<TFreeTypeFont>();
    const auto scheme = url.find("::");
    // A "::" after at least one character marks a url fetched whole by LoadByteArray; anything
    // else, including a leading "::", is a file path.
    if (scheme != std::string::npos && scheme > 0) {
        font->_buf = LoadByteArray(url);
        if (font->_buf.empty()) return nullptr;
        return font->Open({}, size, style) ? font : nullptr;
    }
    return font->Open(url, size, style) ? font : nullptr;
}

std::shared_ptr<TFreeTypeFont> TFreeTypeFont::Load(const std::shared_ptr<TStream>& stream, int size,
                                                   int style) {
    if (!stream) return nullptr;
    auto font = std::make_shared<TFreeTypeFont>();
    // Read in steps rather than by the stream's stated size, which a stream may not know.
    constexpr int kStep = 64 * 1024;
    for (;;) {
        const size_t used = font->_buf.size();
        // A stream holding FONT_MAX_BYTES or more gives null, because this check comes before the
        // read that would find the end.
        if (used >= static_cast<size_t>(FONT_MAX_BYTES)) return nullptr;
        font->_buf.resize(used + kStep);
        const int got = stream->Read(font->_buf.data() + used, kStep);
        font->_buf.resize(used + static_cast<size_t>(got > 0 ? got : 0));
        if (got <= 0) break;
    }
    if (font->_buf.empty()) return nullptr;
    font->_buf.shrink_to_fit();
    return font->Open({}, size, style) ? font : nullptr;
}

std::shared_ptr<TFont> TFreeTypeFontLoader::LoadFont(const std::string& url, int size, int style) {
    if (url.empty()) return nullptr;
    return TFreeTypeFont::Load(url, size, style);
}

std::shared_ptr<TFont> TFreeTypeFontLoader::LoadFont(const std::shared_ptr<TStream>& stream,
                                                     int size, int style) {
    return TFreeTypeFont::Load(stream, size, style);
}

}  // namespace zestrons
