#pragma once

#include <functional>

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
    // The ship loses a life and its automatic power-up.
    void die();
    // The ship struck by a burger, the UFO or its fry. With the shield up the shield takes the
    // blow (its sound, 125 of its strength, gone at 1 or less); otherwise the ship dies with
    // the death sound. `striker` then does what the blow does to the thing that struck, told
    // whether the shield took it, and last a dead ship leaves wreckage and an explosion.
    // Returns whether the shield took the blow.
    bool struck(const std::function<void(bool shielded)>& striker);
};

}  // namespace zestrons
