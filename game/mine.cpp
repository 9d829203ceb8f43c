/*
 * Mines laid by the trigger power-up. Create adds one to mine_list heading opposite the given
 * angle at speed 3. Each update moves and draws it, spins it by its speed and slows it by 0.01 a
 * frame down to about 0.2. It also wraps the mine across a 14-pixel margin and removes it on a
 * weapon hit on the UFO.
 */
#include "game/mine.h"

#include "game/globals.h"
#include "game/ufo.h"
#include "graphics/Draw2D.h"
#include "graphics/Image.h"
#include "platform/Math.h"

namespace zestrons {

int mine_tag::Create(float x, float y, float angle) {
    auto m = std::make_shared<mine_tag>();
    m->x = x;
    m->y = y;
    m->rotation = angle;
    m->direction = angle - 180;
    m->speed = 3.0f;
    mine_list->AddLast(m);
    return 0;
}

int mine_tag::update() {
    // self keeps the mine alive while Remove drops the list's reference.
    auto self = shared_from_this();

    x += speed * Sin(direction);
    y -= speed * Cos(direction);

    SetBlend(BLEND_MASK);
    SetRotation(rotation);
    DrawImage(icons_img, x, y, 2);
    SetRotation(0);

    rotation += speed;
    if (speed > 0.2f) speed -= 0.01f;

    if (x < -14) x = 1038;
    if (x > 1038) x = -14;
    if (y < -14) y = 782;
    if (y > 782) y = -14;

    if (weapon_hits_ufo(x, y, 2, rotation)) mine_list->Remove(self);
    return 0;
}

}  // namespace zestrons
