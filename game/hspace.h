#pragma once

#include <memory>

namespace zestrons {

// One sprite of the expanding ring of a hyperspace jump, following the ship.
struct hspace_tag : std::enable_shared_from_this<hspace_tag> {
    float x = 0;
    float y = 0;
    float dist = 0;
    float rotation = 0;
    float alpha = 0;
    float scale = 0;

    static int Create(float x, float y);
    int update();
};

}  // namespace zestrons
