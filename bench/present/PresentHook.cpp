// A library the benchmark scripts preload into the game (or into a floor program) to watch
// and steer what reaches the screen, without any change to the program itself. It stands in
// for SDL_GL_SwapWindow and SDL_UpdateWindowSurfaceRects, the calls that present a frame (the
// second where a software GL's frame is scaled on the CPU into the window's picture), and is
// configured only by the environment the scripts set:
//
//   ZESTRONS_BENCH_REPORT=file   where the findings go ("key value" lines, appended)
//   ZESTRONS_BENCH_FIRST_FRAME=1 end the process right after the first presented frame that
//                                shows anything (a frame with a pixel brighter than black):
//                                start-up time, measured up to the moment the swap returns,
//                                and the memory then (by mapping too with
//                                ZESTRONS_BENCH_MAPPINGS=1)
//   ZESTRONS_BENCH_SWAP_HZ=144   every swap blocks until the next blank of a display
//                                refreshing at that rate, like a real vertical sync
//   ZESTRONS_BENCH_PLAY=seconds  play blind: keyboard input is put into SDL's queue once per
//                                frame (left control to leave the logo, start games and fire,
//                                arrows to steer and thrust, left alt to trigger); after the
//                                given seconds of play the window is asked to close
//   ZESTRONS_BENCH_TITLE=1       with ZESTRONS_BENCH_PLAY: only leave the logo (one tap of left
//                                control), then stay on the title screen for the timed window
//   ZESTRONS_BENCH_SEED=n        the player's random choices
//   ZESTRONS_BENCH_INTERVALS=1   keep the play window's frame intervals for their percentiles
//
// Timestamps are CLOCK_MONOTONIC nanoseconds, comparable between processes. The report gets
// "first_frame_ns"; at the end of play "frames", "seconds" and "fps" of the play window, with
// "median_ms", "p99_ms" and "max_ms" of its frame intervals when kept, and "steady_fps", the
// rate over the intervals of at most 25 ms (those the machine did not hold up), and
// "cpu_percent" and "cpu_ms_per_frame", the CPU time of the whole process (every thread) per
// second of the play window in percent of one core and per frame presented in it; then
// "peak_rss_kb" (VmHWM) and the resident memory by mapping at that moment ("rss_kb <kB>
// <mapping>").
#include <GL/gl.h>
#include <SDL.h>
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/common/Measure.h"

namespace {

using SwapFn = void (*)(SDL_Window*);
using UpdateRectsFn = int (*)(SDL_Window*, const SDL_Rect*, int);

int64_t NowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

void SleepUntil(int64_t ns) {
    timespec t{};
    t.tv_sec = static_cast<time_t>(ns / 1000000000);
    t.tv_nsec = static_cast<long>(ns % 1000000000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) != 0) {
    }
}

