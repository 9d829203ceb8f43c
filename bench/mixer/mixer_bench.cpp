// Mixing cost per voice and output frame: our engine (linear interpolation, volume, pan)
// against SDL2_mixer, for looping voices of a 22050 Hz mono 16-bit sound at varied volume
// and pan, into 44100 Hz stereo. Both are timed in CPU time of the mixing thread. The floor
// is a bare loop doing the least such mixing needs: a 16.16 linear-interpolating read of the
// sound with a volume per side, added into a stereo int32 block; it is timed in turns with
// our engine, in the same run and on the same voices, so the two meet the same machine.
//
//   mixer_bench                 runs all and prints a summary with the ratios
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>
#include <vector>

#include "audio/mixer/Engine.h"
#include "audio/mixer/OutputPull.h"

#ifdef ZESTRONS_WITH_SDL_MIXER
#include <SDL.h>
#include <SDL_mixer.h>
#endif

namespace {

using namespace zestrons;

constexpr int SOURCE_RATE = 22050;
constexpr int SOURCE_FRAMES = SOURCE_RATE;  // one second
constexpr int BLOCK_FRAMES = 512;

std::map<int, double> g_ours;  // voices -> ns per voice-frame
std::map<int, double> g_sdl;
std::map<int, double> g_floor;

uint64_t ThreadCpuNs() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
}

std::vector<int16_t> SourceFrames() {
    std::vector<int16_t> frames(SOURCE_FRAMES);
    for (int i = 0; i < SOURCE_FRAMES; ++i) {
        const double t = double(i) / SOURCE_RATE;
        frames[size_t(i)] =
            int16_t(6000 * std::sin(2 * M_PI * 220 * t) + 3000 * std::sin(2 * M_PI * 1330 * t));
    }
    return frames;
}

float VolumeOf(int i, int n) {
    return 0.3f + 0.7f * float(i) / float(n);
}
float PanOf(int i, int n) {
    return n > 1 ? -1.0f + 2.0f * float(i) / float(n - 1) : 0.0f;
}

// One voice of the floor: a 16.16 position in source frames and a gain per side (x 256).
struct FloorVoice {
    uint32_t pos = 0;
    int32_t left = 0;
    int32_t right = 0;
};

// The floor's mixing of one block: per voice, runs up to the loop point with no test per
// frame, then the wrap.
void FloorMix(const int16_t* d, std::vector<FloorVoice>& voices, uint32_t step, int32_t* acc) {
    constexpr uint32_t end = uint32_t(SOURCE_FRAMES) << 16;
    for (FloorVoice& v : voices) {
        uint32_t pos = v.pos;
        int32_t* out = acc;
        int left = BLOCK_FRAMES;
        while (left > 0) {
            const int n = int(std::min<uint32_t>(uint32_t(left), (end - pos + step - 1) / step));
            for (int k = 0; k < n; ++k, pos += step) {
                const uint32_t i = pos >> 16;
                const int32_t a = d[i];
                const int32_t s =
                    a + int32_t((int64_t(d[i + 1] - a) * int32_t(pos & 0xFFFF)) >> 16);
                out[2 * k] = int32_t(uint32_t(out[2 * k]) + uint32_t((s * v.left) >> 8));
                out[2 * k + 1] = int32_t(uint32_t(out[2 * k + 1]) + uint32_t((s * v.right) >> 8));
            }
            if (pos >= end) pos -= end;
            out += 2 * n;
            left -= n;
        }
        v.pos = pos;
    }
}

void BM_Zestrons(benchmark::State& state) {
    const int voices = int(state.range(0));
    auto out = std::make_unique<PullOutput>(BLOCK_FRAMES, [] { return 0u; });
    PullOutput* output = out.get();
    auto engine = Engine::Start(std::move(out));
    const auto frames = SourceFrames();
    auto sound = Engine::CreateSound(SOURCE_FRAMES, 16, 1, SOURCE_RATE, frames.data(), 1);
    for (int i = 0; i < voices; ++i) {
        const int h = engine->PlaySound(sound, 1, 0);
        engine->SetChannelVolume(h, VolumeOf(i, voices));
        engine->SetChannelPan(h, PanOf(i, voices));
        engine->SetChannelPaused(h, 0);
    }
    std::vector<int16_t> block(size_t(output->BlockValues()));
    for (int i = 0; i < 4; ++i) output->Pull(block.data());  // past the start delay

    // The floor plays the same voices: the sound padded with its first frame (as a looping
    // sound is), the same step and gains.
    std::vector<int16_t> padded = frames;
    padded.push_back(frames[0]);
    std::vector<FloorVoice> floorVoices(static_cast<size_t>(voices));
    for (int i = 0; i < voices; ++i) {
        const int volume = int(4096 * VolumeOf(i, voices));
        const int pan = int(4096 * PanOf(i, voices));
        floorVoices[size_t(i)].left = pan > 0 ? (volume * (4096 - pan)) >> 12 : volume;
        floorVoices[size_t(i)].right = pan < 0 ? (volume * (4096 + pan)) >> 12 : volume;
    }
    const uint32_t floorStep = uint32_t(uint64_t(SOURCE_RATE) * 65536 / OUTPUT_RATE);
    std::vector<int32_t> floorAcc(size_t(2 * BLOCK_FRAMES));

    // Turns of a few blocks each, ours then the floor's, each timed on its own.
    constexpr int TURN = 8;
    uint64_t oursNs = 0, floorNs = 0, blocks = 0;
    for (auto _ : state) {
        uint64_t t0 = ThreadCpuNs();
        for (int i = 0; i < TURN; ++i) {
            output->Pull(block.data());
            benchmark::DoNotOptimize(block.data());
            benchmark::ClobberMemory();
        }
        const uint64_t t1 = ThreadCpuNs();
        for (int i = 0; i < TURN; ++i) {
            FloorMix(padded.data(), floorVoices, floorStep, floorAcc.data());
            benchmark::DoNotOptimize(floorAcc.data());
            benchmark::ClobberMemory();
        }
        const uint64_t t2 = ThreadCpuNs();
        oursNs += t1 - t0;
        floorNs += t2 - t1;
        blocks += TURN;
    }
    const double voiceFrames = double(blocks) * BLOCK_FRAMES * voices;
    g_ours[voices] = double(oursNs) / voiceFrames;
    g_floor[voices] = double(floorNs) / voiceFrames;
    state.counters["ns_per_voice_frame"] = g_ours[voices];
    state.counters["floor_ns_per_voice_frame"] = g_floor[voices];
}
BENCHMARK(BM_Zestrons)->Arg(8)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

