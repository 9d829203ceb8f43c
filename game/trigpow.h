#pragma once

namespace zestrons {

// The kinds of triggered power-up, the values of trigpow.ptype; hyperspace is the default.
enum trigger_kind {
    TRIG_HYPERSPACE = 0,
    TRIG_MINES = 1,
    TRIG_ROCKETS = 2,
    TRIG_ARMAGEDDON = 3,
    TRIG_SMART_BOMB = 4
};

// The triggered power-up (a trigger_kind) and the state of a running armageddon spin and
// smart-bomb blast.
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
