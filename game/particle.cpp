/*
 * Sparks from hits. Create adds n of them at one point, each with a random heading in 0 to 360, a
 * scale of 0.1 to 0.4 and a speed of 1 to 4. Each update moves, spins and draws one at its alpha,
 * fading it 0.01 a frame, and removes it from particle_list after about 100 frames.
 */
#include "game/particle.h"

#include "game/globals.h"
#include "graphics/Draw2D.h"
#include "graphics/Image.h"
#include "platform/Math.h"
#include "platform/Random.h"

namespace zestrons {

int particle_tag::Create(float x, float y, int n) {
    for (int i = 0; i < n; i++) {
        auto p = std::make_shared<particle_tag>();
        p->x = x;
        p->y = y;
        p->direction = static_cast<float>(Rnd(0, 360));
        p->alpha = 1;
        p->scale = static_cast<float>(Rnd(0.1, 0.4));
        p->speed = static_cast<float>(Rnd(1, 4));
        p->rotation = 0;
        particle_list->AddLast(p);
    }
    return 0;
}

int particle_tag::update() {
    x += speed * Sin(direction);
    y -= speed * Cos(direction);
    // Sparks heading up to 180 spin one way, the rest the other, 5 degrees a frame.
    if (direction <= 180) {
        rotation += 5;
    } else {
        rotation -= 5;
    }
    SetBlend(BLEND_ALPHA);
    SetAlpha(alpha);
    SetTransform(rotation, scale, scale);
    DrawImage(spark_img, x, y, 0);
    SetTransform(0, 1, 1);
    SetAlpha(1);
    SetBlend(BLEND_MASK);
    alpha -= 0.01f;
    if (alpha <= 0) particle_list->Remove(shared_from_this());
    return 0;
}

}  // namespace zestrons