#ifdef ZESTRONS_WITH_SDL_MIXER

// Frames mixed and CPU time of SDL's audio thread, sampled after every mix.
std::atomic<uint64_t> g_sdlFrames{0};
std::atomic<uint64_t> g_sdlCpuNs{0};

void CountMixed(void*, Uint8*, int bytes) {
    g_sdlFrames.fetch_add(uint64_t(bytes / 4));
    g_sdlCpuNs.store(ThreadCpuNs());
}

// CPU ns per output frame of SDL's audio thread over a window of `cpuMs` of its CPU time.
double SdlNsPerFrame(int cpuMs) {
    while (g_sdlFrames.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const uint64_t f0 = g_sdlFrames.load(), c0 = g_sdlCpuNs.load();
    while (g_sdlCpuNs.load() - c0 < uint64_t(cpuMs) * 1000000ull)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const uint64_t f1 = g_sdlFrames.load(), c1 = g_sdlCpuNs.load();
    return f1 > f0 ? double(c1 - c0) / double(f1 - f0) : 0.0;
}

// A WAV image of the source, which SDL2_mixer converts to the output format as it loads.
std::vector<uint8_t> SourceWav() {
    const auto frames = SourceFrames();
    std::vector<uint8_t> wav;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) wav.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        wav.push_back(uint8_t(v));
        wav.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) wav.push_back(uint8_t(t[i]));
    };
    const uint32_t bytes = uint32_t(frames.size() * 2);
    tag("RIFF"), u32(36 + bytes), tag("WAVE"), tag("fmt "), u32(16), u16(1), u16(1);
    u32(SOURCE_RATE), u32(SOURCE_RATE * 2), u16(2), u16(16), tag("data"), u32(bytes);
    for (int16_t v : frames) u16(uint16_t(v));
    return wav;
}

void BM_SdlMixer(benchmark::State& state) {
    const int voices = int(state.range(0));
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, BLOCK_FRAMES) != 0) {
        state.SkipWithError(Mix_GetError());
        return;
    }
    Mix_AllocateChannels(voices);
    Mix_SetPostMix(CountMixed, nullptr);
    const auto wav = SourceWav();
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
    const double idle = SdlNsPerFrame(200);  // SDL's own cost with no voice playing
    for (int i = 0; i < voices; ++i) {
        const int ch = Mix_PlayChannel(i, chunk, -1);
        Mix_Volume(ch, int(std::lround(128 * VolumeOf(i, voices))));
        const float pan = PanOf(i, voices);
        Mix_SetPanning(ch, Uint8(std::lround(255 * std::min(1.0f, 1.0f - pan))),
                       Uint8(std::lround(255 * std::min(1.0f, 1.0f + pan))));
    }
    SdlNsPerFrame(20);  // settle

    double sum = 0;
    int windows = 0;
    for (auto _ : state) {
        const double perFrame = SdlNsPerFrame(100);
        state.SetIterationTime(perFrame * BLOCK_FRAMES * 1e-9);
        sum += perFrame;
        ++windows;
    }
    g_sdl[voices] = (sum / windows - idle) / voices;
    state.counters["ns_per_voice_frame"] = g_sdl[voices];
    state.counters["idle_ns_per_frame"] = idle;
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    Mix_FreeChunk(chunk);
    g_sdlFrames = 0;
}
BENCHMARK(BM_SdlMixer)
    ->Arg(8)
    ->Arg(32)
    ->Arg(64)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMicrosecond);

#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef ZESTRONS_WITH_SDL_MIXER
    // SDL mixes as fast as it can into nothing: its audio thread does only the mixing.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    if (SDL_Init(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Ratios are ours over the comparison's, both measured in this run.
    std::printf("\nns per voice-frame      zestrons   SDL2_mixer   ratio      floor   ratio\n");
    for (const auto& [voices, ours] : g_ours) {
        const auto it = g_sdl.find(voices);
        const double floor = g_floor[voices];
        if (it == g_sdl.end()) {
            std::printf("%3d voices              %8.2f   %10s   %5s   %8.2f   %5.2f\n", voices,
                        ours, "-", "-", floor, ours / floor);
        } else {
            std::printf("%3d voices              %8.2f   %10.2f   %5.2f   %8.2f   %5.2f\n", voices,
                        ours, it->second, ours / it->second, floor, ours / floor);
        }
    }
#ifdef ZESTRONS_WITH_SDL_MIXER
    SDL_Quit();
#endif
    return 0;
}
