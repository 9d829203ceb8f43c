#pragma once

#include <cstdint>
#include <memory>

namespace zestrons {

// A piece of wreckage of the ship, or of the UFO (drawn red).
struct shipbits_tag : std::enable_shared_from_this<shipbits_tag> {
    float x = 0;
    float y = 0;
    float rotation = 0;
    float scale = 0;
    float alpha = 0;
    float speed = 0;
    float direction = 0;
    int32_t ufo_hit = 0;

    static int Create(float x, float y, int ufo_hit);
    int update();
};

}  // namespace zestrons
