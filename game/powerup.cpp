/*
 * The single pick-up, held in the global powerup. Create respawns it off the left or right edge at
 * a random height, heading inward at one pixel a frame, with an icon frame from 5 up that matches
 * update's cases 5 to 11. update moves it and draws it inside a pulsing red ring. On touching the
 * ship it grants the matching power-up, shows its text and marks itself dead; it also dies once
 * off screen.
 */
#include "game/powerup.h"

#include "game/collide.h"
#include "game/globals.h"
#include "game/sfx.h"
#include "graphics/Draw2D.h"
#include "graphics/Image.h"
#include "platform/Random.h"

namespace zestrons {

int powerup_tag::Create() {
    // A side of 0 starts at x 1044 heading left; any other starts at x -20 heading right.
    int side = static_cast<int>(Rnd(0, 2));
    powerup.y = static_cast<int>(Rnd(80, 688));
    if (side == 0) {
        powerup.x = 1044;
        powerup.xstp = -1;
    } else {
        powerup.x = -20;
        powerup.xstp = 1;
    }
    powerup.alive = 1;
    powerup.alpha = 1.0f;
    powerup.scale = 0.1f;
    powerup.frame = 5 + static_cast<int>(Rnd(0, 7));
    // The counter is 250 plus up to 1000.
    powerup.counter = static_cast<int>(250 + Rnd(0, 1000));
    return 0;
}

int powerup_tag::update() {
    x += xstp;

    SetBlend(BLEND_MASK);
    DrawImage(icons_img, static_cast<float>(x), static_cast<float>(y), frame);

    SetBlend(BLEND_ALPHA);
    SetAlpha(alpha);
    SetColor(255, 0, 0);
    SetScale(scale, scale);
    DrawImage(ring_img, static_cast<float>(x), static_cast<float>(y), 0);
    SetScale(1, 1);
    SetAlpha(1);
    SetColor(255, 255, 255);
    SetBlend(BLEND_MASK);

    // Any ship collects it, even one in hyperspace, flashing or dying.
    if ((!game_over || player.death_tmr != 0 || warping) &&
        hit_test(ship_img, player.x, player.y, 0, player.rotation, 1.0f, 0.6f, icons_img,
                 static_cast<float>(x), static_cast<float>(y), 5, 0, 1, 1)) {
        alive = 0;
        play_sfx(powerup_snd);
        const char* text = "";
        switch (frame) {
            case 5:
                autopow_tag::Create(AUTO_SHIELD);
                text = "Auto: Shield";
                break;
            case 6:
                autopow_tag::Create(AUTO_GUN_SAT);
                text = "Auto: Gun Sat";
                break;
            case 7:
                trigpow_tag::Create(TRIG_MINES);
                text = "Trigger: Mines";
                break;
            case 8:
                // A second hologram pick-up while the hologram is active upgrades it to Tri-Force.
                if (autopow.ptype == AUTO_HOLOGRAM) {
                    autopow_tag::Create(AUTO_TRIFORCE);
                    text = "Auto: Tri-Force";
                } else {
                    autopow_tag::Create(AUTO_HOLOGRAM);
                    text = "Auto: Hologram";
                }
                break;
            case 9:
                trigpow_tag::Create(TRIG_ROCKETS);
                text = "Trigger: Rocket";
                break;
            case 10:
                trigpow_tag::Create(TRIG_ARMAGEDDON);
                text = "Trigger: Armageddon";
                break;
            case 11:
                trigpow_tag::Create(TRIG_SMART_BOMB);
                text = "Auto: Smart Bomb";
                break;
            default:
                break;
        }
        // The text rises from where the pick-up was taken; with no matching frame it is empty.
        points_tag::Create(static_cast<float>(x), static_cast<float>(y), text);
    }

    // The ring grows 0.005 and fades 0.02 a frame, restarting at scale 0.1 every 50 frames to make
    // the pulse.
    scale += 0.005f;
    alpha -= 0.02f;
    if (alpha <= 0) {
        alpha = 1;
        scale = 0.1f;
    }

    // Dead 25 pixels past either edge; from x 1044 heading left that takes about 1070 frames.
    if (x < -25 || x > 1049) alive = 0;
    return 0;
}

}  // namespace zestrons
