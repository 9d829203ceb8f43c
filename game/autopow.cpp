/*
 * Draws and fires the ship's automatic power-up each frame: Create stores the kind in the global
 * autopow, and update, called with whether the ship fires this frame, places the satellite or
 * ghost ships around player and spawns a ship shot from each. Each case puts back the colour,
 * alpha, transform or rotation it changed and ends in mask blend, so later drawing is not tinted
 * or turned.
 */
#include "game/autopow.h"

#include "game/globals.h"
#include "graphics/Draw2D.h"
#include "graphics/Image.h"
#include "platform/Math.h"

namespace zestrons {

int autopow_tag::Create(int ptype) {
    // Out-of-range kinds are ignored and leave the current power-up as it is; both paths return 0.
    if (ptype < AUTO_NONE || ptype > AUTO_TRIFORCE) return 0;
    autopow.ptype = ptype;
    // A shield starts with 255 hits in player.shieldhits.
    if (ptype == AUTO_SHIELD) player.shieldhits = 255;
    return 0;
}

int autopow_tag::update(int fire) {
    switch (ptype) {
        case AUTO_GUN_SAT:
            // The gun satellite circles the ship once in 360 frames and fires outwards.
            SetBlend(BLEND_MASK);
            SetRotation(rotation);
            // Angle 0 is straight above the ship, with screen y growing downward: at rotation 90
            // the satellite sits 45 pixels to the right, level with the ship.
            x = player.x + 45 * Sin(rotation);
            y = player.y - 45 * Cos(rotation);
            DrawImage(icons_img, x, y, 0);
            SetRotation(0);
            rotation += 1;
            // The shot leaves along the already advanced angle, pointing away from the ship.
            if (fire) shipshot_tag::Create(x, y, rotation);
            break;
        case AUTO_HOLOGRAM: {
            // A ghost ship behind the ship, firing backwards.
            SetColor(100, 100, 255);
            SetBlend(BLEND_ALPHA);
            SetAlpha(0.6f);
            float a = player.rotation + 180;
            SetTransform(a, 1.0f, 0.6f);
            x = player.x + 20 * Sin(a);
            y = player.y - 20 * Cos(a);
            DrawImage(ship_img, x, y, 0);
            SetAlpha(1);
            SetTransform(0, 1, 1);
            SetColor(255, 255, 255);
            SetBlend(BLEND_MASK);
            if (fire) shipshot_tag::Create(x, y, a);
            break;
        }
        case AUTO_TRIFORCE: {
            // Two ghosts behind the ship on either side, each firing along its own heading.
            SetColor(100, 100, 255);
            SetBlend(BLEND_ALPHA);
            SetAlpha(0.6f);
            // Headings 140 degrees either side of the ship's own, so both ghosts trail it, splayed
            // 40 degrees off straight back.
            for (float a : {player.rotation + 140, player.rotation - 140}) {
                SetTransform(a, 1.0f, 0.6f);
                x = player.x + 22 * Sin(a);
                y = player.y - 22 * Cos(a);
                DrawImage(ship_img, x, y, 0);
                if (fire) shipshot_tag::Create(x, y, a);
            }
            SetAlpha(1);
            SetTransform(0, 1, 1);
            SetColor(255, 255, 255);
            SetBlend(BLEND_MASK);
            break;
        }
        default:
            break;
    }
    return 0;
}

}  // namespace zestrons
