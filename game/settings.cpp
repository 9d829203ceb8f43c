/*
 * Keeps the player's volumes, music track and window mode in a "key = value" file between runs.
 * load_player_settings picks the path, reads the file into on_disk and copies it into the menu
 * globals. After that, settings_changed and fullscreen_changed rewrite the file only when
 * current_player_settings differs from on_disk. Any malformed line makes reading fall back to the
 * defaults. Writing goes through a per-process temporary file that is renamed over the target.
 */
#include "game/settings.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "game/globals.h"
#include "platform/Log.h"

namespace zestrons {

namespace fs = std::filesystem;

namespace {

// Anything larger is not a settings file of ours.
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

// The file that saves go to; when it is empty, save_if_changed never writes.
std::string path_in_use;
PlayerSettings on_disk;  // what the file holds (the defaults when it is missing)
bool fullscreen_now = true;

// Strips spaces, tabs and carriage returns from both ends, so files with CRLF line ends still
// parse; an all-blank text gives an empty string.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Allows one leading '+' (from_chars does not) and nothing after the digits. Values beyond long
// long become ±1000000, and every result is clamped to ±1000000, so "99999999999999999999" gives
// 1000000.
bool parse_int(const std::string& text, int& out) {
    long long value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range) {
        value = (first != last && *first == '-') ? -1000000 : 1000000;
    } else if (ec != std::errc() || ptr != last || first == last) {
        return false;
    }
    out = static_cast<int>(std::clamp<long long>(value, -1000000, 1000000));
    return true;
}

// Case-insensitive, so "Yes", "ON" and "1" all mean true; anything else, an empty value included,
// rejects the line.
bool parse_bool(std::string text, bool& out) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (text == "true" || text == "yes" || text == "on" || text == "1") {
        out = true;
        return true;
    }
    if (text == "false" || text == "no" || text == "off" || text == "0") {
        out = false;
        return true;
    }
    return false;
}

// A volume in percent, clamped to 0..100 and rounded to the menu's 10% steps.
int level_from_percent(int percent) {
    // Worked example: 47 gives (47+5)/10 = 5, 45 gives 5, 44 gives 4, and 150 is clamped to 100
    // and gives 10.
    return (std::clamp(percent, 0, 100) + 5) / 10;
}

// Parses the text; false with the first bad line's number when it is not a settings file.
bool parse_settings(const std::string& text, PlayerSettings& out, int& bad_line) {
    // Parsing goes into a fresh copy, so a file rejected halfway leaves `out` untouched; keys the
    // file lacks keep their defaults.
    PlayerSettings s;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        number++;
        bad_line = number;
        std::string content = trim(line);
        if (content.empty() || content[0] == '#') continue;
        size_t eq = content.find('=');
        if (eq == std::string::npos) return false;
        std::string key = trim(content.substr(0, eq));
        std::string value = trim(content.substr(eq + 1));
        if (key.empty()) return false;
        for (char c : content) {
            if (static_cast<unsigned char>(c) < 32 && c != '\t') return false;
        }
        int n = 0;
        if (key == "sound_volume" || key == "music_volume") {
            if (!parse_int(value, n)) return false;
            (key == "sound_volume" ? s.sound_level : s.music_level) = level_from_percent(n);
        } else if (key == "music_track") {
            if (!parse_int(value, n)) return false;
            s.music_track = std::clamp(n, 0, 3);
        } else if (key == "fullscreen") {
            if (!parse_bool(value, s.fullscreen)) return false;
        }
        // Other keys (from another version) are left alone.
    }
    // A key given twice keeps its last value, since each line simply assigns.
    out = s;
    return true;
}

void apply_to_menu(const PlayerSettings& s) {
    sfx_level = s.sound_level;
    sfx_volume = static_cast<float>(s.sound_level) / 10.0f;
    music_level = s.music_level;
    music_volume = static_cast<float>(s.music_level) / 10.0f;
    music_track = s.music_track;
    fullscreen_now = s.fullscreen;
}

