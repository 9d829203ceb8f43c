/*
 * Moves each ship bullet 8 pixels a frame along its direction and wraps it at the screen edges,
 * while it shrinks from scale 2 by 0.03 a frame. A hit_test hit on a live UFO destroys it, with
 * sound, wreckage, explosion and score; a hit on the fry destroys only the fry. A bullet is
 * removed on a hit, or once it has shrunk below 0.1, after about 64 frames.
 */
#include "game/shipshot.h"

#include "audio/Channel.h"
#include "game/collide.h"
#include "game/globals.h"
#include "game/sfx.h"
#include "graphics/Draw2D.h"
#include "graphics/Image.h"
#include "platform/Math.h"

namespace zestrons {

int shipshot_tag::Create(float x, float y, float direction) {
    auto s = std::make_shared<shipshot_tag>();
    s->x = x;
    s->y = y;
    s->direction = direction;
    s->scale = 2.0f;
    shipshot_list->AddLast(s);
    return 0;
}

int shipshot_tag::update() {
    // Held so the bullet outlives its removal from shipshot_list in the middle of this update.
    auto self = shared_from_this();

    x += 8 * Sin(direction);
    y -= 8 * Cos(direction);

    SetBlend(BLEND_MASK);
    SetTransform(direction, scale, scale);
    DrawImage(shot_img, x, y, 0);
    SetTransform(0, 1, 1);

    scale -= 0.03f;

    if (x < -20) x = 1044;
    if (x > 1044) x = -20;
    if (y < -20) y = 788;
    if (y > 788) y = -20;

    if (ufo.alive == 1 && hit_test(shot_img, x, y, 0, direction, scale, scale, ufo_img, ufo.x,
                                   ufo.y, 0, ufo.rotation, ufo.scale, ufo.scale)) {
        shipshot_list->Remove(self);
        ufo.alive = 0;
        // The UFO's looping hum stops together with it.
        StopChannel(ufo_chan);
        play_sfx(death_snd);
        shipbits_tag::Create(ufo.x, ufo.y, 1);
        explosion_tag::Create(ufo.x, ufo.y, ufo.scale, 0.01f);
        score_ufo(ufo.x, ufo.y);
    }

    // The fry is tested at the UFO's scale.
    if (ufo.fry_alive != 0 &&
        hit_test(shot_img, x, y, 0, direction, scale, scale, fry_img, ufo.fry_x, ufo.fry_y, 0,
                 ufo.fry_rot, ufo.scale, ufo.scale)) {
        shipshot_list->Remove(self);
        ufo.fry_alive = 0;
        particle_tag::Create(ufo.fry_x, ufo.fry_y, 15);
        play_sfx(burghit_snd);
    }

    if (scale < 0.1f) shipshot_list->Remove(self);
    return 0;
}

}  // namespace zestrons
