#pragma once

#include <memory>

#include "graphics/Collision.h"

namespace zestrons {

// The game's pixel-exact hit test: both images placed as drawn, positions truncated
// toward zero to whole pixels as every hit test of the game passes them.
inline int hit_test(const std::shared_ptr<TImage>& image1, float x1, float y1, int frame1,
                    float rot1, float scale_x1, float scale_y1,
                    const std::shared_ptr<TImage>& image2, float x2, float y2, int frame2,
                    float rot2, float scale_x2, float scale_y2) {
    return ImagesCollide2(
        image1, static_cast<float>(static_cast<int>(x1)), static_cast<float>(static_cast<int>(y1)),
        frame1, rot1, scale_x1, scale_y1, image2, static_cast<float>(static_cast<int>(x2)),
        static_cast<float>(static_cast<int>(y2)), frame2, rot2, scale_x2, scale_y2);
}

}  // namespace zestrons
