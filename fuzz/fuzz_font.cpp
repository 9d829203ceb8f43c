// Font bytes opened from memory, as the game opens its embedded font, then every glyph the
// game's texts could ask for rendered and measured.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "graphics/Image.h"
#include "graphics/ImageFont.h"
#include "platform/Stream.h"

using namespace zestrons;

namespace {

const uint8_t* g_data = nullptr;
int g_size = 0;

// "fuzz::" urls read the current input, like "incbin::" reads an embedded file.
class FuzzStreamFactory : public TStreamFactory {
  public:
    std::shared_ptr<TStream> CreateStream(const std::string&, const std::string& scheme,
                                          const std::string&, bool readable,
                                          bool writeable) override {
        if (scheme != "fuzz" || writeable || !readable) return nullptr;
        return TRamStream::Create(g_data, g_size);
    }
};

FuzzStreamFactory g_factory;
volatile int g_sink;

}  // namespace

// Input: one byte of pixel size, one byte of style, then the font file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1u << 20)) return 0;
    const int pixels = 1 + data[0] % 64;
    const int style = data[1] & 7;
    g_data = data + 2;
    g_size = static_cast<int>(size - 2);
    auto font = LoadImageFont("fuzz::font", pixels, style);
    if (!font) return 0;
    int sum = font->Height() + font->CountGlyphs();
    for (int c : {0, 32, 48, 65, 97, 126, 127, 160, 255, 0x20ac, 0x10ffff, -1}) {
        const int index = font->CharToGlyph(c);
        if (index < -1 || index >= font->CountGlyphs()) std::abort();
        auto glyph = font->LoadGlyph(index);
        if (index >= 0 && !glyph) std::abort();
        if (glyph && glyph->_image) {
            if (glyph->_image->width != glyph->_w || glyph->_image->height != glyph->_h) {
                std::abort();
            }
        }
    }
    // Glyphs past the end of the font are refused, not read.
    if (font->LoadGlyph(font->CountGlyphs()) || font->LoadGlyph(-2)) std::abort();
    sum += font->TextWidth("Score: 1234567890 Best: Level: Ships: ");
    sum += font->TextWidth(std::string(reinterpret_cast<const char*>(data), size < 64 ? size : 64));
    g_sink = sum;
    return 0;
}
