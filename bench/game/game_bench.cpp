// The heaviest frame the game makes, on the recording 2D driver, for a scripted minute of play
// (3600 frames; ZESTRONS_GAME_BENCH_FRAMES sets fewer for a profiler). Every frame starts from the
// same kind of scene, rebuilt before it from the frame's number (outside the timing): level 8 with
// its big burgers and their parts drifting over the whole field, 600 sparks, an armageddon spin
// firing with its shots around the ship, three rockets, eight mines, the UFO with its fry, and the
// smart bomb's blast ring growing from the ship (its scale cycles through the blast's 98 frames, so
// the ring sweeps every burger). The frame itself then runs as the game runs it
// (GameHarness::Step): every update, every collision test, the hits they find with their sparks and
// scores, and every draw call (recorded, not rendered). Mixing runs on another thread in the
// program and is left out (the "Null" audio driver).
//
// Scenes: "level8" is the eight big burgers with one of them broken up (8 big, 3 medium,
// 5 small); "level8_ring_at_ship" the same with the blast ring kept small at the ship (the
// ring's sweep over the burgers is the dearest part of the pixel tests); "whole_level" all of a
// level's burgers at once (8 big, 24 medium, 40 small), more than the game can ever show. Counters:
// median_ms, p99_ms and worst_ms of the frames' CPU time, and the burgers and objects of the scene.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "game/flow.h"
#include "game/globals.h"
#include "game/harness.h"
#include "game/loop.h"
#include "graphics/RecordingDraw2DDriver.h"
#include "platform/Math.h"

using namespace zestrons;

namespace {

double ThreadCpuMs() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

int CountObjects() {
    return shipshot_list->Count() + burger_list->Count() + shiptrail_list->Count() +
           particle_list->Count() + shield_list->Count() + hspace_list->Count() +
           mine_list->Count() + rocket_list->Count() + explosion_list->Count() +
           smoke_list->Count() + shipbits_list->Count() + points_list->Count();
}

// A burger of `size` at a place that moves with the frame, spread over the field.
void PlaceBurger(int size, int index, int count, int frame) {
    burger_tag::Create(0, 0, size, 1);
    auto b = burger_list->ToArray().back();
    float t = static_cast<float>(index) / static_cast<float>(count);
    b->x = std::fmod(60 + t * 1024 * 3.7f + frame * 1.5f, 1100.0f) - 40;
    b->y = std::fmod(50 + t * 768 * 2.3f + frame * 0.8f, 820.0f) - 30;
    b->rotation = frame * 0.5f + index * 20.0f;
}

void BuildScene(int frame, int big, int medium, int small, bool sweep) {
    clear_objects();
    player.flash_on = 1;  // untouchable, so the ship block runs in every frame
    player.death_tmr = 0;
    player.hspace_ctr = 0;
    player.lives = 3;
    player.x = 512 + 200 * Sin(frame * 0.5f);
    player.y = 384 + 150 * Cos(frame * 0.3f);
    warping = 0;
    game_over = 0;
    int n = big + medium + small;
    for (int i = 0; i < n; i++) PlaceBurger(i < big ? 1 : i < big + medium ? 2 : 3, i, n, frame);
    for (int i = 0; i < 6; i++) {
        particle_tag::Create(100.0f + i * 160, 200.0f + (frame % 300), 100);
    }
    // The spin has fired one shot a frame for its last 64 frames.
    float rot = static_cast<float>(frame * 15 % 360);
    for (int i = 0; i < 64; i++) shipshot_tag::Create(player.x, player.y, rot - 15.0f * i);
    int i = 0;
    for (auto s : *shipshot_list) {
        s->x += 8 * i * Sin(s->direction);
        s->y -= 8 * i * Cos(s->direction);
        s->scale = 2.0f - 0.03f * i;
        i++;
    }
    trigpow.aspin_ctr = 1 + frame % 72;
    player.rotation = rot;
    rocket_tag::Create(player.x, player.y, frame * 7.0f);
    for (int m = 0; m < 8; m++) {
        mine_tag::Create(player.x + 60 * Sin(m * 45.0f), player.y - 60 * Cos(m * 45.0f), m * 45.0f);
    }
    ufo.alive = 1;
    ufo.scale = 0.6f;
    ufo.x = static_cast<float>(frame * 2 % 1100 - 40);
    ufo.y = 300;
    ufo.direction = 90;
    ufo.fry_alive = 1;
    ufo.fry_x = ufo.x + 100;
    ufo.fry_y = 330;
    ufo.fry_dir = 100;
    ufo.fry_scale = 0.6f;
    trigpow.sb_scale = sweep ? 0.2f + 0.1f * static_cast<float>(frame % 98) : 0.2f;
    trigpow.sb_alpha = 1.0f;
    trigpow.sb_x = player.x;
    trigpow.sb_y = player.y;
}

// Frames per scene: 3600, or ZESTRONS_GAME_BENCH_FRAMES (fewer frames for a profiler's run).
int FrameCount() {
    const char* env = std::getenv("ZESTRONS_GAME_BENCH_FRAMES");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 3600;
}

void HeaviestFrame(benchmark::State& state, int big, int medium, int small, bool sweep) {
    const int frames = FrameCount();
    std::vector<double> times;
    int objects = 0;
    for (auto _ : state) {
        GameHarness::Options options;
        options.data_dir = GameHarness::DefaultDataDir();
        options.seed = 8;
        GameHarness h(options);
        if (!h.Start()) {
            state.SkipWithError("the harness could not start");
            return;
        }
        clear_objects();
        in_menu = 0;
        paused = 0;
        new_game();
        player.level = 8;
        times.clear();
        times.reserve(frames);
        for (int frame = 0; frame < frames; frame++) {
            BuildScene(frame, big, medium, small, sweep);
            objects = std::max(objects, CountObjects());
            h.Driver().Clear();
            double t0 = ThreadCpuMs();
            h.Step(1);
            times.push_back(ThreadCpuMs() - t0);
        }
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[times.size() * 99 / 100];
    state.counters["worst_ms"] = times.back();
    state.counters["burgers"] = big + medium + small;
    state.counters["objects"] = objects;
}

void BM_Level8(benchmark::State& state) {
    HeaviestFrame(state, 8, 3, 5, true);
}
void BM_Level8RingAtTheShip(benchmark::State& state) {
    HeaviestFrame(state, 8, 3, 5, false);
}
void BM_WholeLevel(benchmark::State& state) {
    HeaviestFrame(state, 8, 24, 40, true);
}

}  // namespace

BENCHMARK(BM_Level8)->Name("level8")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Level8RingAtTheShip)
    ->Name("level8_ring_at_ship")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeLevel)->Name("whole_level")->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
