#pragma once

#include <memory>
#include <string>

namespace zestrons {

class TPixmap;
class TStream;

// Font style bits. FONT_SMOOTH gives glyphs a one-pixel transparent border and makes their
// images filtered and mipmapped; other bits are kept and returned by Style() only.
constexpr int FONT_BOLD = 1;
constexpr int FONT_ITALIC = 2;
constexpr int FONT_SMOOTH = 4;

// One rasterised glyph of a source font.
class TGlyph {
  public:
    virtual ~TGlyph() = default;
    // The glyph's coverage as a PIX_A8 pixmap, or null for an empty glyph.
    virtual std::shared_ptr<TPixmap> Pixels() = 0;
    virtual float Advance() = 0;
    // Offset of the bitmap's top-left from the pen on the top line, and its size.
    virtual void GetRect(int& x, int& y, int& width, int& height) = 0;
};

// A source font rasterised at one pixel size.
class TFont {
  public:
    virtual ~TFont() = default;
    virtual int Style() = 0;
    virtual int Height() = 0;
    virtual int CountGlyphs() = 0;
    // Glyph index of a character code, or -1 when the font has none.
    virtual int CharToGlyph(int c) = 0;
    // The glyph at `index` (an empty glyph when it cannot be rendered); null outside the font.
    virtual std::shared_ptr<TGlyph> LoadGlyph(int index) = 0;
};

// One font reader of the loader chain (newest first; the first font obtained wins).
class TFontLoader {
  public:
    virtual ~TFontLoader() = default;
    virtual std::shared_ptr<TFont> LoadFont(const std::string& url, int size, int style) = 0;
    // From an open stream's current position, which the loader may move but never closes;
    // loaders that read only by url give null.
    virtual std::shared_ptr<TFont> LoadFont(const std::shared_ptr<TStream>& /*stream*/,
                                            int /*size*/, int /*style*/) {
        return nullptr;
    }

    std::shared_ptr<TFontLoader> _succ;
};

// Head of the chain; the FreeType loader is linked in on first use.
std::shared_ptr<TFontLoader> FontLoaders();
void AddFontLoader(const std::shared_ptr<TFontLoader>& loader);

// Walks the loader chain; null when no loader can read the font.
std::shared_ptr<TFont> LoadFont(const std::string& url, int size, int style = 0);
// The same from an open stream: each loader starts at the stream's position; the stream stays
// open.
std::shared_ptr<TFont> LoadFont(const std::shared_ptr<TStream>& stream, int size, int style = 0);

}  // namespace zestrons
