/*
 * The ship's per-frame behaviour on the single player instance. get_inputs reads mouse, keyboard
 * and pad to turn, thrust, fire and use the trigger power-up. update coasts, draws and wraps the
 * ship and runs the death and hyperspace countdowns. struck and die handle a blow, and reset_ship
 * puts the ship back at the centre, with full also clearing the death timer and the power-ups.
 * While death_tmr is nonzero, input and movement stop.
 */
#include "game/player.h"

#include "game/globals.h"
#include "game/loop.h"
#include "game/sfx.h"
#include "graphics/Draw2D.h"
#include "graphics/Image.h"
#include "platform/Input.h"
#include "platform/Math.h"

namespace zestrons {

void player_tag::update() {
    // The timer counts down from the 150 set by die, without moving or drawing, and reaches 1
    // after 149 frames. Then the game ends, or with lives left the ship respawns; both paths leave
    // death_tmr 0.
    if (death_tmr != 0) {
        death_tmr -= 1;
        if (death_tmr == 1) {
            if (lives <= 0) {
                death_tmr = 0;
                game_over = 1;
                message_alpha = 1.0f;
            } else {
                reset_ship(1);
            }
        }
        return;
    }

    // Coasting loses 0.002 a frame, so a speed of 1.0 runs out after about 500 frames; the clamp
    // stops it going below 0.
    if (speed > 0) {
        speed -= 0.002f;
        x += Sin(direction) * speed;
        y -= Cos(direction) * speed;
    }
    if (speed < 0) speed = 0;

    SetTransform(rotation, 1.0f, 0.6f);
    // In hyperspace the ship is drawn at 0.2 alpha. get_inputs starts the count at 200, so a
    // second hspace_tag appears at the current position 199 frames after the first.
    if (hspace_ctr != 0) {
        hspace_ctr -= 1;
        if (hspace_ctr == 1) {
            hspace_tag::Create(x, y);
            play_sfx(hyperspc_snd);
        }
        SetBlend(BLEND_ALPHA);
        SetAlpha(0.2f);
        DrawImage(ship_img, x, y, frame);
        SetAlpha(1);
        SetBlend(BLEND_MASK);
    } else if (flash_on) {
        SetBlend(BLEND_ALPHA);
        SetAlpha(flash_alpha);
        DrawImage(ship_img, x, y, frame);
        SetAlpha(1);
        SetBlend(BLEND_MASK);
        flash_alpha -= 0.02f;
        if (flash_alpha < 0) flash_alpha = 1.0f;
    } else {
        SetBlend(BLEND_MASK);
        DrawImage(ship_img, x, y, frame);
    }
    SetTransform(0, 1, 1);

    // Wraps with a 30-pixel margin outside the 1024 x 768 screen.
    if (x < -30) x = 1054;
    if (x > 1054) x = -30;
    if (y < -30) y = 798;
    if (y > 798) y = -30;
}

void player_tag::get_inputs() {
    // shot_tmr counts down only here, so it freezes while the ship is dying.
    if (death_tmr != 0 || game_over) return;
    if (shot_tmr != 0) shot_tmr -= 1;

    // Any pointer left of the centre turns the ship 5 degrees, and the pointer is put back at x
    // 512. Mouse motion therefore acts as a turn signal, not an angle. The pad must be fully
    // deflected, exactly -1.
    if (MouseX() < 512 || KeyDown(KEY_LEFT) || JoyX(0) == -1.0f) {
        MoveMouse(512, 0);
        flash_on = 0;
        rotation -= 5;
        if (rotation < 0) rotation = 360;
    }
    if (MouseX() > 512 || KeyDown(KEY_RIGHT) || JoyX(0) == 1.0f) {
        MoveMouse(512, 0);
        flash_on = 0;
        rotation += 5;
        if (rotation > 360) rotation = 0;
    }

    // The left click is consumed here only while the right button is held.
    bool trigger = (MouseDown(MOUSE_RIGHT) && MouseHit(MOUSE_LEFT)) || KeyHit(KEY_LALT) ||
                   JoyHit(1, 0) || JoyHit(6, 0);
    // A trigger is ignored while a smart bomb is still expanding, the ship is in hyperspace, or
    // armageddon is spinning.
    if (trigger && trigpow.sb_scale == 0 && hspace_ctr == 0 && trigpow.aspin_ctr == 0) {
        flash_on = 0;
        switch (trigpow.ptype) {
            case TRIG_HYPERSPACE:
                hspace_ctr = 200;
                hspace_tag::Create(x, y);
                play_sfx(hyperspc_snd);
                break;
            case TRIG_MINES:
                mine_tag::Create(x, y, rotation);
                play_sfx(shootmine_snd);
                break;
            case TRIG_ROCKETS:
                rocket_tag::Create(x, y, rotation);
                play_sfx(shootrocket_snd);
                break;
            case TRIG_ARMAGEDDON:
                trigpow.aspin_ctr = 1;
                play_sfx(armageddon_snd);
                break;
            case TRIG_SMART_BOMB:
                trigpow.sb_alpha = 1.0f;
                trigpow.sb_scale = 0.2f;
                trigpow.sb_flash = 1.0f;
                trigpow.sb_x = x;
                trigpow.sb_y = y;
                play_sfx(smartbomb_snd);
                break;
            default:
                break;
        }
        // Hyperspace is the unlimited fallback. Every other trigger spends a use, and at 0 uses
        // the type reverts: rockets with 1 use fire, drop to 0 and become hyperspace.
        if (trigpow.ptype != TRIG_HYPERSPACE) {
            trigpow.uses -= 1;
            if (trigpow.uses <= 0) {
                trigpow.uses = 0;
                trigpow.ptype = TRIG_HYPERSPACE;
            }
        }
    }

    // While thrusting, a trail piece is made each frame and the drawn frame cycles 1, 2, 3, 0.
    if (MouseDown(MOUSE_RIGHT) || KeyDown(KEY_UP) || JoyY(0) == -1.0f || JoyDown(7, 0)) {
        flash_on = 0;
        shiptrail_tag::Create(x, y, rotation);
        frame_ctr += 1;
        if (frame_ctr > 3) frame_ctr = 0;
        if (thrust_on == 0) {
            play_sfx(thrust_snd);
            thrust_on = 1;
        }
        // More than 45 degrees off course the thrust first brakes; the raw angles are
        // compared, without wrapping across 0/360.
        if (speed > 0.2f && direction > rotation + 45) {
            speed -= 0.01f;
        } else if (speed > 0.2f && direction < rotation - 45) {
            speed -= 0.01f;
        } else {
            // Below speed 0.2 or within 45 degrees, the thrust adds 0.02 a frame and snaps the
            // heading to the facing.
            speed += 0.02f;
            direction = rotation;
        }
        frame = frame_ctr;
    } else {
        frame = 0;
        thrust_on = 0;
    }

    // shot_tmr is set to 15 and counts down at the top of get_inputs, so shots come at most once
    // every 15 frames.
    if (shot_tmr == 0) {
        if (MouseHit(MOUSE_LEFT) || KeyHit(KEY_LCONTROL) || JoyHit(0, 0)) {
            flash_on = 0;
            shot_tmr = 15;
            sfired = 1;
            play_sfx(shoot_snd);
            shipshot_tag::Create(x, y, rotation);
        }
    }
}

// warping and message_alpha are set on every reset. The final flush makes presses held through the
// death or the level change do nothing in the new life.
void player_tag::reset_ship(int full) {
    warping = 1;
    x = 512;
    y = 384;
    hspace_ctr = 0;
    speed = 0;
    sfired = 0;
    rotation = 0;
    direction = 0;
    flash_on = 1;
    flash_alpha = 1.0f;
    if (full) {
        death_tmr = 0;
        trigpow.uses = 0;
        autopow_tag::Create(AUTO_NONE);
        trigpow_tag::Create(TRIG_HYPERSPACE);
    }
    message_alpha = 1.0f;
    play_sfx(newlvl_snd);
    MoveMouse(512, 384);
    flush_input();
}

// The ship cannot be hit in hyperspace, while flashing after a reset, while dying, or after game
// over.
bool player_tag::can_be_hit() const {
    return hspace_ctr == 0 && flash_on == 0 && death_tmr == 0 && !game_over;
}

// lives may reach 0 here; update ends the game when the 150-frame timer runs out with no lives
// left.
void player_tag::die() {
    lives -= 1;
    death_tmr = 150;
    autopow_tag::Create(AUTO_NONE);
}

bool player_tag::struck(const std::function<void(bool shielded)>& striker) {
    if (autopow.ptype == AUTO_SHIELD) {
        play_sfx(shield_snd);
        // A strength of 250 takes two blows: 125 after the first, then 0, and the shield is gone
        // at the second.
        shieldhits -= 125;
        if (shieldhits <= 1) autopow.ptype = AUTO_NONE;
        striker(true);
        return true;
    }
    die();
    play_sfx(death_snd);
    striker(false);
    shipbits_tag::Create(x, y, 0);
    explosion_tag::Create(x, y, 0.3f, 0.01f);
    return false;
}

}  // namespace zestrons
