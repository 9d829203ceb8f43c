/*
 * Draws the shield as short-lived sprites on a 28-pixel circle around the player, each at its own
 * angle. Each update places its sprite from the ship's current position and draws it tinted by
 * player.shieldhits. It then restores the drawing state and fades the sprite by 0.04, removing it
 * after about 25 frames.
 */
#include "game/shield.h"

#include "game/globals.h"
#include "graphics/Draw2D.h"
#include "graphics/Image.h"
#include "platform/Math.h"

namespace zestrons {

int shield_tag::Create(float angle) {
    auto s = std::make_shared<shield_tag>();
    s->rotation = angle;
    s->alpha = 1.0f;
    shield_list->AddLast(s);
    return 0;
}

int shield_tag::update() {
    SetRotation(rotation);
    x = player.x + 28 * Sin(rotation);
    y = player.y - 28 * Cos(rotation);
    SetBlend(BLEND_ALPHA);
    SetAlpha(alpha);
    // Green and blue follow the shield's strength: white when fresh, red when worn.
    SetColor(255, player.shieldhits, player.shieldhits);
    DrawImage(icons_img, x, y, 1);
    SetRotation(0);
    SetAlpha(1);
    SetBlend(BLEND_MASK);
    SetColor(255, 255, 255);
    alpha -= 0.04f;
    if (alpha <= 0) shield_list->Remove(shared_from_this());
    return 0;
}

}  // namespace zestrons
