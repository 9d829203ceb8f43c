#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Font.h"

struct FT_FaceRec_;

namespace zestrons {

class TStream;

namespace detail {
struct FreeTypeLibrary;
}

// A glyph rendered by FreeType: PIX_A8 coverage (null when empty) and its placement.
class TFreeTypeGlyph : public TGlyph {
  public:
    std::shared_ptr<TPixmap> _pixmap;
    float _advance = 0;
    int _x = 0;  // bitmap's top-left relative to the pen on the font's top line
    int _y = 0;
    int _w = 0;
    int _h = 0;

    std::shared_ptr<TPixmap> Pixels() override { return _pixmap; }
    float Advance() override { return _advance; }
    void GetRect(int& x, int& y, int& width, int& height) override;
};

// A FreeType face at one pixel size. A face opened from a stream keeps its own copy of the
// font file, which FreeType reads for as long as the face lives.
class TFreeTypeFont : public TFont {
  public:
    TFreeTypeFont() = default;
    TFreeTypeFont(const TFreeTypeFont&) = delete;
    TFreeTypeFont& operator=(const TFreeTypeFont&) = delete;
    ~TFreeTypeFont() override;

    int Style() override { return _style; }
    int Height() override { return _height; }
    int CountGlyphs() override { return static_cast<int>(_glyphs.size()); }
    int CharToGlyph(int c) override;
    std::shared_ptr<TGlyph> LoadGlyph(int index) override;

    int Ascend() const { return _ascend; }
    int Descend() const { return _descend; }

    // A url with "::" after its first character is read as a stream into memory; anything
    // else is a file path. Null when the face cannot be opened or no size from `size` down to
    // 1 is accepted.
    static std::shared_ptr<TFreeTypeFont> Load(const std::string& url, int size, int style);
    // Reads the stream from its position to its end (at most FONT_MAX_BYTES) and opens the
    // face from that copy; the stream is not closed.
    static std::shared_ptr<TFreeTypeFont> Load(const std::shared_ptr<TStream>& stream, int size,
                                               int style);

  private:
    // Opens the face from _buf (when filled) or from the file at `path`, then sizes it.
    bool Open(const std::string& path, int size, int style);

    std::shared_ptr<detail::FreeTypeLibrary> _library;  // outlives the face
    FT_FaceRec_* _ft_face = nullptr;
    int _style = 0;
    int _height = 0;
    int _ascend = 0;
    int _descend = 0;
    std::vector<std::shared_ptr<TFreeTypeGlyph>> _glyphs;
    std::vector<uint8_t> _buf;
};

// The chain's TrueType (and other FreeType-readable) font reader.
class TFreeTypeFontLoader : public TFontLoader {
  public:
    std::shared_ptr<TFont> LoadFont(const std::string& url, int size, int style) override;
    std::shared_ptr<TFont> LoadFont(const std::shared_ptr<TStream>& stream, int size,
                                    int style) override;
};

// Largest font file read from a stream into memory (large CJK fonts are about 20 MB).
constexpr int FONT_MAX_BYTES = 64 << 20;

}  // namespace zestrons
