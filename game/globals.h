#pragma once

#include <memory>

#include "game/autopow.h"
#include "game/burger.h"
#include "game/explosion.h"
#include "game/hspace.h"
#include "game/mine.h"
#include "game/particle.h"
#include "game/player.h"
#include "game/points.h"
#include "game/powerup.h"
#include "game/rocket.h"
#include "game/shield.h"
#include "game/shipbits.h"
#include "game/shipshot.h"
#include "game/shiptrail.h"
#include "game/smoke.h"
#include "game/trigpow.h"
#include "game/ufo.h"
#include "platform/List.h"

namespace zestrons {

class TImage;
class TPixmap;
class TImageFont;
class TSound;
class TChannel;
class TTimer;

// The single objects, created at start-up and re-armed by their Create.
extern player_tag player;
extern autopow_tag autopow;
extern trigpow_tag trigpow;
extern powerup_tag powerup;
extern ufo_tag ufo;

// One list per object kind; each object removes itself from its list when it dies.
extern std::shared_ptr<TList<shipshot_tag>> shipshot_list;
extern std::shared_ptr<TList<burger_tag>> burger_list;
extern std::shared_ptr<TList<shiptrail_tag>> shiptrail_list;
extern std::shared_ptr<TList<particle_tag>> particle_list;
extern std::shared_ptr<TList<shield_tag>> shield_list;
extern std::shared_ptr<TList<hspace_tag>> hspace_list;
extern std::shared_ptr<TList<mine_tag>> mine_list;
extern std::shared_ptr<TList<rocket_tag>> rocket_list;
extern std::shared_ptr<TList<explosion_tag>> explosion_list;
extern std::shared_ptr<TList<smoke_tag>> smoke_list;
extern std::shared_ptr<TList<shipbits_tag>> shipbits_list;
extern std::shared_ptr<TList<points_tag>> points_list;

// Game state flags and values.
extern int in_menu;
extern int paused;
extern int quit_requested;
extern int game_over;
extern int warping;
extern int bonus_shown;
extern float message_alpha;
extern int best_announced;
extern float bg_rotation;
extern float bg_spin;
extern int music_track;
extern float music_volume;
extern float sfx_volume;
extern int sfx_level;
extern int music_level;
extern int timer_hz;
extern std::shared_ptr<TTimer> frame_timer;
extern std::shared_ptr<TChannel> ufo_chan;
extern std::shared_ptr<TChannel> music_chan;

// Pictures: the sprites cut from the sheet, the background, the logo, the pause snapshot.
extern std::shared_ptr<TPixmap> sheet_pixmap;
extern std::shared_ptr<TImage> title_img;
extern std::shared_ptr<TImage> ship_img;
extern std::shared_ptr<TImage> shot_img;
extern std::shared_ptr<TImage> icons_img;
extern std::shared_ptr<TImage> burger_img;
extern std::shared_ptr<TImage> spark_img;
extern std::shared_ptr<TImage> flame_img;
extern std::shared_ptr<TImage> ring_img;
extern std::shared_ptr<TImage> explosion_img;
extern std::shared_ptr<TImage> gameover_img;
extern std::shared_ptr<TImage> ufo_img;
extern std::shared_ptr<TImage> fry_img;
extern std::shared_ptr<TImage> bg_img;
extern std::shared_ptr<TImage> logo_img;
extern std::shared_ptr<TImage> snapshot_img;
extern std::shared_ptr<TImageFont> game_font;

// Sound effects.
extern std::shared_ptr<TSound> thrust_snd;
extern std::shared_ptr<TSound> burghit_snd;
extern std::shared_ptr<TSound> newlvl_snd;
extern std::shared_ptr<TSound> smartbomb_snd;
extern std::shared_ptr<TSound> hyperspc_snd;
extern std::shared_ptr<TSound> death_snd;
extern std::shared_ptr<TSound> shootmine_snd;
extern std::shared_ptr<TSound> shootrocket_snd;
extern std::shared_ptr<TSound> armageddon_snd;
extern std::shared_ptr<TSound> hscore_snd;
extern std::shared_ptr<TSound> shield_snd;
extern std::shared_ptr<TSound> ufoloop_snd;
extern std::shared_ptr<TSound> shoot_snd;
extern std::shared_ptr<TSound> powerup_snd;

// Makes the single objects and the twelve empty lists, in the start-up order.
void create_objects();
// Puts every global of the game back to its start-of-run value (objects, lists, flags,
// menu settings); pictures, font and sounds are dropped too.
void reset_game_state();

}  // namespace zestrons
