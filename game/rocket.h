#pragma once

#include <cstdint>
#include <memory>

namespace zestrons {

// A weaving rocket; the trigger launches three at once.
struct rocket_tag : std::enable_shared_from_this<rocket_tag> {
    float x = 0;
    float y = 0;
    float rotation = 0;
    float rot_step = 0;
    int32_t dist_ctr = 0;

    static int Create(float x, float y, float angle);
    int update();
};

}  // namespace zestrons
