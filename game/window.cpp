/*
 * Reads and switches the display between full screen and a window through the graphics back end.
 * Each successful switch is recorded in the settings, F11 is bound to the toggle, and the
 * application icon is set from an embedded picture.
 */
#include "game/window.h"

#include "game/settings.h"
#include "graphics/Graphics.h"
#include "graphics/Pixmap.h"
#include "platform/Input.h"
#include "platform/Keys.h"

namespace zestrons {

bool is_fullscreen() {
    return GraphicsFullScreen() != 0;
}

bool set_fullscreen(bool fullscreen) {
    // Asking for the current mode changes nothing; it succeeds only while a display exists.
    if (is_fullscreen() == fullscreen) return CurrentGraphics() != nullptr;
    if (SetGraphicsFullScreen(fullscreen ? 1 : 0) == 0) return false;
    // The player's choice is kept for the next start.
    fullscreen_changed(fullscreen);
    return true;
}

bool toggle_fullscreen() {
    return set_fullscreen(!is_fullscreen());
}

void handle_fullscreen_key() {
    if (KeyHit(KEY_F11)) toggle_fullscreen();
}

void set_window_icon() {
    SetAppIcon(LoadPixmap("incbin::icon.png"));
}

}  // namespace zestrons
