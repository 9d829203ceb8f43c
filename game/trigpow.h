#pragma once

namespace zestrons {

// The triggered power-up (0 hyperspace, 1 mines, 2 rockets, 3 armageddon, 4 smart bomb)
// and the state of a running armageddon spin and smart-bomb blast.
struct trigpow_tag {
    int ptype = 0;
    int uses = 0;
    int aspin_ctr = 0;
    float sb_x = 0;
    float sb_y = 0;
    float sb_scale = 0;
    float sb_alpha = 0;
    float sb_flash = 0;

    static int Create(int ptype);
    int update() { return 0; }
};

}  // namespace zestrons
