// The game's own frames on the recording driver, headless: a bot plays a long game with a fixed
// seed, every frame is timed (update, collision and the draw calls, as GameHarness::Step runs
// them; mixing happens on another thread in the program and is left out here, the audio driver
// being "Null"), and the same game is played several times so that every frame gets the median
// of its times. It reports the heaviest frame, and writes the draw calls of the heaviest minute
// of play to a file that replay_bench draws with the real renderers.
//
//   play_bench [--frames N] [--runs R] [--record FILE] [--window FRAMES] [--seed S]
//
// Prints "key value" lines (frame times in milliseconds).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/common/Measure.h"
#include "bench/play/Recording.h"
#include "game/globals.h"
#include "game/harness.h"
#include "graphics/Pixmap.h"
#include "graphics/RecordingDraw2DDriver.h"
#include "platform/Keys.h"

using namespace zestrons;
using Clock = std::chrono::steady_clock;

namespace {

int CountObjects() {
    return shipshot_list->Count() + burger_list->Count() + shiptrail_list->Count() +
           particle_list->Count() + shield_list->Count() + hspace_list->Count() +
           mine_list->Count() + rocket_list->Count() + explosion_list->Count() +
           smoke_list->Count() + shipbits_list->Count() + points_list->Count();
}

// Plays to clear levels: turns the ship toward the nearest burger and fires as fast as the
// game allows, thrusts now and then, sets off the trigger weapon when the field is crowded,
// and starts a new game from the title. Input is scripted one frame ahead.
class Bot {
  public:
    explicit Bot(GameHarness& h) : _h(h) {}

    void Step() {
        const int tick = _h.Tick();
        if (in_menu || paused) {
            Release();
            if (tick % 20 == 0) _h.TapKey(KEY_LCONTROL);
            return;
        }
        if (tick % 2 == 0) _h.TapKey(KEY_LCONTROL);
        int turn = 0;
        float best = 1e30f;
        for (auto b : *burger_list) {
            const float dx = b->x - player.x, dy = b->y - player.y;
            const float d = dx * dx + dy * dy;
            if (d >= best) continue;
            best = d;
            // Degrees clockwise from up, as the game measures its angles.
            float want = std::atan2(dx, -dy) * 180.0f / 3.14159265f;
            float diff = std::fmod(want - player.rotation + 720.0f, 360.0f);
            turn = diff < 4 || diff > 356 ? 0 : (diff < 180 ? 1 : -1);
        }
        Hold(KEY_LEFT, _left, turn < 0);
        Hold(KEY_RIGHT, _right, turn > 0);
        Hold(KEY_UP, _thrust, tick % 240 < 20);
        if (burger_list->Count() > 12 && tick % 90 == 0) _h.TapKey(KEY_LALT);
    }

  private:
    void Hold(int key, bool& held, bool down) {
        if (held == down) return;
        held = down;
        if (down) {
            _h.KeyDown(key);
        } else {
            _h.KeyUp(key);
        }
    }
    void Release() {
        Hold(KEY_LEFT, _left, false);
        Hold(KEY_RIGHT, _right, false);
        Hold(KEY_UP, _thrust, false);
    }

