#pragma once

namespace zestrons {

// The floating pick-up: a lettered ball in a pulsing ring crossing the screen.
struct powerup_tag {
    int x = 0;
    int y = 0;
    int xstp = 0;
    int alive = 0;
    int frame = 0;
    float scale = 0;
    float alpha = 0;
    int counter = 0;

    static int Create();
    int update();
};

}  // namespace zestrons
