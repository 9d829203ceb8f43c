/*
 * Defines the game's shared state: the single ship, power-up and UFO objects, one list per kind of
 * moving object, the flags and settings that steer the frame loop and menu, and the handles of
 * pictures, font and sounds. create_objects gives fresh objects and empty lists; reset_game_state
 * calls it, then sets every flag and setting back to the values these definitions start with and
 * drops every picture, font and sound handle, so the program can start over as if newly run.
 */
#include "game/globals.h"

#include "audio/Channel.h"
#include "audio/Sound.h"
#include "graphics/Image.h"
#include "graphics/ImageFont.h"
#include "graphics/Pixmap.h"
#include "platform/Timer.h"

namespace zestrons {

player_tag player;
autopow_tag autopow;
trigpow_tag trigpow;
powerup_tag powerup;
ufo_tag ufo;

// The lists stay null until create_objects runs; any code that walks them must come after it.
std::shared_ptr<TList<shipshot_tag>> shipshot_list;
std::shared_ptr<TList<burger_tag>> burger_list;
std::shared_ptr<TList<shiptrail_tag>> shiptrail_list;
std::shared_ptr<TList<particle_tag>> particle_list;
std::shared_ptr<TList<shield_tag>> shield_list;
std::shared_ptr<TList<hspace_tag>> hspace_list;
std::shared_ptr<TList<mine_tag>> mine_list;
std::shared_ptr<TList<rocket_tag>> rocket_list;
std::shared_ptr<TList<explosion_tag>> explosion_list;
std::shared_ptr<TList<smoke_tag>> smoke_list;
std::shared_ptr<TList<shipbits_tag>> shipbits_list;
std::shared_ptr<TList<points_tag>> points_list;

// The program starts at the title menu, not paused and not quitting.
int in_menu = 1;
int paused = 0;
int quit_requested = 0;
int game_over = 0;
int warping = 0;
int bonus_shown = 0;
float message_alpha = 0;
int best_announced = 0;
float bg_rotation = 0;
// level_complete raises this by 0.2 per level up to 10; new_game sets 0.3 again.
float bg_spin = 0.3f;
// Track 0 means a random game track each level; 2 plays the second game track.
int music_track = 2;
float music_volume = 1.0f;
float sfx_volume = 1.0f;
int sfx_level = 10;
int music_level = 10;
// Stays 0 until read_settings takes it from the settings file.
int timer_hz = 0;
std::shared_ptr<TTimer> frame_timer;
std::shared_ptr<TChannel> ufo_chan;
std::shared_ptr<TChannel> music_chan;

std::shared_ptr<TPixmap> sheet_pixmap;
std::shared_ptr<TImage> title_img;
std::shared_ptr<TImage> ship_img;
std::shared_ptr<TImage> shot_img;
std::shared_ptr<TImage> icons_img;
std::shared_ptr<TImage> burger_img;
std::shared_ptr<TImage> spark_img;
std::shared_ptr<TImage> flame_img;
std::shared_ptr<TImage> ring_img;
std::shared_ptr<TImage> explosion_img;
std::shared_ptr<TImage> gameover_img;
std::shared_ptr<TImage> ufo_img;
std::shared_ptr<TImage> fry_img;
std::shared_ptr<TImage> bg_img;
std::shared_ptr<TImage> logo_img;
std::shared_ptr<TImage> snapshot_img;
std::shared_ptr<TImageFont> game_font;

std::shared_ptr<TSound> thrust_snd;
std::shared_ptr<TSound> burghit_snd;
std::shared_ptr<TSound> newlvl_snd;
std::shared_ptr<TSound> smartbomb_snd;
std::shared_ptr<TSound> hyperspc_snd;
std::shared_ptr<TSound> death_snd;
std::shared_ptr<TSound> shootmine_snd;
std::shared_ptr<TSound> shootrocket_snd;
std::shared_ptr<TSound> armageddon_snd;
std::shared_ptr<TSound> hscore_snd;
std::shared_ptr<TSound> shield_snd;
std::shared_ptr<TSound> ufoloop_snd;
std::shared_ptr<TSound> shoot_snd;
std::shared_ptr<TSound> powerup_snd;

void create_objects() {
    // Value-initialised copies put every field of the single objects back to its default.
    player = player_tag{};
    autopow = autopow_tag{};
    trigpow = trigpow_tag{};
    powerup = powerup_tag{};
    ufo = ufo_tag{};
    // A new empty list replaces each old one, so objects of a finished run appear in no list.
    shipshot_list = std::make_shared<TList<shipshot_tag>>();
    burger_list = std::make_shared<TList<burger_tag>>();
    shiptrail_list = std::make_shared<TList<shiptrail_tag>>();
    particle_list = std::make_shared<TList<particle_tag>>();
    shield_list = std::make_shared<TList<shield_tag>>();
    hspace_list = std::make_shared<TList<hspace_tag>>();
    mine_list = std::make_shared<TList<mine_tag>>();
    rocket_list = std::make_shared<TList<rocket_tag>>();
    explosion_list = std::make_shared<TList<explosion_tag>>();
    smoke_list = std::make_shared<TList<smoke_tag>>();
    shipbits_list = std::make_shared<TList<shipbits_tag>>();
    points_list = std::make_shared<TList<points_tag>>();
}

void reset_game_state() {
    // Objects first, then the flags and settings, which take the same values as their definitions
    // above.
    create_objects();
    in_menu = 1;
    paused = 0;
    quit_requested = 0;
    game_over = 0;
    warping = 0;
    bonus_shown = 0;
    message_alpha = 0;
    best_announced = 0;
    bg_rotation = 0;
    bg_spin = 0.3f;
    music_track = 2;
    music_volume = 1.0f;
    sfx_volume = 1.0f;
    sfx_level = 10;
    music_level = 10;
    timer_hz = 0;
    // With these handles null, the timer, channels, pictures, font and sounds must be made again
    // before use.
    frame_timer = nullptr;
    ufo_chan = nullptr;
    music_chan = nullptr;

    sheet_pixmap = nullptr;
    for (auto* img : {&title_img, &ship_img, &shot_img, &icons_img, &burger_img, &spark_img,
                      &flame_img, &ring_img, &explosion_img, &gameover_img, &ufo_img, &fry_img,
                      &bg_img, &logo_img, &snapshot_img}) {
        *img = nullptr;
    }
    game_font = nullptr;
    for (auto* snd : {&thrust_snd, &burghit_snd, &newlvl_snd, &smartbomb_snd, &hyperspc_snd,
                      &death_snd, &shootmine_snd, &shootrocket_snd, &armageddon_snd, &hscore_snd,
                      &shield_snd, &ufoloop_snd, &shoot_snd, &powerup_snd}) {
        *snd = nullptr;
    }
}

}  // namespace zestrons
