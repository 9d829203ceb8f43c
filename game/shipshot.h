#pragma once

#include <memory>

namespace zestrons {

// One bullet of the ship or of a power-up acting for it.
struct shipshot_tag : std::enable_shared_from_this<shipshot_tag> {
    float x = 0;
    float y = 0;
    float direction = 0;
    float scale = 0;

    static int Create(float x, float y, float direction);
    int update();
};

}  // namespace zestrons
