/*
 * Leaves exhaust dots behind the ship. Each dot starts 15 pixels behind it with a little jitter,
 * then drifts backward half a pixel a frame. It is plotted in grey and fades by 0.01 a frame until
 * it is removed, after about 100 frames.
 */
#include "game/shiptrail.h"

#include "game/globals.h"
#include "graphics/Draw2D.h"
#include "platform/Math.h"
#include "platform/Random.h"

namespace zestrons {

int shiptrail_tag::Create(float x, float y, float direction) {
    auto t = std::make_shared<shiptrail_tag>();
    // 15 pixels behind the ship, jittered by up to two pixels each way.
    float bx = x - 15 * Sin(direction);
    float by = y + 15 * Cos(direction);
    t->x = static_cast<float>(bx - 2 + Rnd(0, 4));
    t->y = static_cast<float>(by - 2 + Rnd(0, 4));
    t->alpha = 1;
    t->direction = direction;
    shiptrail_list->AddLast(t);
    return 0;
}

int shiptrail_tag::update() {
    x -= 0.5f * Sin(direction);
    y += 0.5f * Cos(direction);
    // Blend, alpha and colour are put back after the plot, because the other sprites' updates draw
    // with mask blending and white.
    SetBlend(BLEND_ALPHA);
    SetAlpha(alpha);
    SetColor(200, 200, 200);
    Plot(x, y);
    SetColor(255, 255, 255);
    SetAlpha(1);
    SetBlend(BLEND_MASK);
    alpha -= 0.01f;
    if (alpha <= 0) shiptrail_list->Remove(shared_from_this());
    return 0;
}

}  // namespace zestrons
