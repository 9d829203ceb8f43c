/*
 * Spawns puffs into smoke_list, and on each update draws one and ages it. A puff fades by 0.01,
 * grows by 0.04 and moves from blue toward white, then removes itself from the list once its alpha
 * reaches zero.
 */
#include "game/smoke.h"

#include "game/globals.h"
#include "graphics/Draw2D.h"
#include "graphics/Image.h"
#include "platform/Random.h"

namespace zestrons {

int smoke_tag::Create(float x, float y) {
    auto s = std::make_shared<smoke_tag>();
    s->x = x;
    s->y = y;
    s->scale = 0.1f;
    s->alpha = 0.8f;
    s->color = 50;
    s->rotation = static_cast<float>(Rnd(0, 360));
    smoke_list->AddLast(s);
    return 0;
}

int smoke_tag::update() {
    SetBlend(BLEND_ALPHA);
    SetAlpha(alpha);
    SetColor(color, color, 255);
    SetTransform(rotation, scale, scale);
    DrawImage(icons_img, x, y, 4);
    SetTransform(0, 1, 1);
    SetColor(255, 255, 255);
    SetAlpha(1);
    SetBlend(BLEND_MASK);
    alpha -= 0.01f;
    // Starting at 0.8 alpha, a puff lasts about 80 updates.
    if (alpha <= 0) smoke_list->Remove(shared_from_this());
    scale += 0.04f;
    color += 2;
    if (color > 255) color = 255;
    return 0;
}

}  // namespace zestrons
