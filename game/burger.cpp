/*
 * Drifting burgers are the targets of play: Create spawns them into burger_list, and each frame
 * update moves, draws and spins one, then tests it against ship shots, the ship, the ring, mines,
 * rockets, the UFO and its fry. Hits award points through score, burst into particles, and many
 * split the burger with break_up before leave drops it from the list; the shared_from_this base
 * lets a burger remove itself.
 */
#include "game/burger.h"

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

int burger_tag::Create(int x, int y, int size, int count) {
    for (int i = 0; i < count; i++) {
        auto b = std::make_shared<burger_tag>();
        b->size = static_cast<float>(size);
        if (size == 1) {
            // A big burger appears anywhere; the caller's position is not used.
            b->x = static_cast<float>(Rnd(0, 1024));
            b->y = static_cast<float>(Rnd(0, 768));
        } else {
            b->x = static_cast<float>(x);
            b->y = static_cast<float>(y);
        }
        if (size == 1) b->scale = 1.0f;
        if (size == 2) b->scale = 0.6f;
        if (size == 3) b->scale = 0.3f;
        b->direction = static_cast<float>(Rnd(0, 359));
        // Fragments get a random speed from 1.5 to 6.5; a big burger drifts at 1 and, since update
        // only slows speeds above 1, keeps that pace.
        b->speed = size > 1 ? static_cast<float>(Rnd(1.5, 6.5)) : 1.0f;
        burger_list->AddLast(b);
    }
    return 0;
}

void burger_tag::break_up() {
    // Big splits into three medium, medium into five small at this position; a small burger leaves
    // nothing.
    if (size == 1.0f) {
        Create(static_cast<int>(x), static_cast<int>(y), 2, 3);
    } else if (size == 2.0f) {
        Create(static_cast<int>(x), static_cast<int>(y), 3, 5);
    }
}

void burger_tag::particles_by_size() {
    // 150, 100 or 50 particles for size 1, size 2 and anything else.
    int n = size == 1.0f ? 150 : size == 2.0f ? 100 : 50;
    particle_tag::Create(x, y, n);
}

void burger_tag::score(int n) {
    // The award grows with the level: 20 points at level 3 adds 60, and the same 60 floats up as
    // text at the burger.
    int amount = n * player.level;
    player.score += amount;
    points_tag::Create(x, y, std::to_string(amount));
}

void burger_tag::leave() {
    burger_list->Remove(shared_from_this());
}

