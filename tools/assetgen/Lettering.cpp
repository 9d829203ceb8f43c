/*
 * Builds text coverage masks by loading each character's outline from one FreeType face,
 * transforming it by the style and rasterising it. Load is the shared step: it sets the size,
 * loads the glyph unhinted into the face's single glyph slot and applies the stretch and shear, so
 * the outline it returns is valid only until the next Load. Measure adds up pen advances and
 * outline boxes, and Draw rasterises glyph by glyph at the pen. Text and Fit place the text by the
 * box that Measure reports.
 */
#include "tools/assetgen/Lettering.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace zestrons::assetgen {

struct Lettering::Impl {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;

    // Loads the glyph of c scaled and sheared, outline in 26.6 pixels with y up.
    FT_Outline* Load(char c, const Style& st, float* advance) {
        // The size is given in 26.6 units at 72 dpi, so one point is one pixel.
        FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(st.size * 64)), 72, 72);
        // The char goes through unsigned char, so bytes above 127 become codes 128 to 255 rather
        // than negative values.
        FT_UInt index = FT_Get_Char_Index(face, FT_ULong(static_cast<unsigned char>(c)));
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return nullptr;
        *advance = float(face->glyph->advance.x) / 64.0f * st.stretchX + st.tracking;
        // The advance is set before this check, so a glyph that has no outline still moves the
        // pen.
        if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return nullptr;
        FT_Matrix m;
        // A 16.16 matrix maps x to stretchX·x + shear·y and leaves y as it is, so points higher
        // above the baseline lean further right.
        m.xx = FT_Fixed(std::lround(st.stretchX * 65536));
        m.xy = FT_Fixed(std::lround(st.shear * 65536));
        m.yx = 0;
        m.yy = 0x10000;
        FT_Outline_Transform(&face->glyph->outline, &m);
        return &face->glyph->outline;
    }
};

Lettering::Lettering(const std::string& fontPath) : _impl(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&_impl->lib) != 0) throw std::runtime_error("FreeType cannot start");
    if (FT_New_Face(_impl->lib, fontPath.c_str(), 0, &_impl->face) != 0) {
        FT_Done_FreeType(_impl->lib);
        throw std::runtime_error("cannot open font " + fontPath);
    }
}

Lettering::~Lettering() {
    FT_Done_Face(_impl->face);
    FT_Done_FreeType(_impl->lib);
}

float Lettering::Advance(const std::string& text, const Style& st) const {
    float pen = 0;
    for (char c : text) {
        float adv = 0;
        _impl->Load(c, st, &adv);
        pen += adv;
    }
    // Each glyph adds tracking after itself, and removing one leaves no gap after the last letter.
    // Empty text gives 0.
    return pen - (text.empty() ? 0 : st.tracking);
}

void Lettering::Measure(const std::string& text, const Style& st, float* x0, float* y0, float* x1,
                        float* y1) const {
    float pen = 0;
    // These are sentinels: if no character has outline points, the outputs come back as ±1e9.
    float bx0 = 1e9f, by0 = 1e9f, bx1 = -1e9f, by1 = -1e9f;
    for (char c : text) {
        float adv = 0;
        FT_Outline* o = _impl->Load(c, st, &adv);
        if (o && o->n_points > 0) {
            FT_BBox box;
            FT_Outline_Get_CBox(o, &box);
            bx0 = std::min(bx0, pen + box.xMin / 64.0f);
            bx1 = std::max(bx1, pen + box.xMax / 64.0f);
            // Outline y runs up, so the top edge (yMax) becomes the smallest, most negative y0.
            by0 = std::min(by0, -box.yMax / 64.0f);
            by1 = std::max(by1, -box.yMin / 64.0f);
        }
        pen += adv;
    }
    *x0 = bx0;
    *y0 = by0;
    *x1 = bx1;
    *y1 = by1;
}

Mask Lettering::Draw(int w, int h, const std::string& text, const Style& st, float x,
                     float baseline) const {
    Mask out(w, h);
    // One full-size 8-bit buffer is reused for every glyph, so each glyph costs w × h to clear and
    // merge.
    std::vector<unsigned char> buf(size_t(w) * h);
    float pen = x;
    for (char c : text) {
        float adv = 0;
        FT_Outline* o = _impl->Load(c, st, &adv);
        if (o && o->n_points > 0) {
            // Bitmap rows run top down while outline y runs up: baseline sits at h - baseline.
            FT_Outline_Translate(o, FT_Pos(std::lround(pen * 64)),
                                 FT_Pos(std::lround((h - baseline) * 64)));
            // The buffer is cleared before each glyph so that earlier glyphs' coverage is not
            // carried into later ones.
            std::fill(buf.begin(), buf.end(), 0);
            FT_Bitmap bmp{};
            bmp.rows = unsigned(h);
            bmp.width = unsigned(w);
            bmp.pitch = w;
            bmp.buffer = buf.data();
            bmp.num_grays = 256;
            bmp.pixel_mode = FT_PIXEL_MODE_GRAY;
            FT_Outline_Get_Bitmap(_impl->lib, o, &bmp);
            for (int yy = 0; yy < h; ++yy)
                for (int xx = 0; xx < w; ++xx) {
                    float v = buf[size_t(yy) * w + xx] / 255.0f;
                    // Taking the maximum rather than the sum keeps overlapping letters within
                    // 0..1.
                    if (v > out.At(xx, yy)) out.At(xx, yy) = v;
                }
        }
        pen += adv;
    }
    return out;
}

Mask Lettering::Text(int w, int h, const std::string& text, const Style& st, float cx,
                     float cy) const {
    float x0, y0, x1, y1;
    Measure(text, st, &x0, &y0, &x1, &y1);
    // For a box with y from −20 to 4, the centre is −8, so the baseline is placed at cy + 8; x
    // works the same way with the pen start.
    return Draw(w, h, text, st, cx - (x0 + x1) / 2, cy - (y0 + y1) / 2);
}

Mask Lettering::Fit(int w, int h, const std::string& text, Style st, float cx, float cy, float maxW,
                    float maxH) const {
    float x0, y0, x1, y1;
    Style probe = st;
    probe.size = 100;
    // Tracking is scaled with the size, so it keeps its share of the em at the probe size of 100.
    probe.tracking = st.tracking * 100 / st.size;
    Measure(text, probe, &x0, &y0, &x1, &y1);
    // The ink box grows in proportion to the size. A probe box of 400 × 70 with maxW 200 and maxH
    // 50 gives k = min(0.5, 0.71) = 0.5, so the size becomes 50 and the tracking is halved.
    float k = std::min(maxW / (x1 - x0), maxH / (y1 - y0));
    st.size = 100 * k;
    st.tracking = probe.tracking * k;
    return Text(w, h, text, st, cx, cy);
}

}  // namespace zestrons::assetgen
