#pragma once

#include <memory>

namespace zestrons {

// A mine laid backwards from the ship; slows down and drifts until it hits something.
struct mine_tag : std::enable_shared_from_this<mine_tag> {
    float x = 0;
    float y = 0;
    float rotation = 0;
    float direction = 0;
    float speed = 0;

    static int Create(float x, float y, float angle);
    int update();
};

}  // namespace zestrons