int burger_tag::update() {
    // Keeps this burger alive to the end of its update even after it leaves the list.
    auto self = shared_from_this();

    x += speed * Sin(direction);
    y -= speed * Cos(direction);

    SetBlend(BLEND_MASK);
    SetTransform(rotation, scale, scale);
    DrawImage(burger_img, x, y, 0);
    SetTransform(0, 1, 1);

    // Only fast fragments show a flame, 2 to 3 times the burger's scale, drawn f*60 pixels behind
    // along the heading with random alpha up to 0.5.
    if (speed > 2) {
        SetBlend(BLEND_ALPHA);
        SetAlpha(static_cast<float>(Rnd(0, 0.5)));
        float f = static_cast<float>(scale + Rnd(scale, 2 * scale));
        SetTransform(direction + 90, f, f / 1.9f);
        DrawImage(flame_img, x - Sin(direction) * f * 60, y + Cos(direction) * f * 60, 0);
        SetTransform(0, 1, 1);
        SetBlend(BLEND_MASK);
        SetAlpha(1);
    }

    // A shot hit scores 30, 20 or 10 by size, consumes the shot and splits the burger.
    for (auto s : *shipshot_list) {
        if (hit_test(shot_img, s->x, s->y, 0, s->direction, s->scale, s->scale, burger_img, x, y, 0,
                     rotation, scale, scale)) {
            play_sfx(burghit_snd);
            if (size == 1.0f) {
                score(30);
                particle_tag::Create(x, y, 150);
            } else if (size == 2.0f) {
                score(20);
                particle_tag::Create(x, y, 100);
            } else {
                score(10);
                particle_tag::Create(x, y, 50);
            }
            break_up();
            shipshot_list->Remove(s);
            leave();
        }
    }

    // player.can_be_hit gates the test; the ship is tested at scale 1 by 0.6.
    if (player.can_be_hit() && hit_test(ship_img, player.x, player.y, 0, player.rotation, 1.0f,
                                        0.6f, burger_img, x, y, 0, rotation, scale, scale)) {
        // A shield breaks the burger up; a ship without one dies and the burger flies on.
        player.struck([this](bool shielded) {
            if (!shielded) return;
            particles_by_size();
            break_up();
            leave();
        });
    }

    // A nonzero trigpow.sb_scale means the ring is out; it destroys the burger whole, with no
    // break_up, for 25 points times the level.
    if (trigpow.sb_scale != 0 &&
        hit_test(burger_img, x, y, 0, rotation, scale, scale, ring_img, trigpow.sb_x, trigpow.sb_y,
                 0, 0, trigpow.sb_scale, trigpow.sb_scale)) {
        leave();
        score(25);
        particles_by_size();
    }

    // Mine and rocket hits cost both objects, explode the burger at its own scale over 50 frames
    // (alpha step 0.02) and score 50 times the level, without splitting it.
    for (auto m : *mine_list) {
        if (hit_test(icons_img, m->x, m->y, 2, m->rotation, 1, 1, burger_img, x, y, 0, rotation,
                     scale, scale)) {
            mine_list->Remove(m);
            leave();
            play_sfx(death_snd);
            explosion_tag::Create(x, y, scale, 0.02f);
            score(50);
            particles_by_size();
        }
    }

    // Rockets are tested with the smoke-puff frame, not the frame they are drawn with.
    for (auto r : *rocket_list) {
        if (hit_test(icons_img, r->x, r->y, 4, r->rotation, 1, 1, burger_img, x, y, 0, rotation,
                     scale, scale)) {
            rocket_list->Remove(r);
            leave();
            play_sfx(death_snd);
            explosion_tag::Create(x, y, scale, 0.02f);
            score(50);
            particles_by_size();
        }
    }

    // Ramming the UFO kills it and stops its sound, scatters ship bits, and still splits the
    // burger.
    if (ufo.alive != 0 && hit_test(ufo_img, ufo.x, ufo.y, 0, ufo.rotation, ufo.scale, ufo.scale,
                                   burger_img, x, y, 0, rotation, scale, scale)) {
        ufo.alive = 0;
        leave();
        play_sfx(death_snd);
        StopChannel(ufo_chan);
        shipbits_tag::Create(ufo.x, ufo.y, 1);
        particle_tag::Create(ufo.fry_x, ufo.fry_y, 15);
        explosion_tag::Create(ufo.x, ufo.y, ufo.scale, 0.01f);
        particles_by_size();
        break_up();
    }

    // The fry dies too, and the burger splits with the shot-hit sound.
    if (ufo.fry_alive != 0 &&
        hit_test(fry_img, ufo.fry_x, ufo.fry_y, 0, ufo.fry_rot, ufo.fry_scale, ufo.fry_scale,
                 burger_img, x, y, 0, rotation, scale, scale)) {
        ufo.fry_alive = 0;
        leave();
        play_sfx(burghit_snd);
        particle_tag::Create(ufo.fry_x, ufo.fry_y, 15);
        particles_by_size();
        break_up();
    }

    // Wrapping uses a margin beyond the 1024 by 768 field: x -71 becomes 1094, y 826 becomes -57.
    if (x < -70) x = 1094;
    if (x > 1094) x = -70;
    if (y < -57) y = 825;
    if (y > 825) y = -57;

    // Fragments slow by 0.02 per frame until they reach about 1: from 6.5 that takes 275 frames.
    if (speed > 1) speed -= 0.02f;

    // The spin direction follows which half of the compass the heading lies in.
    if (direction < 180) {
        rotation += 0.5f;
    } else {
        rotation -= 0.5f;
    }
    return 0;
}

}  // namespace zestrons