const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// Appends lines to the report file; nothing when no report is asked for.
void Report(const std::string& text) {
    const char* path = Env("ZESTRONS_BENCH_REPORT");
    if (!path) return;
    if (FILE* f = std::fopen(path, "a")) {
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
}

// True when the frame about to be presented shows anything: a few pixels spread over the
// bound read buffer (the program's offscreen frame, or the window's back buffer) are read.
bool FrameShowsSomething() {
    GLint view[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, view);
    if (view[2] <= 0 || view[3] <= 0) return false;
    for (int j = 1; j < 12; ++j) {
        for (int i = 1; i < 16; ++i) {
            unsigned char rgba[4] = {0, 0, 0, 0};
            glReadPixels(view[0] + view[2] * i / 16, view[1] + view[3] * j / 12, 1, 1, GL_RGBA,
                         GL_UNSIGNED_BYTE, rgba);
            if (rgba[0] + rgba[1] + rgba[2] > 24) return true;
        }
    }
    return false;
}

void ReportMemory(bool byMapping);

// The blind player: a small fixed generator, so a seed gives the same key presses.
class Player {
  public:
    Player(uint32_t seed, bool titleOnly) : _state(seed ? seed : 1), _titleOnly(titleOnly) {}

    // Input for the frame about to start; `frame` counts presented frames from the first.
    void Frame(SDL_Window* window, long frame) {
        _window = SDL_GetWindowID(window);
        if (_titleOnly) {
            if (frame == 0) Key(SDL_SCANCODE_LCTRL, true);
            if (frame == 2) Key(SDL_SCANCODE_LCTRL, false);
            return;
        }
        // Left control: leaves the logo and the title, fires; a tap every 4 frames.
        if (frame % 4 == 0) Key(SDL_SCANCODE_LCTRL, true);
        if (frame % 4 == 2) Key(SDL_SCANCODE_LCTRL, false);
        // Steering and thrust change every half second or so.
        if (frame % 30 == 0) {
            const uint32_t r = Next();
            const int turn = static_cast<int>(r % 3);  // left, right, straight
            Hold(SDL_SCANCODE_LEFT, turn == 0);
            Hold(SDL_SCANCODE_RIGHT, turn == 1);
            Hold(SDL_SCANCODE_UP, (r >> 8) % 5 < 2);
        }
        // The trigger weapon about every five seconds.
        if (frame % 300 == 150) Key(SDL_SCANCODE_LALT, true);
        if (frame % 300 == 152) Key(SDL_SCANCODE_LALT, false);
    }

  private:
    uint32_t Next() {
        _state = _state * 1664525u + 1013904223u;
        return _state >> 8;
    }
    void Hold(SDL_Scancode code, bool down) {
        bool& held = _held[code];
        if (held != down) Key(code, down);
        held = down;
    }
    void Key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = _window;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = SDL_GetKeyFromScancode(code);
        SDL_PushEvent(&e);
    }

    uint32_t _state;
    bool _titleOnly;
    Uint32 _window = 0;
    std::map<int, bool> _held;
};

struct Hook {
    SwapFn real = nullptr;
    UpdateRectsFn realUpdate = nullptr;
    bool firstFrameOnly = false;
    bool firstSeen = false;
    int64_t period = 0;  // ns per simulated vertical blank; 0 for none
    int64_t origin = 0;
    double playSeconds = 0;
    std::unique_ptr<Player> player;
    long swaps = 0;
    long firstFrame = -1;   // swap number of the first frame showing anything
    int64_t playStart = 0;  // when the play window began (0: not yet)
    double playCpuMs = 0;   // the process's CPU time then
    int64_t lastFlip = 0;
    long playFrames = 0;
    bool keepIntervals = false;
    std::vector<double> intervals;  // ms between the play window's swaps, when asked
    bool quitSent = false;

    Hook() {
        real = reinterpret_cast<SwapFn>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
        realUpdate =
            reinterpret_cast<UpdateRectsFn>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects"));
        firstFrameOnly = Env("ZESTRONS_BENCH_FIRST_FRAME") != nullptr;
        if (const char* hz = Env("ZESTRONS_BENCH_SWAP_HZ")) {
            const double rate = std::atof(hz);
            if (rate > 0) period = static_cast<int64_t>(1e9 / rate);
        }
        if (const char* play = Env("ZESTRONS_BENCH_PLAY")) playSeconds = std::atof(play);
        keepIntervals = Env("ZESTRONS_BENCH_INTERVALS") != nullptr;
        // Reserved up front, so that keeping them does not grow the heap during play.
        if (keepIntervals) intervals.reserve(static_cast<size_t>(playSeconds * 250) + 16);
        if (playSeconds > 0) {
            const char* seed = Env("ZESTRONS_BENCH_SEED");
            player = std::make_unique<Player>(seed ? std::strtoul(seed, nullptr, 10) : 1,
                                              Env("ZESTRONS_BENCH_TITLE") != nullptr);
        }
        origin = NowNs();
    }

