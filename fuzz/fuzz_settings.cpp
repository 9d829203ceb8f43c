// The shared settings file as the game reads it before the display opens, and the frame
// timer it may ask for: any bytes leave the current directory as it was and a timer that is
// either running or refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzWorkDir.h"
#include "game/files.h"
#include "game/globals.h"
#include "platform/FileSystem.h"
#include "platform/Timer.h"

using namespace zestrons;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string& root = fuzzing::WorkRoot();
    fuzzing::WriteBytes(root + "/config/settings.cfg", data, size);
    const std::string before = CurrentDir();

    timer_hz = -777;
    const int first = read_settings();
    if (CurrentDir() != before) std::abort();
    // A whole value is taken as it stands; a file too short for it may read it as 0.
    const int32_t hz = fuzzing::PaddedInt(data, size, 12);
    if (size >= 16 ? timer_hz != hz : timer_hz != hz && timer_hz != 0) std::abort();
    if (size >= 4 ? first != fuzzing::PaddedInt(data, size, 0)
                  : first != 0 && first != fuzzing::PaddedInt(data, size, 0)) {
        std::abort();
    }

    if (timer_hz != 0) {
        auto timer = CreateTimer(static_cast<float>(timer_hz));
        if (timer) {
            if (timer_hz <= 0 || timer_hz > 1000) std::abort();
            StopTimer(timer);
        }
    }
    timer_hz = 0;
    return 0;
}
