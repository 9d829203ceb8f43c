/*
 * Scatters forty pieces of wreckage from one point, each with its own random size, heading, spin
 * and speed. Each update moves a piece and draws it with the ship sprite's first frame, tinted red
 * for a UFO. It then restores the drawing state, spins the piece 15 degrees and fades it by 0.01,
 * removing it after about 100 frames.
 */
#include "game/shipbits.h"

#include "game/globals.h"
#include "graphics/Draw2D.h"
#include "graphics/Image.h"
#include "platform/Math.h"
#include "platform/Random.h"

namespace zestrons {

int shipbits_tag::Create(float x, float y, int ufo_hit) {
    for (int i = 0; i < 40; i++) {
        auto b = std::make_shared<shipbits_tag>();
        b->x = x;
        b->y = y;
        b->alpha = 1;
        b->scale = static_cast<float>(Rnd(0.1, 0.4));
        b->direction = static_cast<float>(Rnd(0, 360));
        b->rotation = static_cast<float>(Rnd(0, 360));
        b->speed = static_cast<float>(Rnd(1, 3));
        b->ufo_hit = ufo_hit != 0 ? 1 : 0;
        shipbits_list->AddLast(b);
    }
    return 0;
}

int shipbits_tag::update() {
    x += speed * Sin(direction);
    y -= speed * Cos(direction);
    SetBlend(BLEND_ALPHA);
    SetAlpha(alpha);
    if (ufo_hit) {
        SetColor(255, 50, 50);
    } else {
        SetColor(255, 255, 255);
    }
    SetTransform(rotation, scale, scale);
    DrawImage(ship_img, x, y, 0);
    SetTransform(0, 1, 1);
    SetColor(255, 255, 255);
    SetAlpha(1);
    SetBlend(BLEND_MASK);
    alpha -= 0.01f;
    if (alpha <= 0) shipbits_list->Remove(shared_from_this());
    rotation += 15;
    return 0;
}

}  // namespace zestrons