    // One frame presented by `show`.
    template <class Show>
    void Present(SDL_Window* window, Show show) {
        const bool watch = !firstSeen;
        const bool shows = watch && FrameShowsSomething();
        show();
        if (period > 0) {
            const int64_t since = NowNs() - origin;
            SleepUntil(origin + (since / period + 1) * period);
        }
        const int64_t now = NowNs();
        ++swaps;
        if (shows) {
            firstSeen = true;
            firstFrame = swaps;
            Report("first_frame_ns " + std::to_string(now) + "\nswaps_before " +
                   std::to_string(swaps - 1) + "\n");
            if (firstFrameOnly) {
                ReportMemory(Env("ZESTRONS_BENCH_MAPPINGS") != nullptr);
                _exit(0);
            }
        }
        if (!player || firstFrame < 0) return;
        const long frame = swaps - firstFrame;
        // The logo and the title take a few left-control taps; play is timed from 2 s on.
        if (frame == 120) {
            playStart = lastFlip = now;
            playCpuMs = zestrons::bench::ProcessCpuMs();
        }
        if (playStart > 0 && !quitSent) {
            if (now != playStart) {
                ++playFrames;
                if (keepIntervals && intervals.size() < intervals.capacity())
                    intervals.push_back(static_cast<double>(now - lastFlip) / 1e6);
            }
            lastFlip = now;
            if (now - playStart >= static_cast<int64_t>(playSeconds * 1e9)) {
                Finish(now);
                SDL_Event e{};
                e.type = SDL_QUIT;
                SDL_PushEvent(&e);
                quitSent = true;
            }
        }
        if (!quitSent) player->Frame(window, frame);
    }

    void Finish(int64_t now);
};

Hook& TheHook() {
    static Hook hook;
    return hook;
}

// The peak resident memory of the whole process so far and, when asked, the resident memory
// by mapping now.
void ReportMemory(bool byMapping) {
    std::ifstream status("/proc/self/status");
    std::string line;
    std::ostringstream out;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) != 0) continue;
        const long kb = std::atol(line.c_str() + 6);
        out << "peak_rss_kb " << kb << "\npeak_rss_mb " << static_cast<double>(kb) / 1024 << "\n";
    }
    if (!byMapping) {
        Report(out.str());
        return;
    }
    std::ifstream smaps("/proc/self/smaps");
    std::map<std::string, long> byName;
    std::string name;
    while (std::getline(smaps, line)) {
        if (line.empty()) continue;
        if (std::isdigit(static_cast<unsigned char>(line[0])) ||
            (line[0] >= 'a' && line[0] <= 'f' && line.find('-') < 16)) {
            // "start-end perms offset dev inode [path]"
            std::istringstream fields(line);
            std::string range, perms, offset, dev, inode;
            fields >> range >> perms >> offset >> dev >> inode;
            std::getline(fields, name);
            const size_t start = name.find_first_not_of(' ');
            name = start == std::string::npos ? "[anonymous]" : name.substr(start);
        } else if (line.rfind("Rss:", 0) == 0) {
            byName[name] += std::atol(line.c_str() + 4);
        }
    }
    for (const auto& [mapping, kb] : byName) {
        if (kb > 0) out << "rss_kb " << kb << " " << mapping << "\n";
    }
    Report(out.str());
}

void Hook::Finish(int64_t now) {
    std::ostringstream out;
    const double seconds = static_cast<double>(now - playStart) / 1e9;
    const double cpuMs = zestrons::bench::ProcessCpuMs() - playCpuMs;
    out << "frames " << playFrames << "\nseconds " << seconds << "\nfps "
        << static_cast<double>(playFrames) / seconds << "\ncpu_percent " << cpuMs / seconds / 10
        << "\ncpu_ms_per_frame " << (playFrames > 0 ? cpuMs / static_cast<double>(playFrames) : 0)
        << "\n";
    if (!intervals.empty()) {
        using namespace zestrons::bench;
        out << "median_ms " << Median(intervals) << "\np99_ms " << Percentile(intervals, 0.99)
            << "\nmax_ms " << Percentile(intervals, 1) << "\n";
        const double steady = SteadyRate(intervals);
        if (steady > 0) out << "steady_fps " << steady << "\n";
    }
    Report(out.str());
    ReportMemory(true);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void SDL_GL_SwapWindow(SDL_Window* window) {
    Hook& hook = TheHook();
    hook.Present(window, [&] {
        if (hook.real) hook.real(window);
    });
}

extern "C" __attribute__((visibility("default"))) int SDL_UpdateWindowSurfaceRects(
    SDL_Window* window, const SDL_Rect* rects, int count) {
    Hook& hook = TheHook();
    int result = -1;
    hook.Present(window, [&] {
        if (hook.realUpdate) result = hook.realUpdate(window, rects, count);
    });
    return result;
}
