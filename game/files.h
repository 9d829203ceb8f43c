#pragma once

#include <string>

namespace zestrons {

// Reads the shared settings file "..\config\settings.cfg"; sets `timer_hz` from its fourth
// value. Returns the first value (0 when the file is absent).
int read_settings();

// The best score, `player.best`, is kept in "data\hiscore.dat" as one 32-bit little-endian
// integer; an installed game keeps it only in the user's data directory, and a copy whose
// "data" folder cannot be written keeps it there too.

// Sets `player.best` from the higher of the two files; 0 when neither can be read.
void load_best_score();
// Writes `player.best`. A higher score another copy of the game saved meanwhile is kept and
// becomes `player.best`.
void save_best_score();
// Sets `player.best` to 0 and writes that.
void reset_best_score();

// Where the best score is kept when the program's own "data" directory cannot be written:
// $XDG_DATA_HOME/zestrons/hiscore.dat, by default ~/.local/share/zestrons/hiscore.dat.
// Empty when neither variable gives a directory.
std::string user_hiscore_path();

}  // namespace zestrons
