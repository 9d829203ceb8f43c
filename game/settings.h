#pragma once

#include <string>

namespace zestrons {

// The player's own settings, kept between runs in a small text file of "key = value" lines:
// $XDG_CONFIG_HOME/zestrons/zestrons.conf (by default ~/.config/zestrons/zestrons.conf).
struct PlayerSettings {
    int sound_level = 10;  // 0 (Off) .. 10 (100%)
    int music_level = 10;
    int music_track = 2;  // 0 Random .. 3 Horizon
    bool fullscreen = true;

    bool operator==(const PlayerSettings&) const = default;
};

// Where the file lives by default; empty when neither XDG_CONFIG_HOME nor HOME gives a folder.
std::string default_player_settings_path();

// Reads a settings file. A missing file gives the defaults quietly; one that cannot be read
// or holds anything but "key = value" lines gives the defaults and one line on stderr.
// Values out of range are clamped; unknown keys are ignored.
PlayerSettings read_player_settings(const std::string& path);
// Writes the file through a temporary file renamed over it. Returns an error text, empty
// on success.
std::string write_player_settings(const std::string& path, const PlayerSettings& settings);
// The file's text for `settings`.
std::string format_player_settings(const PlayerSettings& settings);

// Start-up: reads the file at `path` (empty: the default place) and sets the menu's volumes
// and track from it. Later saves go to the same file.
void load_player_settings(const std::string& path = {});
// The settings in force (the menu's values and the last full-screen choice).
PlayerSettings current_player_settings();
// The menu changed a volume or the track: the file is written when a value differs from it.
void settings_changed();
// The window mode was switched: kept for the next start.
void fullscreen_changed(bool fullscreen);
// Full screen (true) or windowed as read at start-up or last switched.
bool saved_fullscreen();

}  // namespace zestrons
