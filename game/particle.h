#pragma once

#include <memory>

namespace zestrons {

// A spark thrown out by a hit; a level ends only when the last one has faded.
struct particle_tag : std::enable_shared_from_this<particle_tag> {
    float x = 0;
    float y = 0;
    float direction = 0;
    float rotation = 0;
    float scale = 0;
    float speed = 0;
    float alpha = 0;

    static int Create(float x, float y, int n);
    int update();
};

}  // namespace zestrons
