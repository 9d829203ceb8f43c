#pragma once

#include <algorithm>
#include <cmath>
#include <memory>

#include "graphics/Collision.h"
#include "graphics/Image.h"

namespace zestrons {

// How far any pixel of an image lies from its handle at this scale, whatever the rotation.
inline float image_reach(const TImage& image, float scale_x, float scale_y) {
    float dx = std::max(image.handle_x, static_cast<float>(image.width) - image.handle_x);
    float dy = std::max(image.handle_y, static_cast<float>(image.height) - image.handle_y);
    return std::sqrt(dx * dx + dy * dy) * std::max(std::fabs(scale_x), std::fabs(scale_y));
}

// The game's pixel-exact hit test: both images placed as drawn, positions truncated toward
// zero to whole pixels as every hit test of the game passes them. Two images whose reaching
// circles lie apart cannot share a pixel, so those are answered without the pixel test (most
// pairs of a crowded frame are far apart); the answer is the pixel test's in every case.
inline int hit_test(const std::shared_ptr<TImage>& image1, float x1, float y1, int frame1,
                    float rot1, float scale_x1, float scale_y1,
                    const std::shared_ptr<TImage>& image2, float x2, float y2, int frame2,
                    float rot2, float scale_x2, float scale_y2) {
    if (!image1 || !image2) return 0;
    float ix1 = static_cast<float>(static_cast<int>(x1));
    float iy1 = static_cast<float>(static_cast<int>(y1));
    float ix2 = static_cast<float>(static_cast<int>(x2));
    float iy2 = static_cast<float>(static_cast<int>(y2));
    // Two pixels of slack for the rasteriser's rounding.
    float reach =
        image_reach(*image1, scale_x1, scale_y1) + image_reach(*image2, scale_x2, scale_y2) + 2;
    float dx = ix2 - ix1;
    float dy = iy2 - iy1;
    if (dx * dx + dy * dy > reach * reach) return 0;
    return ImagesCollide2(image1, ix1, iy1, frame1, rot1, scale_x1, scale_y1, image2, ix2, iy2,
                          frame2, rot2, scale_x2, scale_y2);
}

}  // namespace zestrons
