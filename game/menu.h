#pragma once

#include <string>

namespace zestrons {

extern const char* const menu_items[7];
extern const char* const volume_names[11];
extern const char* const track_names[4];
extern const char* const auto_names[5];
extern const char* const trigger_names[5];
// The line at the bottom of both menu screens.
extern const char* const credit_line;

// The menu's lines: line i's text band is 35 pixels tall from y = 300 + 35 i.
constexpr int kMenuTop = 300;
constexpr int kMenuLineHeight = 35;
// The line whose band holds pointer row y: -1 above the first, 7 or more below the last.
int menu_row_at(int y);
// The pointer row at the middle of line `row`'s band.
int menu_line_centre(int row);
// Puts the pointer in the middle of line `row`, which lights it.
void point_at_menu_line(int row);

// Drops presses of the menu's keys made before it shows: play steers with the arrows
// without reading their presses, so they pile up until the pause screen opens.
void forget_menu_keys();

// Draws and works the menu (mouse, Up/Down, Return, the pad's D-pad or stick and A,
// Left/Right on the volume lines): title_mode 1 on the title screen, 0 on the pause screen.
void run_menu(int title_mode);
// Score, best and level; while playing (menu_mode 0) also the reserve ships and power-ups.
void draw_hud(int menu_mode);

// The text of menu row i as drawn (with its value for rows 3 to 5).
std::string menu_text(int i);
// The power-up readout of the HUD.
std::string powerup_text();

}  // namespace zestrons
