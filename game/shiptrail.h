#pragma once

#include <memory>

namespace zestrons {

// One dot of the thrust trail behind the ship.
struct shiptrail_tag : std::enable_shared_from_this<shiptrail_tag> {
    float x = 0;
    float y = 0;
    float direction = 0;
    float alpha = 0;

    static int Create(float x, float y, float direction);
    int update();
};

}  // namespace zestrons
