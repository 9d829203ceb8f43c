#pragma once

namespace zestrons {

// The automatic power-up: 0 none, 1 shield, 2 gun satellite, 3 hologram, 4 tri-force.
struct autopow_tag {
    float x = 0;
    float y = 0;
    float rotation = 0;
    int ptype = 0;

    static int Create(int ptype);
    int update(int fire);
};

}  // namespace zestrons
