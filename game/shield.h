#pragma once

#include <memory>

namespace zestrons {

// One fading sprite of the ring drawn around a shielded ship.
struct shield_tag : std::enable_shared_from_this<shield_tag> {
    float x = 0;
    float y = 0;
    float rotation = 0;
    float alpha = 0;

    static int Create(float angle);
    int update();
};

}  // namespace zestrons
