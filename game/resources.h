#pragma once

#include <memory>
#include <string>

namespace zestrons {

class TSound;
class TImage;

// The registered names of the four files built into the program.
extern const char* const font_file;
extern const char* const logo_file;
extern const char* const background_file;
extern const char* const sheet_file;

// Starts reading the files of the start-up on a thread of its own: the background and the
// logo are decoded while the program starts SDL and opens the display; the sprite sheet, the
// effect sounds and the title music follow once prefetch_the_rest is called. The first load
// of each then takes the result instead of reading the file again. Call it once, in the
// working directory of the game.
void prefetch_startup_files();
// Lets the read-ahead go on to the sprite sheet and the sounds: called once the first logo
// frame is up, and by the first load of any of them (load_resources, load_sound), so that no
// load waits for a file that is held back.
void prefetch_the_rest();
// Lets the read-ahead finish and waits for it, so no load runs while the program tears down.
void finish_prefetch();

// Creates the twelve empty sprite images, mid-handled, in the cut table's order.
void create_sheet_images();
// Cuts the sprite sheet into them, loads the font, the background (unless load_background
// has) and the effect sounds.
void load_resources();
// Loads the background picture, mid-handled.
void load_background();

// LoadSound that names a file it cannot load on stderr, once per file.
std::shared_ptr<TSound> load_sound(const std::string& path, int flags);
// LoadImage of an embedded file that names it on stderr, once, when it cannot be loaded.
std::shared_ptr<TImage> load_embedded_image(const std::string& name);

}  // namespace zestrons
