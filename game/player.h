#pragma once

namespace zestrons {

// The ship and the player's counters; one instance, `player`, reused for every game.
struct player_tag {
    float x = 0;
    float y = 0;
    float rotation = 0;
    float direction = 0;
    float speed = 0;
    int frame = 0;
    int frame_ctr = 0;
    int shoot_tmr = 0;
    int score = 0;
    int lives = 0;
    int level = 0;
    int best = 0;
    int thrust_on = 0;
    int gsat_tmr = 0;
    int gsfire = 0;
    int shot_tmr = 0;
    int sfired = 0;
    float shieldrot = 0;
    int shieldhits = 0;
    int hspace_ctr = 0;
    int flash_on = 0;
    float flash_alpha = 0;
    int death_tmr = 0;

    void update();
    void reset_ship(int full);
    void get_inputs();

    // True when a burger, the UFO or the fry can hit the ship this frame.
    bool can_be_hit() const;
    // The ship loses a life: wreckage and an explosion at the ship.
    void die();
};

}  // namespace zestrons
