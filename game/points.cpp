/*
 * Floating score and pick-up texts. Create adds one to points_list at half scale and fully opaque.
 * Each update draws it in yellow centred on its point, then fades it 0.01, grows it 0.02 and
 * raises it a pixel a frame. It is dropped after about 100 frames, by which its scale is near 2.5.
 */
#include "game/points.h"

#include "game/globals.h"
#include "graphics/Draw2D.h"

namespace zestrons {

int points_tag::Create(float x, float y, const std::string& text) {
    auto p = std::make_shared<points_tag>();
    p->alpha = 1;
    p->scale = 0.5f;
    p->str = text;
    p->x = x;
    p->y = y;
    points_list->AddLast(p);
    return 0;
}

int points_tag::update() {
    // Centred on its point at the current scale; half sizes truncate before scaling.
    float w = static_cast<float>(TextWidth(str) / 2) * scale;
    float h = static_cast<float>(TextHeight() / 2) * scale;
    int px = static_cast<int>(x - w);
    int py = static_cast<int>(y - h);
    SetBlend(BLEND_ALPHA);
    SetAlpha(alpha);
    SetScale(scale, scale);
    SetColor(255, 255, 0);
    DrawText(str, static_cast<float>(px), static_cast<float>(py));
    SetColor(255, 255, 255);
    SetBlend(BLEND_MASK);
    SetAlpha(1);
    SetScale(1, 1);
    alpha -= 0.01f;
    // The changes after Remove still apply to this object, which the call's own reference keeps
    // alive.
    if (alpha <= 0) points_list->Remove(shared_from_this());
    scale += 0.02f;
    y -= 1;
    return 0;
}

}  // namespace zestrons
