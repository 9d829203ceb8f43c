/*
 * Turns font glyphs into small images so that text is drawn through the same image path as any
 * picture. A font made by Load wraps a source font and keeps one slot per source glyph; each slot
 * stays null until LoadGlyph first copies the glyph's advance, rectangle and pixels into it. A
 * font made by CreateDefault has no source font and fills every slot up front from the built-in
 * glyph sheet. Draw and TextWidth both decode UTF-8, map each character through CharToGlyph and
 * then fetch it with LoadGlyph.
 */
#include "graphics/ImageFont.h"

#include <cmath>

#include "graphics/DefaultFont.h"
#include "graphics/Image.h"
#include "graphics/Pixmap.h"
#include "graphics/Utf8.h"

namespace zestrons {

// Without a source font these report the built-in font: style 0 and its fixed height.
int TImageFont::Style() {
    return _src_font ? _src_font->Style() : 0;
}

int TImageFont::Height() {
    return _src_font ? _src_font->Height() : DEFAULT_FONT_HEIGHT;
}

int TImageFont::CountGlyphs() {
    return static_cast<int>(_glyphs.size());
}

// The source font decides the mapping when there is one; otherwise only the built-in range of
// character codes has glyphs.
int TImageFont::CharToGlyph(int c) {
    if (_src_font) return _src_font->CharToGlyph(c);
    const int first = DEFAULT_FONT_FIRST;
    // The first code of the built-in range maps to glyph 0 and the following codes map to
    // consecutive glyphs.
    return c >= first && c < first + DEFAULT_FONT_GLYPHS ? c - first : -1;
}

std::shared_ptr<TImageGlyph> TImageFont::LoadGlyph(int index) {
    if (index < 0 || index >= static_cast<int>(_glyphs.size())) return nullptr;
    auto& slot = _glyphs[index];
    // A filled slot is served from the cache. With no source font the slot is returned as it
    // stands, because CreateDefault has already filled every slot.
    if (slot || !_src_font) return slot;
    // The slot is filled before the source glyph is asked for, so a missing source glyph still
    // leaves an empty glyph cached and is not looked up again.
    slot = std::make_shared<TImageGlyph>();
    auto src = _src_font->LoadGlyph(index);
    if (!src) return slot;
    slot->_advance = src->Advance();
    src->GetRect(slot->_x, slot->_y, slot->_w, slot->_h);
    if (auto pixels = src->Pixels()) {
        // Handle stays at the top-left: the glyph rectangle already places the image.
        slot->_image = TImage::Load(pixels->Copy(), _imageFlags, 0, 0, 0);
    }
    return slot;
}

void TImageFont::Draw(const std::string& text, float x, float y, float ix, float iy, float jx,
                      float jy) {
    for (size_t pos = 0; pos < text.size();) {
        // NextUtf8 is the only thing that moves pos forward, so a skipped character cannot stall
        // the loop.
        const int index = CharToGlyph(static_cast<int>(NextUtf8(text, pos)));
        if (index == -1) continue;
        const auto glyph = LoadGlyph(index);
        if (!glyph) continue;
        if (const auto& image = glyph->_image) {
            if (auto frame = image->Frame(0)) {
                // The glyph offset goes through the same matrix as the pen. With ix=1, iy=0, jx=0,
                // jy=1 the image lands at (x+gx, y+gy).
                const float gx = static_cast<float>(glyph->_x);
                const float gy = static_cast<float>(glyph->_y);
                frame->Draw(0, 0, static_cast<float>(image->width),
                            static_cast<float>(image->height), x + gx * ix + gy * iy,
                            y + gx * jx + gy * jy);
            }
        }
        // The pen moves even when the glyph has no image, so a blank glyph such as a space still
        // takes up its width.
        x += ix * glyph->_advance;
        y += jx * glyph->_advance;
    }
}

int TImageFont::TextWidth(const std::string& text) {
    float width = 0;
    for (size_t pos = 0; pos < text.size();) {
        const int index = CharToGlyph(static_cast<int>(NextUtf8(text, pos)));
        if (index == -1) continue;
        const auto glyph = LoadGlyph(index);
        // Truncating after every step differs from truncating the total: advances of 7.6 and 7.6
        // give 7 and then 14, not 15. A glyph that fails to load adds nothing.
        width = std::trunc(width + (glyph ? glyph->_advance : 0.0f));
    }
    return static_cast<int>(width);
}

namespace {

std::shared_ptr<TImageFont> FromSource(const std::shared_ptr<TFont>& src, int style) {
    if (!src) return nullptr;
    auto font = std::make_shared<TImageFont>();
    font->_src_font = src;
    // One null slot per source glyph, so LoadGlyph can range-check indices without asking the
    // source font.
    font->_glyphs.resize(static_cast<size_t>(src->CountGlyphs()));
    // A smooth style makes every glyph image filtered and mipmapped; otherwise each glyph image is
    // loaded with no flags.
    font->_imageFlags = (style & FONT_SMOOTH) ? (IMG_FILTERED | IMG_MIPMAPPED) : 0;
    return font;
}

}  // namespace

std::shared_ptr<TImageFont> TImageFont::Load(const std::string& url, int size, int style) {
    return FromSource(LoadFont(url, size, style), style);
}

std::shared_ptr<TImageFont> TImageFont::Load(const std::shared_ptr<TStream>& stream, int size,
                                             int style) {
    return FromSource(LoadFont(stream, size, style), style);
}

std::shared_ptr<TImageFont> TImageFont::CreateDefault() {
    auto font = std::make_shared<TImageFont>();
    const auto sheet = DefaultFontPixmap();
    font->_glyphs.resize(DEFAULT_FONT_GLYPHS);
    for (int i = 0; i < DEFAULT_FONT_GLYPHS; ++i) {
        auto glyph = std::make_shared<TImageGlyph>();
        glyph->_advance = static_cast<float>(DEFAULT_FONT_WIDTH);
        glyph->_w = DEFAULT_FONT_WIDTH;
        glyph->_h = DEFAULT_FONT_HEIGHT;
        // The sheet is one row of equal cells, so glyph i starts at x = i × DEFAULT_FONT_WIDTH.
        auto cell =
            sheet->Window(i * DEFAULT_FONT_WIDTH, 0, DEFAULT_FONT_WIDTH, DEFAULT_FONT_HEIGHT);
        // Copy gives each glyph image its own pixels instead of a window that shares memory with
        // the sheet.
        glyph->_image = TImage::Load(cell->Copy(), 0, 0, 0, 0);
        font->_glyphs[i] = glyph;
    }
    return font;
}

std::shared_ptr<TImageFont> LoadImageFont(const std::string& url, int size, int style) {
    return TImageFont::Load(url, size, style);
}

std::shared_ptr<TImageFont> LoadImageFont(const std::shared_ptr<TStream>& stream, int size,
                                          int style) {
    return TImageFont::Load(stream, size, style);
}

}  // namespace zestrons
