/*
 * Runs the single global ufo. Create places it at a random height just off the left or right edge,
 * update moves, draws and spins it and tests it against the ship and the smart-bomb ring, and
 * fry_update does the same for the one fry it launches. The UFO's sound channel is stopped
 * wherever the UFO dies. Kills by a weapon or by the ring go through score_ufo, while a UFO that
 * rams the ship scores nothing.
 */
#include "game/ufo.h"

#include <string>

#include "audio/Channel.h"
#include "game/collide.h"
#include "game/globals.h"
#include "game/sfx.h"
#include "graphics/Draw2D.h"
#include "graphics/Image.h"
#include "platform/Math.h"
#include "platform/Random.h"

namespace zestrons {

void score_ufo(float x, float y) {
    // The large UFO (scale 0.6) is worth 150 per level and the small one 300, so a small one at
    // level 3 gives 900.
    int amount = (ufo.scale == 0.6f ? 150 : 300) * player.level;
    player.score += amount;
    points_tag::Create(x, y, std::to_string(amount));
}

bool weapon_hits_ufo(float x, float y, int frame, float rotation) {
    bool hit = false;
    if (ufo.alive != 0 && hit_test(icons_img, x, y, frame, rotation, 1, 1, ufo_img, ufo.x, ufo.y, 0,
                                   ufo.rotation, ufo.scale, ufo.scale)) {
        hit = true;
        ufo.alive = 0;
        StopChannel(ufo_chan);
        play_sfx(death_snd);
        score_ufo(x, y);
        shipbits_tag::Create(ufo.x, ufo.y, 1);
        explosion_tag::Create(ufo.x, ufo.y, ufo.scale, 0.01f);
    }
    // The fry is tested even when the UFO was just hit, so one weapon can destroy both and score
    // twice.
    if (ufo.fry_alive != 0 && hit_test(icons_img, x, y, frame, rotation, 1, 1, fry_img, ufo.fry_x,
                                       ufo.fry_y, 0, ufo.fry_rot, ufo.fry_scale, ufo.fry_scale)) {
        hit = true;
        ufo.fry_alive = 0;
        play_sfx(death_snd);
        score_ufo(x, y);
        particle_tag::Create(ufo.fry_x, ufo.fry_y, 15);
        // The fry's blast is centred on the weapon's point, not on the fry.
        explosion_tag::Create(x, y, ufo.fry_scale, 0.02f);
    }
    return hit;
}

int ufo_tag::Create() {
    int side = static_cast<int>(Rnd(0, 2));
    ufo.alive = 1;
    // This range matches the band 50..718 that update holds the UFO inside.
    ufo.y = static_cast<float>(Rnd(50, 718));
    ufo.fry_alive = 0;
    ufo.rel_tmr = static_cast<int>(250 + Rnd(0, 1000));
    // Below level 5 only the large UFO appears; from level 5 either size can appear.
    if (player.level < 5) {
        ufo.scale = 0.6f;
    } else {
        ufo.scale = static_cast<int>(Rnd(0, 2)) == 1 ? 0.6f : 0.4f;
    }
    // The right side starts with headings above 180 and the left side with headings below, the
    // same split that the spin and the edge turns use.
    if (side == 1) {
        ufo.x = 1070;
        ufo.direction = static_cast<float>(Rnd(220, 320));
    } else {
        ufo.x = -46;
        ufo.direction = static_cast<float>(Rnd(40, 140));
    }
    start_ufo_sound();
    return 0;
}

int ufo_tag::update() {
    // The small UFO moves at twice the speed of the large one.
    float speed = scale == 0.4f ? 4.0f : 2.0f;
    x += Sin(direction) * speed;
    y -= Cos(direction) * speed;

    SetBlend(BLEND_MASK);
    SetTransform(rotation, scale, scale);
    DrawImage(ufo_img, x, y, 0);
    SetTransform(0, 1, 1);

    // A new fry starts at the UFO's centre, using the UFO's current spin angle as its course, on
    // the first update after the previous fry is gone.
    if (fry_alive == 0) {
        fry_alive = 1;
        fry_x = x;
        fry_y = y;
        fry_dir = rotation;
        fry_rot = rotation;
        fry_scale = scale;
    }

    // The top and bottom edges turn the course toward the horizontal.
    if (y < 50) {
        y = 50;
        // At the top edge the course is rotated away from straight up, e.g. 30 becomes 60 and 330
        // becomes 300.
        if (direction <= 180) {
            direction += 30;
        } else {
            direction -= 30;
        }
    }
    if (y > 718) {
        y = 718;
        if (direction <= 180) {
            direction -= 30;
        } else {
            direction += 30;
        }
    }

    // These limits lie 4 pixels beyond the spawn points (-46 and 1070), so a new UFO is not
    // removed on its first frame.
    if (x > 1074 || x < -50) {
        alive = 0;
        StopChannel(ufo_chan);
    }

    // The spin follows the heading: it turns one way while the heading is above 180 and the other
    // way below.
    if (direction > 180) {
        rotation -= 3;
    } else {
        rotation += 3;
    }

    if (player.can_be_hit() && hit_test(ship_img, player.x, player.y, 0, player.rotation, 1.0f,
                                        0.6f, ufo_img, x, y, 0, rotation, scale, scale)) {
        // The UFO is destroyed either way; the ship's death already sounded.
        player.struck([this](bool shielded) {
            alive = 0;
            StopChannel(ufo_chan);
            if (shielded) play_sfx(death_snd);
            shipbits_tag::Create(x, y, 1);
            explosion_tag::Create(x, y, scale, 0.01f);
        });
    }

    // A nonzero sb_scale marks a running smart-bomb blast, and its ring scores the kill like a
    // weapon.
    if (trigpow.sb_scale != 0 &&
        hit_test(ring_img, trigpow.sb_x, trigpow.sb_y, 0, 0, trigpow.sb_scale, trigpow.sb_scale,
                 ufo_img, x, y, 0, rotation, scale, scale)) {
        alive = 0;
        StopChannel(ufo_chan);
        score_ufo(x, y);
        shipbits_tag::Create(x, y, 1);
        explosion_tag::Create(x, y, scale, 0.01f);
    }
    return 0;
}

int ufo_tag::fry_update() {
    // A fry flies straight at 6 pixels a frame along the course it was given at launch.
    fry_x += 6 * Sin(fry_dir);
    fry_y -= 6 * Cos(fry_dir);

    SetBlend(BLEND_MASK);
    SetTransform(fry_rot, fry_scale, fry_scale);
    DrawImage(fry_img, fry_x, fry_y, 0);
    SetTransform(0, 1, 1);

    // Same spin convention as the UFO, at 5 degrees a frame.
    if (fry_dir > 180) {
        fry_rot -= 5;
    } else {
        fry_rot += 5;
    }

    // A fry does not wrap; the tests below still run in the frame it leaves.
    if (fry_x < -16 || fry_x > 1040) fry_alive = 0;
    if (fry_y < -16 || fry_y > 784) fry_alive = 0;

    if (player.can_be_hit() &&
        hit_test(ship_img, player.x, player.y, 0, player.rotation, 1.0f, 0.6f, fry_img, fry_x,
                 fry_y, 0, fry_rot, fry_scale, fry_scale)) {
        // The fry bursts either way.
        player.struck([this](bool) {
            fry_alive = 0;
            particle_tag::Create(fry_x, fry_y, 15);
        });
    }

    // Unlike weapon_hits_ufo, the ring destroys the fry without scoring.
    if (trigpow.sb_scale != 0 &&
        hit_test(ring_img, trigpow.sb_x, trigpow.sb_y, 0, 0, trigpow.sb_scale, trigpow.sb_scale,
                 fry_img, fry_x, fry_y, 0, fry_rot, fry_scale, fry_scale)) {
        fry_alive = 0;
        particle_tag::Create(fry_x, fry_y, 15);
    }
    return 0;
}

}  // namespace zestrons
