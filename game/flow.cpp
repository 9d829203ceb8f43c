/*
 * Moves the game between its phases: start_game and new_game open a game, level_complete and
 * warp_message carry it from level to level, game_over_fade and return_to_title end it, and
 * play_music chooses and starts the music. The warp and game-over screens are drawn once per frame
 * and count message_alpha down, then hand over to the next phase; player and the other globals
 * carry the state between calls.
 */
#include "game/flow.h"

#include <string>

#include "audio/Channel.h"
#include "audio/Sound.h"
#include "game/files.h"
#include "game/globals.h"
#include "game/loop.h"
#include "game/menu.h"
#include "game/resources.h"
#include "game/sfx.h"
#include "graphics/Draw2D.h"
#include "graphics/Image.h"
#include "platform/Input.h"
#include "platform/Random.h"

namespace zestrons {

namespace {

// Draws a line of the warp message centred on x 512, with its shadow 2 pixels off.
void draw_message_line(const std::string& text, int y, int r, int g, int b) {
    // The shadow goes 2 pixels right and below, drawn first so the coloured text lies on top.
    int half = TextWidth(text) / 2;
    SetColor(20, 20, 20);
    DrawText(text, static_cast<float>(514 - half), static_cast<float>(y + 2));
    SetColor(r, g, b);
    DrawText(text, static_cast<float>(512 - half), static_cast<float>(y));
}

}  // namespace

void new_game() {
    bg_spin = 0.3f;
    player.score = 0;
    player.lives = 3;
    player.level = 1;
    best_announced = 0;
    in_menu = 0;
    // UFO and power-up each wait 250 plus a random amount up to 1000.
    ufo.rel_tmr = static_cast<int>(250 + Rnd(0, 1000));
    powerup.counter = static_cast<int>(250 + Rnd(0, 1000));
    int x = static_cast<int>(Rnd(0, 1024));
    int y = static_cast<int>(Rnd(0, 768));
    // Size 1 ignores the position, so x and y only fill the arguments.
    burger_tag::Create(x, y, 1, 1);
    StopChannel(music_chan);
    play_music(music_track);
    player.reset_ship(1);
    flush_input();
}

void start_game() {
    clear_objects();
    in_menu = 0;
    paused = 0;
    new_game();
}

void resume_game() {
    paused = 0;
    if (ufo.alive) start_ufo_sound();
}

void play_music(int track) {
    // Track 0 picks one of the three game tracks at random; 4 and any other number fall to the
    // title music.
    if (track == 0) track = static_cast<int>(1 + Rnd(0, 3));
    const char* file = "data\\title.wav";
    switch (track) {
        case 1:
            file = "data\\panic.wav";
            break;
        case 2:
            file = "data\\zestron.wav";
            break;
        case 3:
            file = "data\\horizon.wav";
            break;
        default:
            break;
    }
    // Read again at every call; nothing is cached.
    auto sound = load_sound(file, 1);
    music_chan = CueSound(sound);
    SetChannelVolume(music_chan, music_volume);
    ResumeChannel(music_chan);
}

void level_complete() {
    bonus_shown = 1;
    clear_objects();
    trigpow.sb_scale = 0;
    player.reset_ship(0);
    // The level rises before the bonus, so finishing level 2 pays 3 * 250 = 750, the figure
    // warp_message shows.
    player.level += 1;
    bg_spin += 0.2f;
    player.score += player.level * 250;
    // Extra lives come only on reaching levels 5, 15 and 30.
    if (player.level == 5 || player.level == 15 || player.level == 30) player.lives += 1;
    if (bg_spin > 10) bg_spin = 10;
    int x = static_cast<int>(Rnd(0, 1024));
    int y = static_cast<int>(Rnd(0, 768));
    // One big burger per level, at most 8.
    burger_tag::Create(x, y, 1, player.level < 8 ? player.level : 8);
    // The track changes between levels only when the music choice is random.
    if (music_track == 0) {
        StopChannel(music_chan);
        play_music(0);
    }
}

void warp_message() {
    SetBlend(BLEND_ALPHA);
    SetAlpha(message_alpha);
    if (bonus_shown) {
        draw_message_line("LEVEL COMPLETE! - BONUS: " + std::to_string(player.level * 250), 260, 0,
                          250, 0);
    }
    draw_message_line(
        "LEVEL: " + std::to_string(player.level) + " - Warping... Prepare For Arrival!", 320, 250,
        250, 0);
    SetColor(255, 255, 255);
    SetAlpha(1);
    SetBlend(BLEND_MASK);

    // From 1 the fade takes 250 frames; the !(> 0) test also ends it on a value that is not a
    // number.
    message_alpha -= 0.004f;
    if (!(message_alpha > 0)) {
        warping = 0;
        bonus_shown = 0;
        play_sfx(hyperspc_snd);
        hspace_tag::Create(player.x, player.y);
        flush_input();
    }
}

void game_over_fade() {
    SetBlend(BLEND_ALPHA);
    SetAlpha(message_alpha);
    DrawImage(gameover_img, 512, 320, 0);
    SetAlpha(1);
    SetBlend(BLEND_MASK);

    message_alpha -= 0.004f;
    if (!(message_alpha > 0)) {
        return_to_title();
        wait_joy_release();
    }
}

void return_to_title() {
    clear_objects();
    paused = 0;
    game_over = 0;
    in_menu = 1;
    StopChannel(music_chan);
    play_music(4);
    // The best score reaches the disk when a game ends, not only at exit.
    save_best_score();
    // The pointer on "Start New Game", lit.
    point_at_menu_line(0);
    FlushMouse();
    FlushKeys();
}

// best_announced, cleared by new_game, limits the sound to the first new best of each game.
void update_best() {
    if (player.score > player.best) {
        player.best = player.score;
        if (best_announced == 0) {
            best_announced = 1;
            play_sfx(hscore_snd);
        }
    }
}

}  // namespace zestrons
