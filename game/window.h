#pragma once

namespace zestrons {

// Full screen or a window. The field stays 1024 x 768 and is shown letterboxed either way;
// textures, the game's state and the pointer's place in the field are kept across a switch.

// True while the game's display covers the screen.
bool is_fullscreen();
// Switches to full screen (true) or a window of the field's size (false). False when there
// is no display or the system refuses; the display stays as it was then.
bool set_fullscreen(bool fullscreen);
// Switches to the other of the two.
bool toggle_fullscreen();

// Run once in every frame of the logo, title, pause and play screens: F11 (and Alt+Enter,
// which the back end reports as F11) switches between full screen and a window.
void handle_fullscreen_key();

// Gives the game's windows their icon, the picture of the installed icons (built in).
void set_window_icon();

}  // namespace zestrons