    GameHarness& _h;
    bool _left = false, _right = false, _thrust = false;
};

struct Frame {
    int draws = 0;    // image, rectangle and text draws
    int objects = 0;  // game objects alive after the frame
};

GameHarness::Options HarnessOptions(int seed, bool records) {
    GameHarness::Options o;
    o.seed = seed;
    o.audio_driver = "Null";
    o.data_dir = GameHarness::DefaultDataDir();
    o.keep_records = records;
    return o;
}

// Plays `frames` frames; `each` is called after every frame with its index and time.
template <class F>
bool Play(int seed, int frames, bool records, F&& each) {
    GameHarness h(HarnessOptions(seed, records));
    if (!h.Start()) return false;
    Bot bot(h);
    for (int i = 0; i < frames; ++i) {
        bot.Step();
        const auto t0 = Clock::now();
        const bool running = h.Step();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        each(i, ms, h);
        if (!running) return false;
    }
    h.Finish();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 10 * 60 * 60;
    int runs = 5;
    int window = 60 * 60;
    int seed = 4242;
    std::string record;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--frames") frames = std::max(1, std::atoi(argv[i + 1]));
        if (option == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
        if (option == "--window") window = std::max(1, std::atoi(argv[i + 1]));
        if (option == "--seed") seed = std::atoi(argv[i + 1]);
        if (option == "--record") record = argv[i + 1];
    }
    window = std::min(window, frames);

    // The game's shape: draws and objects of every frame (the same in every run).
    std::vector<Frame> shape(static_cast<size_t>(frames));
    std::vector<std::vector<double>> times(static_cast<size_t>(frames));
    for (int run = 0; run < runs; ++run) {
        const bool ok = Play(seed, frames, true, [&](int i, double ms, GameHarness& h) {
            auto& d = h.Driver();
            Frame f;
            f.draws = d.Count(DrawKind::Image) + d.Count(DrawKind::Rect);
            f.objects = CountObjects();
            d.Clear();
            if (run == 0) {
                shape[static_cast<size_t>(i)] = f;
            } else if (shape[static_cast<size_t>(i)].draws != f.draws) {
                std::fprintf(stderr, "play_bench: frame %d differs between runs\n", i);
                std::exit(1);
            }
            times[static_cast<size_t>(i)].push_back(ms);
        });
        if (!ok) {
            std::fprintf(stderr, "play_bench: the game ended or could not start\n");
            return 1;
        }
    }

    std::vector<double> medians(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        medians[static_cast<size_t>(i)] = bench::Median(times[size_t(i)]);
    // The heaviest frame: the one with the most game objects (its draws break ties), and the
    // slowest frame by median time, which a busy machine can move around.
    int heaviest = 0, slowest = 0;
    for (int i = 1; i < frames; ++i) {
        const Frame& f = shape[size_t(i)];
        const Frame& h = shape[size_t(heaviest)];
        if (f.objects > h.objects || (f.objects == h.objects && f.draws > h.draws)) heaviest = i;
        if (medians[size_t(i)] > medians[size_t(slowest)]) slowest = i;
    }
    std::vector<double> sorted = medians;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double m : medians) sum += m;
    std::printf("update_frames %d\nupdate_runs %d\n", frames, runs);
    std::printf("update_heaviest_frame %d\nupdate_heaviest_objects %d\nupdate_heaviest_draws %d\n",
                heaviest, shape[size_t(heaviest)].objects, shape[size_t(heaviest)].draws);
    std::printf("update_heaviest_ms %.4f\n", medians[size_t(heaviest)]);
    std::printf("update_slowest_ms %.4f\nupdate_slowest_frame %d\n", medians[size_t(slowest)],
                slowest);
    std::printf("update_p99_ms %.4f\nupdate_mean_ms %.4f\n",
                sorted[std::min(sorted.size() - 1, size_t(0.99 * double(sorted.size())))],
                sum / frames);

    // The heaviest minute: the window with the most draws.
    long draws = 0, bestDraws = -1;
    int start = 0;
    for (int i = 0; i < frames; ++i) {
        draws += shape[size_t(i)].draws;
        if (i >= window) draws -= shape[size_t(i - window)].draws;
        if (i >= window - 1 && draws > bestDraws) {
            bestDraws = draws;
            start = i - window + 1;
        }
    }
    std::printf("minute_start_frame %d\nminute_draws_per_frame %.1f\n", start,
                double(bestDraws) / window);
    if (record.empty()) return 0;

    RecordingWriter writer;
    const bool ok = Play(seed, start + window, true, [&](int i, double, GameHarness& h) {
        if (i >= start) writer.AddFrame(h.Driver().LastFrame());
    });
    if (!ok || !writer.Save(record)) {
        std::fprintf(stderr, "play_bench: cannot write %s\n", record.c_str());
        return 1;
    }
    std::printf("recorded_frames %d\nrecorded_images %d\n", writer.Frames(), writer.Images());
    return 0;
}
