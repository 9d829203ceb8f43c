/*
 * Launches rockets three at a time from one point and angle. Each frame, update moves a rocket 5
 * pixels along its heading, leaves smoke, draws it, turns it by its current step, wraps it at the
 * screen edges and drops it from rocket_list once weapon_hits_ufo reports a hit.
 */
#include "game/rocket.h"

#include "game/globals.h"
#include "game/ufo.h"
#include "graphics/Draw2D.h"
#include "graphics/Image.h"
#include "platform/Math.h"
#include "platform/Random.h"

namespace zestrons {

int rocket_tag::Create(float x, float y, float angle) {
    for (int i = 0; i < 3; i++) {
        auto r = std::make_shared<rocket_tag>();
        r->x = x;
        r->y = y;
        r->rotation = angle;
        r->rot_step = 0;
        // A random first countdown, so the three rockets do not start turning at the same moment.
        r->dist_ctr = static_cast<int32_t>(Rnd(0, 25));
        rocket_list->AddLast(r);
    }
    return 0;
}

int rocket_tag::update() {
    auto self = shared_from_this();

    x += 5 * Sin(rotation);
    y -= 5 * Cos(rotation);
    smoke_tag::Create(x, y);

    SetBlend(BLEND_MASK);
    SetRotation(rotation);
    DrawImage(icons_img, x, y, 3);
    SetRotation(0);

    dist_ctr -= 1;
    rotation += rot_step;
    if (dist_ctr <= 0) {
        rotation += rot_step;
        dist_ctr = Rand(25, 75);
        rot_step = static_cast<float>(Rand(-3, 3));
    }

    if (x < -14) x = 1038;
    if (x > 1038) x = -14;
    if (y < -14) y = 782;
    if (y > 782) y = -14;

    if (weapon_hits_ufo(x, y, 3, rotation)) rocket_list->Remove(self);
    return 0;
}

}  // namespace zestrons
