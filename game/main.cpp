// The program: start-up, the logo, the frame loop and the exit.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "audio/AudioDriver.h"
#include "game/files.h"
#include "game/install.h"
#include "game/loop.h"
#include "game/resources.h"
#include "game/signals.h"
#include "graphics/Graphics.h"
#include "platform/Backend.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/Memory.h"
#include "platform/RuntimeError.h"
#include "platform/sdl/SdlBackend.h"

void RegisterEmbeddedFiles();

namespace {

const char* const kUsage =
    "usage: zestrons [--fullscreen | --windowed] [--version] [--help]\n"
    "  --fullscreen  play full screen (the default, or as last switched)\n"
    "  --windowed    play in a 1024 x 768 window instead of full screen\n"
    "  --version     show the version\n"
    "  --help        show this text\n"
    "F11 or Alt+Enter switches between full screen and a window while playing.\n";

}  // namespace

int main(int argc, char** argv) {
    zestrons::KeepLargeBlocksOffHeap();
    RegisterEmbeddedFiles();

    zestrons::GameOptions options;
    // Without --fullscreen or --windowed the game opens as the player last left it.
    options.mode_from_settings = true;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--windowed") == 0) {
            options.depth = 0;
            options.mode_from_settings = false;
        } else if (std::strcmp(argv[i], "--fullscreen") == 0) {
            options.depth = zestrons::GameOptions{}.depth;
            options.mode_from_settings = false;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("zestrons %s\n", ZESTRONS_VERSION);
            return 0;
        } else if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "zestrons: unknown option %s\n%s", argv[i], kUsage);
            return 2;
        }
    }

    zestrons::ChangeToExecutableDir(argv[0]);
    zestrons::enter_data_folder();
    // The pictures and sounds of the start-up are read while SDL starts and the display opens.
    zestrons::prefetch_startup_files();
    // Every way out of main waits for it: the loaders it uses are torn down with the statics.
    struct PrefetchDone {
        ~PrefetchDone() { zestrons::finish_prefetch(); }
    } prefetch_done;

    std::string error;
    // The desktop entry's name: window managers match the window to it (StartupWMClass).
    auto backend = zestrons::CreateSdlBackend(&error, "io.github.zestrons.Zestrons");
    if (!backend) {
        zestrons::Warn("no display: " + error);
        return 1;
    }
    zestrons::SetBackend(std::move(backend));
    // Every way out from here shuts the framework down in order: the display and the renderer,
    // the audio driver, then the back end both stand on. Images and sounds the game still
    // holds are freed later, with its globals, and touch neither.
    struct Shutdown {
        ~Shutdown() {
            zestrons::ShutdownGraphics();
            zestrons::ShutdownAudio();
            zestrons::SetBackend(nullptr);
        }
    } shutdown;
    options.watch_signals = true;

    try {
        if (!zestrons::game_open(options)) {
            zestrons::Warn("no display: cannot open a 1024 x 768 OpenGL display");
            return 1;
        }
        zestrons::start_behind_logo();
        if (zestrons::terminate_requested == 0) {
            zestrons::game_enter_loop();
            while (zestrons::game_frame()) {
            }
        }
        zestrons::game_shutdown();
        if (zestrons::GetBackend().DisplayLost()) {
            // The best score is saved. Tearing the window system's objects down over a dead
            // connection is not safe (its libraries are left in a broken state): end here.
            zestrons::Warn(
                "lost the connection to the display; the game has ended (best score saved)");
            std::fflush(nullptr);
            std::_Exit(1);
        }
    } catch (const std::exception& e) {
        zestrons::Warn(e.what());
        // Even a failed run keeps the best score reached.
        try {
            zestrons::save_best_score();
        } catch (const std::exception&) {
        }
        return 1;
    }

    int signo = zestrons::termination_signal();
    if (signo != 0) zestrons::die_by_signal(signo);
    return 0;
}
