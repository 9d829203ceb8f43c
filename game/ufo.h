#pragma once

namespace zestrons {

// The UFO (a spinning box of fries) and the single fry it throws.
struct ufo_tag {
    float x = 0;
    float y = 0;
    float rotation = 0;
    float direction = 0;
    float scale = 0;
    int fry_alive = 0;
    float fry_x = 0;
    float fry_y = 0;
    float fry_rot = 0;
    float fry_dir = 0;
    float fry_scale = 0;
    int shot_tmr = 0;
    int alive = 0;
    int rel_tmr = 0;

    static int Create();
    int update();
    int fry_update();
};

// Scores a UFO kill (or a fry destroyed by a mine or rocket) with its text rising at (x, y).
void score_ufo(float x, float y);
// A mine or rocket (icon `frame`, turned by `rotation`) at (x, y) destroys the UFO and the fry
// it touches: each scores, the UFO leaves wreckage and an explosion, the fry sparks and a
// blast. True when it touched either, and the weapon is then used up.
bool weapon_hits_ufo(float x, float y, int frame, float rotation);

}  // namespace zestrons
