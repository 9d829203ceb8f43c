#pragma once

namespace zestrons {

// The kinds of automatic power-up, the values of autopow.ptype.
enum auto_kind {
    AUTO_NONE = 0,
    AUTO_SHIELD = 1,
    AUTO_GUN_SAT = 2,
    AUTO_HOLOGRAM = 3,
    AUTO_TRIFORCE = 4
};

// The automatic power-up the ship has (an auto_kind).
struct autopow_tag {
    float x = 0;
    float y = 0;
    float rotation = 0;
    int ptype = 0;

    static int Create(int ptype);
    int update(int fire);
};

}  // namespace zestrons