// on_disk is updated only after a successful write, so a failed save is tried again at the next
// change; failures are reported through WarnOnce under a single key.
void save_if_changed() {
    PlayerSettings now = current_player_settings();
    if (path_in_use.empty() || now == on_disk) return;
    std::string error = write_player_settings(path_in_use, now);
    if (!error.empty()) {
        WarnOnce("settings-save", "cannot save the settings to " + path_in_use + ": " + error);
        return;
    }
    on_disk = now;
}

}  // namespace

std::string default_player_settings_path() {
    // A relative or empty XDG_CONFIG_HOME is ignored in favour of HOME/.config; when HOME is unset
    // or empty, the result is an empty string.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    fs::path base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !home[0]) return {};
        base = fs::path(home) / ".config";
    }
    return (base / "zestrons" / "zestrons.conf").string();
}

std::string format_player_settings(const PlayerSettings& s) {
    std::ostringstream out;
    // Levels are written as percent, e.g. level 7 as 70, which parse_settings turns back into 7.
    out << "# Zestrons player settings: volumes in percent, track 0 Random, 1 Panic!, 2 Zestron,"
           " 3 Horizon\n"
        << "sound_volume = " << s.sound_level * 10 << "\n"
        << "music_volume = " << s.music_level * 10 << "\n"
        << "music_track = " << s.music_track << "\n"
        << "fullscreen = " << (s.fullscreen ? "true" : "false") << "\n";
    return out.str();
}

PlayerSettings read_player_settings(const std::string& path) {
    PlayerSettings defaults;
    std::error_code ec;
    auto status = fs::status(path, ec);
    // A missing path, or one whose status cannot be read, gives the defaults without a warning.
    if (!fs::exists(status)) return defaults;
    auto say = [&](const std::string& why) {
        Warn("ignoring the settings file " + path + ": " + why + "; using the default settings");
    };
    if (!fs::is_regular_file(status)) {
        say("not a regular file");
        return defaults;
    }
    auto size = fs::file_size(path, ec);
    if (ec || size > kMaxFileBytes) {
        say(ec ? ec.message() : "far too large");
        return defaults;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in || in.bad()) {
        say("cannot read it");
        return defaults;
    }
    PlayerSettings s;
    int bad_line = 0;
    if (text.find('\0') != std::string::npos || !parse_settings(text, s, bad_line)) {
        say("line " + std::to_string(bad_line) + " is not \"key = value\"");
        return defaults;
    }
    return s;
}

std::string write_player_settings(const std::string& path, const PlayerSettings& settings) {
    std::error_code ec;
    fs::path final_path(path);
    fs::create_directories(final_path.parent_path(), ec);
    if (ec) return ec.message();
    // Each process its own temporary file, so two copies saving at once do not mix.
    fs::path temp_path = final_path;
    // For example, pid 4242 gives zestrons.conf.tmp4242 in the same folder as the target, so the
    // rename stays inside one folder.
    temp_path += ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(temp_path, std::ios::binary | std::ios::trunc);
        out << format_player_settings(settings);
        out.flush();
        if (!out) {
            fs::remove(temp_path, ec);
            return "cannot write " + temp_path.string();
        }
    }
    // The rename swaps the whole file at once, so a reader sees either the old text or the new
    // one, never half of it.
    fs::rename(temp_path, final_path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp_path, ignored);
        return ec.message();
    }
    return {};
}

void load_player_settings(const std::string& path) {
    // An empty argument means the default place; if that is empty too, the defaults are used and
    // nothing is ever saved.
    path_in_use = path.empty() ? default_player_settings_path() : path;
    on_disk = path_in_use.empty() ? PlayerSettings{} : read_player_settings(path_in_use);
    apply_to_menu(on_disk);
}

PlayerSettings current_player_settings() {
    PlayerSettings s;
    s.sound_level = std::clamp(sfx_level, 0, 10);
    s.music_level = std::clamp(music_level, 0, 10);
    s.music_track = std::clamp(music_track, 0, 3);
    s.fullscreen = fullscreen_now;
    return s;
}

void settings_changed() {
    save_if_changed();
}

void fullscreen_changed(bool fullscreen) {
    fullscreen_now = fullscreen;
    save_if_changed();
}

bool saved_fullscreen() {
    return fullscreen_now;
}

}  // namespace zestrons
