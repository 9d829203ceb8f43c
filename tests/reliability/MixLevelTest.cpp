// The loudness of play: a seeded ten-minute game at 100% volumes, scripted to reach the
// busiest moments again and again (armageddon, smart bombs among many burgers, the UFO,
// hyperspace, deaths), mixed by the real software mixer into the harness's device-less
// output. No sample may reach full scale, the integrated loudness stays between -23 and
// -18 LUFS, and the effects are clearly louder than the music.
// ZESTRONS_MIX_FRAMES sets the length, ZESTRONS_MIX_SEED the game; ZESTRONS_MIX_RAW names a file
// that gets the mix (44100 Hz, 16-bit stereo) for other meters, e.g. ffmpeg's ebur128 filter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "game/autopow.h"
#include "game/burger.h"
#include "game/globals.h"
#include "game/harness.h"
#include "game/trigpow.h"
#include "game/ufo.h"
#include "platform/Keys.h"

namespace zestrons {
namespace {

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// Integrated loudness after ITU-R BS.1770-4 for a stereo signal: K-weighting, 400 ms blocks
// overlapping by 75%, the absolute gate at -70 LUFS and the relative gate 10 LU below.
class LoudnessMeter {
  public:
    explicit LoudnessMeter(double rate) : _blockFrames(static_cast<int>(rate * 0.1)) {
        // The two K-weighting stages, made for this rate from their analogue prototypes.
        double k = std::tan(M_PI * 1681.974450955533 / rate);
        double q = 0.7071752369554196;
        double vh = std::pow(10.0, 3.999843853973347 / 20.0);
        double vb = std::pow(vh, 0.4996667741545416);
        double a0 = 1.0 + k / q + k * k;
        _shelf = {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0,
                  (vh - vb * k / q + k * k) / a0, 2.0 * (k * k - 1.0) / a0,
                  (1.0 - k / q + k * k) / a0};
        k = std::tan(M_PI * 38.13547087602444 / rate);
        q = 0.5003270373238773;
        a0 = 1.0 + k / q + k * k;
        _highPass = {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    }

    void Add(const int16_t* values, int count) {
        for (int i = 0; i + 1 < count; i += 2) {
            double sum = 0;
            for (int c = 0; c < 2; c++) {
                double x = values[i + c] / 32768.0;
                double y = _highPass.Run(_shelf.Run(x, _state[c][0]), _state[c][1]);
                sum += y * y;
            }
            _energy += sum;
            if (++_frames == _blockFrames) {
                _quarters.push_back(_energy / _blockFrames);
                _energy = 0;
                _frames = 0;
            }
        }
    }

    double Integrated() const {
        std::vector<double> blocks;  // mean square of each 400 ms block, summed over channels
        for (size_t i = 3; i < _quarters.size(); i++)
            blocks.push_back(
                (_quarters[i - 3] + _quarters[i - 2] + _quarters[i - 1] + _quarters[i]) / 4);
        auto lufs = [](double z) { return -0.691 + 10.0 * std::log10(z); };
        auto mean_above = [&](double gate) {
            double sum = 0;
            int n = 0;
            for (double z : blocks) {
                if (z > 0 && lufs(z) > gate) {
                    sum += z;
                    n++;
                }
            }
            return n ? sum / n : 0.0;
        };
        double ungated = mean_above(-70.0);
        if (ungated <= 0) return -HUGE_VAL;
        double gated = mean_above(lufs(ungated) - 10.0);
        return lufs(gated);
    }

  private:
    struct Biquad {
        double b0, b1, b2, a1, a2;
        double Run(double x, double* s) const {
            double y = b0 * x + s[0];
            s[0] = b1 * x - a1 * y + s[1];
            s[1] = b2 * x - a2 * y;
            return y;
        }
    };
    Biquad _shelf{}, _highPass{};
    double _state[2][2][2] = {};
    int _blockFrames;
    int _frames = 0;
    double _energy = 0;
    std::vector<double> _quarters;  // mean square of each 100 ms
};

struct MixFigures {
    int full_scale = 0;  // samples at +32767 or -32768
    int peak = 0;
    double lufs = 0;
};

// Plays the scripted busy game and meters what the mixer produced.
MixFigures PlayBusyGame(int frames, int sfx, int music, const char* raw_path) {
    const int seed = EnvInt("ZESTRONS_MIX_SEED", 4711);
    GameHarness::Options options;
    options.seed = seed;
    options.data_dir = GameHarness::DefaultDataDir();
    options.audio_driver = GameHarness::kPulledAudio;
    options.keep_records = false;
    GameHarness h(options);
    EXPECT_TRUE(h.Start());
    sfx_level = sfx;
    sfx_volume = sfx / 10.0f;
    music_level = music;
    music_volume = music / 10.0f;

    MixFigures figures;
    LoudnessMeter meter(44100);
    std::ofstream raw;
    if (raw_path && *raw_path) raw.open(raw_path, std::ios::binary);
    h.TapAudio([&](const int16_t* values, int count) {
        meter.Add(values, count);
        for (int i = 0; i < count; i++) {
            int v = values[i];
            if (v >= 32767 || v <= -32768) figures.full_scale++;
            figures.peak = std::max(figures.peak, std::abs(v));
        }
        if (raw) raw.write(reinterpret_cast<const char*>(values), count * 2);
    });

    std::mt19937 rng(static_cast<uint32_t>(seed));
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    bool thrust = false;
    int turn = 0;
    for (int f = 0; f < frames && h.Running(); f++) {
        if (in_menu) {
            if (f % 120 == 60) h.TapKey(KEY_SPACE);
        } else if (!paused && !game_over && !warping) {
            // Fire held down, turning and thrusting now and then.
            if (f % 4 == 0) h.TapKey(KEY_LCONTROL);
            if (chance(0.03)) {
                int t = std::uniform_int_distribution<int>(-1, 1)(rng);
                if (t != turn) {
                    if (turn) h.KeyUp(turn < 0 ? KEY_LEFT : KEY_RIGHT);
                    if (t) h.KeyDown(t < 0 ? KEY_LEFT : KEY_RIGHT);
                    turn = t;
                }
                bool th = chance(0.5);
                if (th != thrust) (th ? h.KeyDown(KEY_UP) : h.KeyUp(KEY_UP));
                thrust = th;
            }
            // Every 20 seconds the busiest moments, one after another.
            switch (f % 1200) {
                case 100:
                    trigpow_tag::Create(3);  // armageddon: three turns, a shot every frame
                    h.TapKey(KEY_LALT);
                    break;
                case 400:
                    for (int i = 0; i < 6; i++)
                        burger_tag::Create(100 + 150 * i, 100 + 100 * (i % 5), 1, 1);
                    break;
                case 460:
                    trigpow_tag::Create(4);  // a smart bomb among them
                    h.TapKey(KEY_LALT);
                    break;
                case 700:
                    if (!ufo.alive) ufo_tag::Create();
                    break;
                case 900:
                    trigpow_tag::Create(0);  // hyperspace
                    h.TapKey(KEY_LALT);
                    break;
                case 1000:
                    autopow_tag::Create(4);  // tri-force: three shots at a time
                    break;
                default:
                    break;
            }
            // Games go on: a few lives more now and then (deaths still come).
            if (f % 3000 == 0 && player.lives < 3) player.lives = 3;
        }
        h.Step(1);
    }
    figures.lufs = meter.Integrated();
    return figures;
}

TEST(MixLevel, BusyPlayNeverReachesFullScaleAndSitsInItsLoudnessRange) {
    const int frames = EnvInt("ZESTRONS_MIX_FRAMES", 60 * 60 * 10);
    MixFigures all = PlayBusyGame(frames, 10, 10, std::getenv("ZESTRONS_MIX_RAW"));
    std::printf("mix: %d frames, peak %d (%.2f dBFS), %d samples at full scale, %.1f LUFS\n",
                frames, all.peak, 20.0 * std::log10(std::max(all.peak, 1) / 32768.0),
                all.full_scale, all.lufs);
    EXPECT_EQ(all.full_scale, 0);
    EXPECT_GE(all.lufs, -23.0);
    EXPECT_LE(all.lufs, -18.0);
}

TEST(MixLevel, EffectsAreClearlyLouderThanTheMusic) {
    // The same scripted game twice, once with the music off and once with the effects off.
    const int frames = EnvInt("ZESTRONS_MIX_FRAMES", 60 * 60 * 10) / 4;
    MixFigures effects = PlayBusyGame(frames, 10, 0, nullptr);
    MixFigures music = PlayBusyGame(frames, 0, 10, nullptr);
    std::printf("mix: effects alone %.1f LUFS, music alone %.1f LUFS\n", effects.lufs, music.lufs);
    EXPECT_GE(effects.lufs - music.lufs, 4.0);
}

}  // namespace
}  // namespace zestrons
