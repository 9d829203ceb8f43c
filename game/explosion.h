#pragma once

#include <memory>

namespace zestrons {

// A growing, fading star burst.
struct explosion_tag : std::enable_shared_from_this<explosion_tag> {
    float x = 0;
    float y = 0;
    float rotation = 0;
    float alpha = 0;
    float a_step = 0;
    float scale = 0;

    static int Create(float x, float y, float scale, float a_step);
    int update();
};

}  // namespace zestrons
