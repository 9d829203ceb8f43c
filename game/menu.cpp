/*
 * Draws the menu shared by the title and pause screens, draws the in-play HUD, and turns menu
 * input into game actions. Each run_menu call lets the arrows and the pad move the pointer, reads
 * the line under the pointer row, lets Left/Right step a volume line, draws the seven lines, and
 * last acts on a click, Return or pad A for that same line. Keyboard and pad navigation work by
 * moving the mouse pointer to a line's centre, so the pointer alone picks the lit line. Volume and
 * track changes write the shared level globals and call settings_changed.
 */
#include "game/menu.h"

#include <algorithm>

#include "audio/Channel.h"
#include "game/flow.h"
#include "game/globals.h"
#include "game/loop.h"
#include "game/settings.h"
#include "game/sfx.h"
#include "graphics/Draw2D.h"
#include "graphics/Image.h"
#include "platform/Input.h"

namespace zestrons {

// The indices here are the rows that run_menu's switch and menu_text test: 3 and 4 are the
// volumes, 5 the track and 6 the exit.
const char* const menu_items[7] = {"Start New Game", "Resume Current Game", "Quit Current Game",
                                   "Sound Volume:",  "Music Volume:",       "Music Track:",
                                   "Exit Zestrons"};
// Indexed by sfx_level or music_level, 0 to 10, so level n reads as n times 10%.
const char* const volume_names[11] = {"Off", "10%", "20%", "30%", "40%", "50%",
                                      "60%", "70%", "80%", "90%", "100%"};
// Indexed by music_track, 0 to 3; run_menu wraps past 3 back to 0.
const char* const track_names[4] = {"Random", "Panic!", "Zestron", "Horizon"};
// Looked up by autopow.ptype and trigpow.ptype in powerup_text.
const char* const auto_names[5] = {"None", "Shield", "Gun Sat", "Hologram", "Tri-Force"};
const char* const trigger_names[5] = {"Hyper-Space", "Mines", "Rocket", "Armageddon", "Smart-Bomb"};
const char* const credit_line = "Zestrons 1.0 - Shoot the burgers, dodge the fries!";

namespace {

// Centres on x 512, half the 1024-wide screen; the half width truncates, so a 201-pixel text
// starts at x 412.
void draw_centred(const std::string& text, int y) {
    DrawText(text, static_cast<float>(512 - TextWidth(text) / 2), static_cast<float>(y));
}

// A HUD readout: the shadow 2 pixels right and down, then the text in green.
void draw_readout(const std::string& text, int x, int y) {
    SetColor(20, 20, 20);
    DrawText(text, static_cast<float>(x + 2), static_cast<float>(y + 2));
    SetColor(0, 245, 0);
    DrawText(text, static_cast<float>(x), static_cast<float>(y));
}

// Pads one digit with a leading zero: 7 gives "07", while 10 and up are unchanged.
std::string two_digits(int n) {
    std::string digits = std::to_string(n);
    if (n < 10) digits.insert(digits.begin(), '0');
    return digits;
}

}  // namespace

// Rows 3 to 5 get their current value after a space, so row 4 at music_level 7 gives "Music
// Volume: 70%". i must be 0 to 6.
std::string menu_text(int i) {
    std::string text = menu_items[i];
    if (i == 3) text += std::string(" ") + volume_names[sfx_level];
    if (i == 4) text += std::string(" ") + volume_names[music_level];
    if (i == 5) text += std::string(" ") + track_names[music_track];
    return text;
}

// The use count follows the trigger name only when it is positive; at 0 uses the brackets hold
// just the name.
std::string powerup_text() {
    std::string text = std::string("Power-Up: [ Auto: ") + auto_names[autopow.ptype] +
                       " ]  [ Trigger: " + trigger_names[trigpow.ptype];
    if (trigpow.uses > 0) {
        text += ' ';
        text += std::to_string(trigpow.uses);
    }
    return text + " ]";
}

// The explicit test is needed because integer division truncates toward zero: y 280 gives -20 / 35
// = 0 and would read as the first line. Otherwise y 300 to 334 gives 0, y 335 gives 1, and y 545
// gives 7, below the last line.
int menu_row_at(int y) {
    // Each line's text band is 35 pixels tall from its top; above the first band is -1.
    if (y < kMenuTop) return -1;
    return (y - kMenuTop) / kMenuLineHeight;
}

// Row 2 gives 300 + 70 + 17 = 387.
int menu_line_centre(int row) {
    return kMenuTop + kMenuLineHeight * row + kMenuLineHeight / 2;
}

// run_menu reads the lit line and the chosen action from the pointer's row, so moving the pointer
// here is what selects the line.
void point_at_menu_line(int row) {
    MoveMouse(512, menu_line_centre(row));
}

namespace {

// The pad's stick or D-pad direction at the last menu frame, so one push moves the lit
// line once; a direction held into a menu screen does not move it.
int pad_direction = 0;
// Starts at -2, so on the first menu frame frame_count (0 or more) never equals last_menu_frame +
// 1 and that frame counts as held in.
int last_menu_frame = -2;

// Up/Down arrows and the pad move the lit line by one; the pointer follows to its centre.
void move_lit_line() {
    // Up and Down both hit in one frame cancel to no step.
    int step = 0;
    if (KeyHit(KEY_UP)) step -= 1;
    if (KeyHit(KEY_DOWN)) step += 1;
    float joy_y = JoyY(0);
    int direction = joy_y <= -0.5f ? -1 : (joy_y >= 0.5f ? 1 : 0);
    // held_in is true when the previous call was not on the previous frame, i.e. the menu has just
    // opened. The direction is then recorded but not acted on. A push of -1 held while entering
    // therefore moves nothing until the stick is released and pushed again.
    bool held_in = frame_count != last_menu_frame + 1;
    last_menu_frame = frame_count;
    if (direction != pad_direction && !held_in) step += direction;
    pad_direction = direction;
    if (step == 0) return;
    int row = menu_row_at(MouseY());
    if (row < 0) {
        row = 0;
    } else if (row > 6) {
        row = 6;
    } else {
        row = std::clamp(row + step, 0, 6);
    }
    point_at_menu_line(row);
}

// Left/Right step a volume line down/up by one tenth; down from 10% gives Off.
void step_volume(int row) {
    // The keys are read before the row test, so Left/Right presses made off the volume lines are
    // dropped rather than applied once the pointer reaches one.
    int step = 0;
    if (KeyHit(KEY_LEFT)) step -= 1;
    if (KeyHit(KEY_RIGHT)) step += 1;
    if (step == 0 || (row != 3 && row != 4)) return;
    int& level = row == 3 ? sfx_level : music_level;
    float& volume = row == 3 ? sfx_volume : music_volume;
    // Clamped, not wrapped as Return does in run_menu: Right at 10 returns with no sound and no
    // save. The volume is recomputed from the level, e.g. 7 gives 0.7.
    int next = std::clamp(level + step, 0, 10);
    if (next == level) return;
    level = next;
    volume = static_cast<float>(level) / 10.0f;
    // A sound level change is heard through the shot sound, and a music level change is applied at
    // once to the playing music channel.
    if (row == 3) {
        play_sfx(shoot_snd);
    } else {
        SetChannelVolume(music_chan, music_volume);
    }
    settings_changed();
}

}  // namespace

// Each result is discarded; the calls only take the pending presses of these five keys.
void forget_menu_keys() {
    for (int key : {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_ENTER}) KeyHit(key);
}

void run_menu(int title_mode) {
    move_lit_line();
    int row = menu_row_at(MouseY());
    step_volume(row);
    int y = kMenuTop;
    for (int i = 0; i < 7; i++) {
        int mx = MouseX();
        // A line is lit only while the pointer is also within x 415 to 646, but the action below
        // uses row alone, whatever the pointer's x.
        if (mx >= 415 && mx <= 646 && i == row) {
            SetColor(0, 245, 0);
        } else {
            SetColor(0, 100, 0);
        }
        // The track cannot be changed on the title screen.
        if (i == 5 && title_mode) SetColor(125, 0, 0);
        draw_centred(menu_text(i), y);
        y += kMenuLineHeight;
    }

    SetColor(255, 255, 255);
    // The pointer is the ship turned to 330 degrees at 0.8 scale; the transform is reset so that
    // the texts below draw unturned.
    SetTransform(330, 0.8f, 0.8f);
    SetBlend(BLEND_MASK);
    DrawImage(ship_img, static_cast<float>(MouseX()), static_cast<float>(MouseY()), 0);
    SetTransform(0, 1, 1);

    SetColor(245, 245, 0);
    draw_centred("- Toggle this menu during PLAY by pressing SPACE -", 610);
    if (paused) draw_centred("- Game is PAUSED -", 160);
    SetColor(0, 245, 0);
    draw_centred(credit_line, 725);
    SetColor(255, 255, 255);

    // Return, keypad Enter (the same key code) and the pad's A act as a left click.
    bool act = MouseHit(MOUSE_LEFT) != 0;
    // Any of the three sources sets act, and one frame acts once even when several fire.
    if (KeyHit(KEY_ENTER)) act = true;
    if (JoyHit(0, 0)) act = true;
    if (!act) return;
    switch (row) {
        case 0:
            start_game();
            break;
        case 1:
            if (paused) resume_game();
            break;
        case 2:
            if (in_menu == 0) return_to_title();
            break;
        case 3:
            // Return steps the level up and wraps: one press at 10 gives 0, Off, and the volume is
            // reset to 0 with it.
            sfx_level += 1;
            sfx_volume += 0.1f;
            if (sfx_level > 10) {
                sfx_level = 0;
                sfx_volume = 0;
            }
            play_sfx(shoot_snd);
            settings_changed();
            break;
        case 4:
            music_level += 1;
            music_volume += 0.1f;
            if (music_level > 10) {
                music_level = 0;
                music_volume = 0;
            }
            SetChannelVolume(music_chan, music_volume);
            settings_changed();
            break;
        case 5:
            // Locked on the title screen, which matches the dark red colour the line gets there.
            // Otherwise the current music stops, the track wraps 3 to 0, and the new track starts.
            if (title_mode == 0) {
                StopChannel(music_chan);
                music_track += 1;
                if (music_track > 3) music_track = 0;
                play_music(music_track);
                settings_changed();
            }
            break;
        case 6:
            // Only a flag; the frame loop ends the program on it.
            quit_requested = 1;
            break;
        default:
            break;
    }
}

// Score at the left, best centred, level at x 915; menu_mode 1 stops after these three.
void draw_hud(int menu_mode) {
    draw_readout("Score:" + two_digits(player.score), 0, 0);
    // Pads like two_digits: a best of 5 reads "Best:05".
    std::string best = (player.best < 10 ? "Best:0" : "Best:") + std::to_string(player.best);
    draw_readout(best, 512 - TextWidth(best) / 2, 0);
    draw_readout("Level:" + two_digits(player.level), 915, 0);
    SetColor(255, 255, 255);
    if (menu_mode == 1) return;

    // Draws lives - 1 reserve ships, since the ship in play is not counted. With lives 3 that is i
    // 0 and 1, at x 13 and 41, each over a shadow 2 pixels right and down and squashed to 0.6
    // height.
    for (int i = 0; i <= player.lives - 2; i++) {
        SetScale(1.0f, 0.6f);
        SetColor(20, 20, 20);
        DrawImage(ship_img, static_cast<float>(15 + 28 * i), 752, 0);
        SetColor(255, 255, 255);
        DrawImage(ship_img, static_cast<float>(13 + 28 * i), 750, 0);
    }
    SetScale(1, 1);

    std::string text = powerup_text();
    int w = TextWidth(text);
    // Right-aligned at x 1020: a 400-pixel text starts at x 620.
    draw_readout(text, 1020 - w, 725);
    SetColor(255, 255, 255);
}

}  // namespace zestrons
