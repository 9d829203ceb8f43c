#pragma once

#include <string>

namespace zestrons {

// Reads the shared settings file "..\config\settings.cfg"; sets `timer_hz` from its fourth
// value. Returns the first value (0 when the file is absent).
int read_settings();

// hiscore_file(0, 0) loads the best score, hiscore_file(1, 0) saves it; a non-zero `reset`
// sets it to 0 and saves. The file is one 32-bit little-endian integer.
int hiscore_file(int save, int reset);

// Where the best score is kept when the program's own "data" directory cannot be written:
// $XDG_DATA_HOME/zestrons/hiscore.dat, by default ~/.local/share/zestrons/hiscore.dat.
// Empty when neither variable gives a directory.
std::string user_hiscore_path();

}  // namespace zestrons
