#pragma once

#include <memory>
#include <string>
#include <vector>

#include "graphics/Font.h"

namespace zestrons {

class TImage;
class TStream;

// A glyph of an image font: its image (null for an empty glyph), advance and placement.
class TImageGlyph {
  public:
    std::shared_ptr<TImage> _image;
    float _advance = 0;
    int _x = 0;
    int _y = 0;
    int _w = 0;
    int _h = 0;

    std::shared_ptr<TImage> Pixels() const { return _image; }
    float Advance() const { return _advance; }
    void GetRect(int& x, int& y, int& width, int& height) const {
        x = _x;
        y = _y;
        width = _w;
        height = _h;
    }
};

// Text drawn as images: each glyph of the source font becomes a small image on first use, so
// text follows colour, alpha, blend, rotation and scale like any image. Without a source font
// it is the built-in 8 x 16 font.
class TImageFont {
  public:
    std::shared_ptr<TFont> _src_font;
    std::vector<std::shared_ptr<TImageGlyph>> _glyphs;
    int _imageFlags = 0;

    virtual ~TImageFont() = default;

    virtual int Style();
    virtual int Height();
    virtual int CountGlyphs();
    // Glyph index of a character code, or -1 when the font has none.
    virtual int CharToGlyph(int c);
    // The glyph at `index`, its image made on first use; null outside the font.
    virtual std::shared_ptr<TImageGlyph> LoadGlyph(int index);
    // Draws the UTF-8 text with the pen starting at (x, y) and moving along (ix, jx) per
    // advance; each glyph is placed and turned with the matrix (ix, iy, jx, jy). Characters
    // without a glyph are skipped and do not move the pen; bytes that are not UTF-8 count as
    // U+FFFD.
    virtual void Draw(const std::string& text, float x, float y, float ix, float iy, float jx,
                      float jy);

    // Width of the UTF-8 text: the advances summed, truncated after every character.
    int TextWidth(const std::string& text);

    static std::shared_ptr<TImageFont> Load(const std::string& url, int size, int style);
    static std::shared_ptr<TImageFont> Load(const std::shared_ptr<TStream>& stream, int size,
                                            int style);
    static std::shared_ptr<TImageFont> CreateDefault();
};

// Null when the url is empty or not a readable font, or no pixel size from `size` down works.
std::shared_ptr<TImageFont> LoadImageFont(const std::string& url, int size, int style = 0);
// From an open stream's current position; the stream stays open.
std::shared_ptr<TImageFont> LoadImageFont(const std::shared_ptr<TStream>& stream, int size,
                                          int style = 0);

}  // namespace zestrons
