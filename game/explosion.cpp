/*
 * Explosions live in explosion_list: Create adds one with a random starting spin, and each update
 * draws it, fades alpha by a_step and grows scale by 0.02, removing it once alpha reaches 0.
 */
#include "game/explosion.h"

#include "game/globals.h"
#include "graphics/Draw2D.h"
#include "graphics/Image.h"
#include "platform/Random.h"

namespace zestrons {

int explosion_tag::Create(float x, float y, float scale, float a_step) {
    auto e = std::make_shared<explosion_tag>();
    e->x = x;
    e->y = y;
    e->alpha = 1;
    e->scale = scale;
    e->a_step = a_step;
    e->rotation = static_cast<float>(Rnd(0, 360));
    explosion_list->AddLast(e);
    return 0;
}

int explosion_tag::update() {
    rotation += 2;
    SetBlend(BLEND_ALPHA);
    SetAlpha(alpha);
    SetTransform(rotation, scale, scale);
    DrawImage(explosion_img, x, y, 0);
    SetTransform(0, 1, 1);
    SetAlpha(1);
    SetBlend(BLEND_MASK);
    // With step 0.02 an explosion lasts 50 frames; with 0.01, 100.
    alpha -= a_step;
    if (alpha <= 0) explosion_list->Remove(shared_from_this());
    scale += 0.02f;
    return 0;
}

}  // namespace zestrons
