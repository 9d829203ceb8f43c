#pragma once

#include <cstdint>
#include <memory>

namespace zestrons {

// A puff of rocket smoke, turning from blue to white as it grows and fades.
struct smoke_tag : std::enable_shared_from_this<smoke_tag> {
    float x = 0;
    float y = 0;
    float rotation = 0;
    float alpha = 0;
    float scale = 0;
    int32_t color = 0;

    static int Create(float x, float y);
    int update();
};

}  // namespace zestrons
