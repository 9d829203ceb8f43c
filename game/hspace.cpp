/*
 * Builds and animates the hyperspace ring: Create adds 18 sprites to hspace_list at 20-degree
 * steps, one full turn, and each update draws its sprite, then turns it, moves it outward from the
 * player, fades and grows it.
 */
#include "game/hspace.h"

#include "game/globals.h"
#include "graphics/Draw2D.h"
#include "graphics/Image.h"
#include "platform/Math.h"

namespace zestrons {

int hspace_tag::Create(float x, float y) {
    for (int i = 0; i < 18; i++) {
        auto h = std::make_shared<hspace_tag>();
        h->rotation = static_cast<float>(i * 20);
        h->scale = 1;
        h->alpha = 1;
        h->dist = 1;
        h->x = x;
        h->y = y;
        hspace_list->AddLast(h);
    }
    return 0;
}

int hspace_tag::update() {
    // Every drawing setting changed here is put back afterwards, so later drawing is unaffected.
    SetBlend(BLEND_ALPHA);
    SetAlpha(alpha);
    SetTransform(rotation, scale, scale);
    SetColor(170, 170, 255);
    DrawImage(icons_img, x, y, 1);
    SetColor(255, 255, 255);
    SetTransform(0, 1, 1);
    SetAlpha(1);
    SetBlend(BLEND_MASK);
    // The ring turns, expands and follows the ship; it is placed after drawing.
    rotation += 3.5f;
    x = player.x + dist * Sin(rotation);
    y = player.y - dist * Cos(rotation);
    alpha -= 0.02f;
    // Alpha starts at 1 and falls 0.02 per update, so a sprite lasts about 50 frames.
    if (alpha <= 0) hspace_list->Remove(shared_from_this());
    dist += 2;
    scale += 0.06f;
    return 0;
}

}  // namespace zestrons
