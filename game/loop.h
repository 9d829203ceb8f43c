#pragma once

#include <memory>
#include <string>

namespace zestrons {

class TGraphicsDriver;

// How the program runs the game: the real program opens the OpenGL display full screen;
// the harness passes its own driver, a fixed seed and no signal handling.
struct GameOptions {
    int depth = 16;  // 0 opens a 1024 x 768 window
    // The window mode is the player's last choice (kept in the settings) instead of `depth`.
    bool mode_from_settings = false;
    std::shared_ptr<TGraphicsDriver> driver;  // null: the display layer's own (OpenGL)
    bool fixed_seed = false;                  // seed the generator with `seed`, not the clock
    int seed = 0;
    bool watch_signals = false;  // save and end on SIGINT and SIGTERM
    // The player's settings file; empty for $XDG_CONFIG_HOME/zestrons/zestrons.conf.
    std::string settings_file;
};

// Start-up up to the logo screen. False when the display cannot be opened.
bool game_startup(const GameOptions& options);
// game_startup in two steps: game_open up to the display, the lists and the empty sprites
// (false when the display cannot be opened), then game_load for the pictures, the font, the
// sounds, the best score and the title music.
bool game_open(const GameOptions& options);
void game_load();
// The program's way through the start-up after game_open: the logo screen, with game_load
// run right after its first frame is shown.
void start_behind_logo();

// The logo screen, one frame at a time: logo_begin, then logo_frame until it returns false,
// then logo_end. show_logo runs the whole screen.
void logo_begin();
bool logo_frame();
void logo_end();
void show_logo();

// The last start-up steps after the logo, before the first pass of the frame loop.
void game_enter_loop();
// One pass of the frame loop; false when the loop ends (escape, "Exit Zestrons", or a
// terminate request from the window or a signal).
bool game_frame();
// The steps after the loop: the music stopped, the lists emptied, the best score saved.
void game_shutdown();

// The play state's frame and its ship block.
void play_frame();
void ship_block();

void draw_background(int spin);
void clear_objects();
void wait_joy_release();
// Forgets every press made so far: keys and mouse buttons flushed, the pad's buttons waited
// up.
void flush_input();

// Frames counted by the frame loop (logo frames included), and the counts of burgers and
// sparks updated by the last play frame.
extern int frame_count;
extern int last_burger_count;
extern int last_particle_count;
// Set when the window, the window manager or a signal asked the program to end.
extern int terminate_requested;

}  // namespace zestrons
