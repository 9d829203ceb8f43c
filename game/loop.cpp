#include "game/loop.h"

#include "audio/Channel.h"
#include "audio/Sound.h"
#include "game/files.h"
#include "game/flow.h"
#include "game/globals.h"
#include "game/menu.h"
#include "game/resources.h"
#include "game/settings.h"
#include "game/sfx.h"
#include "game/signals.h"
#include "game/window.h"
#include "graphics/Draw2D.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/opengl/GLDraw2DDriver.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Timer.h"

namespace zestrons {

int frame_count = 0;
int last_burger_count = 0;
int last_particle_count = 0;
int terminate_requested = 0;

namespace {

float logo_fade = 1.0f;
int logo_count = 0;

// Notes a terminate request of the window system or a termination signal.
bool poll_terminate() {
    if (AppTerminate() || termination_signal() != 0) terminate_requested = 1;
    return terminate_requested != 0;
}

void wait_frame_timer() {
    if (timer_hz != 0) WaitTimer(frame_timer);
}

// While the application is in the background the music pauses and the loop sleeps in the
// message wait instead of spinning; a terminate request ends the wait.
void handle_suspension() {
    if (!AppSuspended()) return;
    PauseChannel(music_chan);
    while (AppSuspended()) {
        if (poll_terminate()) break;
        WaitSystem();
    }
    ResumeChannel(music_chan);
}

}  // namespace

bool game_open(const GameOptions& options) {
    frame_count = 0;
    last_burger_count = 0;
    last_particle_count = 0;
    terminate_requested = 0;

    SetAppTitle("Zestrons");
    set_window_icon();
    read_settings();
    load_player_settings(options.settings_file);
    if (timer_hz != 0) {
        frame_timer = CreateTimer(static_cast<float>(timer_hz));
        if (!frame_timer) {
            Warn("the frame timer of " + std::to_string(timer_hz) +
                 " Hz in ../config/settings.cfg cannot run; playing without it");
            timer_hz = 0;
        }
    }

    // The display layer draws with OpenGL unless the caller brings a driver of its own. The
    // sprites and glyphs share atlas textures there: runs of quads of different images then
    // draw as one.
    if (options.driver) {
        SetGraphicsDriver(options.driver, GFX_BACKBUFFER);
    } else {
        GLDraw2DDriver()->SetTextureAtlas(true);
    }
    int depth = options.depth;
    if (options.mode_from_settings) depth = saved_fullscreen() ? GameOptions{}.depth : 0;
    if (!Graphics(1024, 768, depth, 60, 0)) return false;
    if (options.watch_signals) watch_termination_signals();
    AutoImageFlags(IMG_MASKED | IMG_DYNAMIC);

    create_objects();
    create_sheet_images();

    ufo_chan = AllocChannel();
    music_chan = AllocChannel();
    SeedRnd(options.fixed_seed ? options.seed : Millisecs());
    HideMouse();
    return true;
}

void game_load() {
    load_resources();
    load_best_score();
    play_music(4);
}

bool game_startup(const GameOptions& options) {
    if (!game_open(options)) return false;
    game_load();
    return true;
}

void start_behind_logo() {
    // The logo screen shows only the background and the logo: its first frame goes up as soon
    // as those two are loaded, and the rest of the start-up (the sprite sheet, the font, the
    // sounds, the best score and the title music) follows right after that frame.
    load_background();
    logo_begin();
    bool more = logo_frame();
    prefetch_the_rest();
    game_load();
    while (more && logo_frame()) {
    }
    logo_end();
}

void logo_begin() {
    logo_img = load_embedded_image(logo_file);
    if (logo_img) MidHandleImage(logo_img);
    logo_fade = 1.0f;
    logo_count = 0;
}

bool logo_frame() {
    handle_fullscreen_key();
    draw_background(0);
    SetBlend(BLEND_ALPHA);
    SetAlpha(logo_fade);
    DrawImage(logo_img, 512, 350, 0);

    if (logo_fade == 1.0f) logo_count += 1;
    if (logo_count > 250) logo_fade -= 0.01f;
    if (logo_fade < 0) {
        logo_fade = 0;
        logo_count += 1;
    }

    SetBlend(BLEND_MASK);
    SetAlpha(1);
    Flip(1);
    wait_frame_timer();
    handle_suspension();
    frame_count += 1;

    if (logo_count >= 300) return false;
    if (MouseHit(MOUSE_LEFT) || JoyHit(0, 0) || KeyHit(KEY_SPACE) || KeyHit(KEY_ENTER) ||
        KeyHit(KEY_LCONTROL) || KeyHit(KEY_ESCAPE)) {
        return false;
    }
    // A close request or a signal ends the logo and then the program.
    return !poll_terminate();
}

void logo_end() {
    flush_input();
    // The logo is shown once: its picture and texture (3 MB) are let go.
    logo_img = nullptr;
}

void show_logo() {
    logo_begin();
    while (logo_frame()) {
    }
    logo_end();
}

void game_enter_loop() {
    player.level = 1;
    // The pointer on "Start New Game", lit.
    point_at_menu_line(0);
    snapshot_img = CreateImage(1024, 768, 1, -1);
}

bool game_frame() {
    handle_fullscreen_key();
    if (in_menu) {
        draw_background(0);
        SetBlend(BLEND_MASK);
        DrawImage(title_img, 532, 180, 0);
        run_menu(1);
        // The pad's A is read by the menu: it acts on the lit line like a click.
        if (KeyHit(KEY_LCONTROL) || KeyHit(KEY_SPACE)) {
            start_game();
            flush_input();
        }
    } else if (paused) {
        SetBlend(BLEND_SOLID);
        SetColor(60, 60, 80);
        DrawImage(snapshot_img, 0, 0, 0);
        SetColor(255, 255, 255);
        SetBlend(BLEND_MASK);
        run_menu(0);
        if (KeyHit(KEY_SPACE) || KeyHit(KEY_LCONTROL)) {
            resume_game();
            flush_input();
        }
    } else {
        play_frame();
    }

    update_best();
    draw_hud(paused || in_menu ? 1 : 0);
    Flip(1);
    wait_frame_timer();
    handle_suspension();
    frame_count += 1;

    if (KeyHit(KEY_ESCAPE) || quit_requested) return false;
    return !poll_terminate();
}

void play_frame() {
    draw_background(1);

    if (powerup.alive) {
        powerup.update();
    } else {
        powerup.counter -= 1;
        if (powerup.counter <= 0) powerup_tag::Create();
    }

    int burgers = 0;
    for (auto b : *burger_list) {
        b->update();
        burgers += 1;
    }

    for (auto o : *shipshot_list) o->update();
    for (auto o : *shiptrail_list) o->update();
    for (auto o : *explosion_list) o->update();
    for (auto o : *hspace_list) o->update();
    for (auto o : *mine_list) o->update();
    for (auto o : *rocket_list) o->update();
    for (auto o : *shipbits_list) o->update();

    if (ufo.fry_alive) ufo.fry_update();
    if (ufo.alive) {
        ufo.update();
    } else {
        ufo.rel_tmr -= 1;
        if (ufo.rel_tmr <= 0) ufo_tag::Create();
    }

    int particles = 0;
    for (auto p : *particle_list) {
        p->update();
        particles += 1;
    }
    for (auto o : *smoke_list) o->update();
    last_burger_count = burgers;
    last_particle_count = particles;

    if (!game_over && !warping) ship_block();

    if (warping) warp_message();
    if (game_over) game_over_fade();

    // A level ends only when the last burger and the last spark are gone.
    if (burgers == 0 && particles == 0) level_complete();

    if (KeyHit(KEY_SPACE) || JoyHit(2, 0)) {
        paused = 1;
        // The pointer on "Resume Current Game", lit, and the arrows pressed in play do
        // not move it.
        point_at_menu_line(1);
        forget_menu_keys();
        if (ufo.alive) StopChannel(ufo_chan);
        // The play field as drawn so far, without the HUD.
        GrabImage(snapshot_img, 0, 0, 0);
    }
}

void ship_block() {
    player.gsfire = 0;
    player.shieldrot += 10;
    if (autopow.ptype == AUTO_GUN_SAT) player.gsat_tmr += 1;
    if ((autopow.ptype == AUTO_HOLOGRAM || autopow.ptype == AUTO_TRIFORCE) && player.sfired == 1)
        player.gsfire = 1;
    if (player.gsat_tmr >= 40) {
        player.gsfire = 1;
        player.gsat_tmr = 0;
        play_sfx(shoot_snd);
    }
    if (autopow.ptype == AUTO_SHIELD && player.hspace_ctr == 0) {
        shield_tag::Create(player.shieldrot);
        for (auto s : *shield_list) s->update();
    }
    autopow.update(player.gsfire);
    player.sfired = 0;
    player.update();
    player.get_inputs();

    // Armageddon: three full turns in 72 frames, one shot per frame; rotation is not
    // wrapped here.
    if (trigpow.aspin_ctr > 0) {
        trigpow.aspin_ctr += 1;
        player.rotation += 15;
        shipshot_tag::Create(player.x, player.y, player.rotation);
        if (trigpow.aspin_ctr > 72) {
            trigpow.aspin_ctr = 0;
            player.direction = player.rotation;
        }
    }

    // The smart-bomb blast ring: drawn for 98 frames, invisible but still destroying after
    // its alpha has run out.
    if (trigpow.sb_scale > 0) {
        SetBlend(BLEND_ALPHA);
        SetAlpha(trigpow.sb_alpha);
        SetScale(trigpow.sb_scale, trigpow.sb_scale);
        DrawImage(ring_img, trigpow.sb_x, trigpow.sb_y, 0);
        SetAlpha(1);
        SetScale(1, 1);
        SetBlend(BLEND_MASK);
        trigpow.sb_scale += 0.1f;
        trigpow.sb_alpha -= 0.02f;
        if (trigpow.sb_scale > 10) trigpow.sb_scale = 0;
    }

    for (auto p : *points_list) p->update();
}

void game_shutdown() {
    if (ChannelPlaying(music_chan)) {
        StopChannel(music_chan);
        Delay(500);
    }
    clear_objects();
    save_best_score();
    if (frame_timer) {
        StopTimer(frame_timer);
        frame_timer = nullptr;
    }
}

void draw_background(int spin) {
    SetBlend(BLEND_SOLID);
    if (spin) {
        SetTransform(bg_rotation, 1.2f, 1.2f);
    } else {
        SetTransform(0, 1, 1);
    }
    DrawImage(bg_img, 512, 384, 0);
    if (spin) bg_rotation += bg_spin;
    SetTransform(0, 1, 1);

    // The smart bomb's white flash, fading over 25 frames.
    if (trigpow.sb_flash > 0) {
        SetColor(255, 255, 255);
        SetBlend(BLEND_ALPHA);
        SetAlpha(trigpow.sb_flash);
        DrawRect(0, 0, 1024, 768);
        trigpow.sb_flash -= 0.04f;
        SetAlpha(1);
    }
    SetBlend(BLEND_MASK);
}

void clear_objects() {
    powerup.alive = 0;
    ufo.fry_alive = 0;
    if (ufo.alive) StopChannel(ufo_chan);
    ufo.alive = 0;
    ufo.rel_tmr = static_cast<int>(250 + Rnd(0, 1000));
    shipshot_list->Clear();
    burger_list->Clear();
    shiptrail_list->Clear();
    shield_list->Clear();
    shipbits_list->Clear();
    explosion_list->Clear();
    hspace_list->Clear();
    particle_list->Clear();
    mine_list->Clear();
    rocket_list->Clear();
    smoke_list->Clear();
    points_list->Clear();
}

void flush_input() {
    FlushMouse();
    FlushKeys();
    wait_joy_release();
}

void wait_joy_release() {
    // No frame is drawn meanwhile; the short sleep keeps the wait from hogging a core.
    for (int b : {0, 1, 2, 6, 7}) {
        while (JoyDown(b, 0) || JoyHit(b, 0)) Delay(1);
    }
}

}  // namespace zestrons
