// The best-score file as the game reads it at start and writes it at exit: any bytes in
// "data\hiscore.dat" (and in the user's copy) give a best score of at least 0 that survives
// a save and a reload.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzWorkDir.h"
#include "game/files.h"
#include "game/globals.h"

using namespace zestrons;

// Input: one byte splitting the rest between the program's file and the user's file (255:
// no user file), then the bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    const std::string& root = fuzzing::WorkRoot();
    const size_t split = data[0] == 255 ? size - 1 : std::min<size_t>(data[0], size - 1);
    const uint8_t* own = data + 1;
    const uint8_t* user = own + split;
    const size_t userSize = size - 1 - split;
    fuzzing::WriteBytes(root + "/game/data/hiscore.dat", own, split);
    std::remove((root + "/user/zestrons/hiscore.dat").c_str());
    if (data[0] != 255) {
        mkdir((root + "/user/zestrons").c_str(), 0755);
        fuzzing::WriteBytes(root + "/user/zestrons/hiscore.dat", user, userSize);
    }

    player.best = -12345;
    load_best_score();
    const int loaded = player.best;
    if (loaded < 0) std::abort();
    // A whole four-byte file holding a positive score gives at least that score.
    const int32_t own_value = fuzzing::PaddedInt(own, split, 0);
    if (split == 4 && own_value > 0 && loaded < own_value) std::abort();

    save_best_score();
    player.best = -1;
    load_best_score();
    if (player.best != loaded) std::abort();
    return 0;
}
