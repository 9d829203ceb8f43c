#pragma once

#include <memory>
#include <string>

#include "tools/assetgen/Canvas.h"

namespace zestrons::assetgen {

// Text shapes from a TrueType face, drawn through FreeType's outline rasteriser.
class Lettering {
  public:
    explicit Lettering(const std::string& fontPath);  // throws when the face cannot be opened
    ~Lettering();
    Lettering(const Lettering&) = delete;
    Lettering& operator=(const Lettering&) = delete;

    struct Style {
        float size = 32;     // pixel size of the em
        float shear = 0;     // italic slant: x grows by shear per pixel of height
        float tracking = 0;  // extra pixels between letters
        float stretchX = 1;  // horizontal scale of the glyphs
    };

    // The ink box of the text, in pixels relative to the pen start on the baseline (y down).
    void Measure(const std::string& text, const Style& st, float* x0, float* y0, float* x1,
                 float* y1) const;
    // The text's coverage with its ink box centred on (cx, cy).
    Mask Text(int w, int h, const std::string& text, const Style& st, float cx, float cy) const;
    // As Text, with the size chosen so that the ink box fits maxW x maxH.
    Mask Fit(int w, int h, const std::string& text, Style st, float cx, float cy, float maxW,
             float maxH) const;
    // The text's coverage with the pen starting at (x, baseline).
    Mask Draw(int w, int h, const std::string& text, const Style& st, float x,
              float baseline) const;
    // Pen advance of the text in pixels (for laying out lines).
    float Advance(const std::string& text, const Style& st) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace zestrons::assetgen
