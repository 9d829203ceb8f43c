// The framework's two other threads under load, through the SDL back end with SDL's dummy
// video and audio drivers (no display or sound card needed): timer threads posting ticks
// while the main thread waits, starts and stops timers, and the audio device's thread mixing
// while the main thread plays, pauses and stops sounds. Run under ThreadSanitizer by
// tools/sanitize.sh.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "audio/AudioDriver.h"
#include "audio/AudioSample.h"
#include "audio/Channel.h"
#include "audio/Sound.h"
#include "platform/Backend.h"
#include "platform/Time.h"
#include "platform/Timer.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/sdl/SdlBackend.h"

namespace zestrons {
namespace {

// Installs the SDL back end on SDL's dummy drivers for one test, and the headless one after.
class SdlDummyBackend {
  public:
    SdlDummyBackend() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto backend = CreateSdlBackend(&error);
        if (backend) {
            SetBackend(std::move(backend));
            ok = true;
        }
    }
    ~SdlDummyBackend() {
        ShutdownAudio();
        SetBackend(std::make_unique<HeadlessBackend>());
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_AUDIODRIVER");
    }
    bool ok = false;
    std::string error;
};

TEST(Stress, TimerThreadsTickWhileTheMainThreadStartsStopsAndWaits) {
    SdlDummyBackend sdl;
    if (!sdl.ok) GTEST_SKIP() << sdl.error;

    auto pacer = CreateTimer(500);
    ASSERT_NE(pacer, nullptr);
    std::mt19937 rng(99);
    std::vector<std::shared_ptr<TTimer>> others;
    int waited = 0;
    const int start = Millisecs();
    for (int i = 0; i < 400; ++i) {
        waited += WaitTimer(pacer);
        // Short-lived timers come and go while ticks of the old ones may still be queued.
        if (rng() % 3 == 0 && others.size() < 8) {
            auto t = CreateTimer(static_cast<float>(50 + rng() % 900));
            if (t) others.push_back(t);
        }
        if (rng() % 4 == 0 && !others.empty()) {
            const size_t k = rng() % others.size();
            StopTimer(others[k]);
            others.erase(others.begin() + static_cast<long>(k));
        }
    }
    const int elapsed = Millisecs() - start;
    EXPECT_GE(waited, 400);
    // A stopped timer gets no more ticks, even those already posted.
    auto last = CreateTimer(1000);
    ASSERT_NE(last, nullptr);
    for (int i = 0; i < 20; ++i) WaitTimer(pacer);
    StopTimer(last);
    const int ticks = TimerTicks(last);
    for (int i = 0; i < 20; ++i) WaitTimer(pacer);
    EXPECT_EQ(TimerTicks(last), ticks);
    for (auto& t : others) StopTimer(t);
    StopTimer(pacer);
    // 400 waits on a 500 Hz timer take about 0.8 s; far longer means ticks were lost.
    EXPECT_LT(elapsed, 20000);
}

TEST(Stress, DeviceThreadMixesWhileTheMainThreadPlaysPausesAndStops) {
    SdlDummyBackend sdl;
    if (!sdl.ok) GTEST_SKIP() << sdl.error;
    if (!SetAudioDriver("ZodoVedud Multimedia")) GTEST_SKIP() << "no dummy audio device";

    std::vector<std::shared_ptr<TSound>> sounds;
    for (int i = 0; i < 6; ++i) {
        const int format = i % 2 ? SAMPLE_STEREO16LE : SAMPLE_MONO8;
        auto sample = CreateAudioSample(2000 + 1500 * i, 11025 * (1 + i % 4), format);
        for (int k = 0; k < sample->length * SampleFormatBytes(format); ++k) {
            sample->samples[k] = static_cast<uint8_t>(k * 13 + i);
        }
        auto sound = LoadSound(sample, i == 0 ? SOUND_LOOP : 0);
        ASSERT_NE(sound, nullptr);
        sounds.push_back(sound);
    }
    std::mt19937 rng(5);
    std::vector<std::shared_ptr<TChannel>> channels;
    const int end = Millisecs() + 1500;
    int ops = 0;
    while (Millisecs() < end || ops < 3000) {
        const auto& sound = sounds[rng() % sounds.size()];
        std::shared_ptr<TChannel> channel =
            channels.empty() ? nullptr : channels[rng() % channels.size()];
        switch (rng() % 8) {
            case 0:
            case 1:
                channels.push_back(PlaySound(sound));
                break;
            case 2: {
                auto c = CueSound(sound);
                SetChannelVolume(c, 0.3f);
                SetChannelPan(c, -0.5f);
                ResumeChannel(c);
                channels.push_back(c);
                break;
            }
            case 3:
                PauseChannel(channel);
                break;
            case 4:
                ResumeChannel(channel);
                break;
            case 5:
                SetChannelRate(channel, 0.5f + static_cast<float>(rng() % 100) / 50.0f);
                break;
            case 6:
                StopChannel(channel);
                break;
            case 7:
                ChannelPlaying(channel);
                break;
        }
        if (channels.size() > 40) channels.erase(channels.begin(), channels.begin() + 20);
        if (++ops % 200 == 0) Delay(1);
    }
    for (auto& c : channels) StopChannel(c);
    EXPECT_GE(ops, 3000);
}

}  // namespace
}  // namespace zestrons
