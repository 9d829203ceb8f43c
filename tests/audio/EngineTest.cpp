/*
 * Drives Engine through a PullOutput whose clock is the fixture's `now`, in milliseconds. Each
 * Pull mixes one 512-frame stereo block on the calling thread, so every sample value can be
 * checked exactly. A voice picked up by the mixer waits out a 20 ms start delay measured on that
 * clock. That is why the tests add 20 to `now` before pulling. Volumes are held as 4096 for full
 * scale, and 16-bit input comes out unchanged at full volume. The tests cover handle reuse, volume
 * ramps, pan and depth, clipping, interpolation, loops, adopted buffers, and voices being retired
 * and released.
 */
#include "audio/mixer/Engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "audio/mixer/MixerVoice.h"
#include "audio/mixer/OutputPull.h"

namespace zestrons {
namespace {

// Every Pull returns 2 × F values, left and right interleaved.
constexpr int F = 512;  // frames per block

// The CreateSound arguments run: frame count, bits, channels, rate, data, loop flag.
std::shared_ptr<MixerSound> Mono16(const std::vector<int16_t>& v, int hertz = 44100,
                                   bool loop = false) {
    return Engine::CreateSound(int(v.size()), 16, 1, hertz, v.data(), loop ? 1 : 0);
}

// Loops by default, so the level stays constant for as many blocks as a test pulls.
std::shared_ptr<MixerSound> Dc16(int16_t value, int frames, bool loop = true) {
    return Mono16(std::vector<int16_t>(size_t(frames), value), 44100, loop);
}

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override { Restart(); }
    void TearDown() override { engine = nullptr; }

    void Restart() {
        // The output reads the time through this callback, so a test moves time forward only by
        // changing `now`.
        auto out = std::make_unique<PullOutput>(F, [this] { return now.load(); });
        output = out.get();
        engine = nullptr;  // one output at a time: the old engine closes first
        engine = Engine::Start(std::move(out));
        ASSERT_TRUE(engine);
    }
    // Interleaved stereo frames of `blocks` blocks.
    std::vector<int16_t> Pull(int blocks = 1) {
        std::vector<int16_t> all;
        for (int b = 0; b < blocks; ++b) {
            // Blocks are appended in the order they are mixed, so frame i of a multi-block pull is
            // just index 2i.
            auto block = output->Pull();
            all.insert(all.end(), block.begin(), block.end());
        }
        return all;
    }
    // Lets the 20 ms start delay pass before the mixer picks new voices up.
    void PassStartDelay() { now += 20; }
    // Returns a frame index, not a value index; -1 means the whole span was silent.
    static int FirstSound(const std::vector<int16_t>& v) {
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i] != 0) return int(i / 2);
        return -1;
    }

    std::atomic<uint32_t> now{1000};
    PullOutput* output = nullptr;
    std::shared_ptr<Engine> engine;
};

// A reissued slot gets a new handle: the first two are 8193 and 8194. Freeing 8193 and allocating
// again gives 12289 = 8193 + 4096, so a stale handle never matches the new owner.
TEST_F(EngineTest, HandlesCarrySlotAndGeneration) {
    const int first = engine->AllocChannel();
    EXPECT_EQ(first, 8193);
    EXPECT_EQ(engine->AllocChannel(), 8194);
    EXPECT_EQ(engine->ChannelStatus(first), VOICE_FINISHED);  // a fresh channel has an idle voice
    engine->FreeChannel(first);
    EXPECT_EQ(engine->ChannelStatus(first), 0);
    const int again = engine->AllocChannel();
    EXPECT_EQ(again, 12289);
    // The old handle is dead: it neither reads nor changes the slot's new owner.
    engine->SetChannelVolume(first, 0.25f);
    // The stale handle's 0.25 did not land: the new owner still reads full volume, 4096.
    EXPECT_EQ(engine->ChannelVolume(again), 4096);
    EXPECT_EQ(engine->ChannelStatus(first), 0);
}

TEST_F(EngineTest, AllHandlesInUse) {
    int count = 0;
    while (engine->AllocChannel() != 0) ++count;
    // 4095 allocations succeed, and the next one returns 0.
    EXPECT_EQ(count, 4095);
    // A play without a handle still sounds, but returns no handle.
    EXPECT_EQ(engine->PlaySound(Dc16(1000, 64), 0, 0), 0);
    PassStartDelay();
    EXPECT_EQ(Pull()[0], 1000);
}

TEST_F(EngineTest, CuedVoiceAtHalfVolumeStartsAtExactly2048) {
    // The second argument cues the voice paused, and a handle of 0 asks the engine for a new one.
    // Because Dc16 loops, the status reads VOICE_LOOP | VOICE_PAUSED.
    const int h = engine->PlaySound(Dc16(1000, 4096), 1, 0);
    ASSERT_NE(h, 0);
    engine->SetChannelVolume(h, 0.5f);
    EXPECT_EQ(engine->ChannelStatus(h), VOICE_LOOP | VOICE_PAUSED);
    const auto paused = Pull();  // picked up with its 20 ms delay; paused, nothing advances
    EXPECT_EQ(FirstSound(paused), -1);
    engine->SetChannelPaused(h, 0);
    const auto out = Pull(3);
    // 20 ms × 44100 / 1000 = 882 frames.
    const int start = 882;  // 20 ms at 44100 Hz
    EXPECT_EQ(FirstSound(out), start);
    for (int i = start; i < 3 * F; ++i) {
        // 1000 x 2048 >> 8 = 8000 in the accumulator, 500 out: no ramp from 4096.
        ASSERT_EQ(out[2 * i], 500) << i;
        ASSERT_EQ(out[2 * i + 1], 500) << i;
    }
}

TEST_F(EngineTest, VolumeChangeWhilePlayingRampsAcrossOneBlock) {
    const int h = engine->PlaySound(Dc16(1000, 4096), 0, 0);
    PassStartDelay();
    const auto before = Pull();
    EXPECT_EQ(before[0], 1000);
    EXPECT_EQ(before[2 * F - 1], 1000);
    engine->SetChannelVolume(h, 0.5f);
    const auto ramp = Pull();
    for (int k = 0; k < F; ++k) {
        const int volume = 4096 - 4 * k;  // (2048 - 4096) x 256 / 512 per frame, over 256
        // Worked numbers: k = 0 gives 1000 × 4096 >> 8 = 16000, then >> 4 = 1000; k = 256 gives
        // volume 3072, 12000, then 750.
        const int expected = ((1000 * volume) >> 8) >> 4;
        ASSERT_EQ(ramp[2 * k], expected) << k;
        ASSERT_EQ(ramp[2 * k + 1], expected) << k;
    }
    // The ramp ends on its target within the block, so the next block is flat at 500.
    const auto after = Pull();
    for (int16_t v : after) ASSERT_EQ(v, 500);
}

// Mixes one block of `sound` on a fresh channel with the given settings.
struct Settings {
    // The defaults are full volume, centred pan and no depth, so each case lists only what it
    // changes.
    float volume = 1, pan = 0, depth = 0;
};

TEST_F(EngineTest, PanAndDepth) {
    const struct {
        Settings s;
        int left, right;
    } cases[] = {
        {{1, 1.0f, 0}, 0, 1000},      {{1, -0.5f, 0}, 1000, 500},   {{1, 0.5f, 0}, 500, 1000},
        {{1, -1.0f, 0}, 1000, 0},     {{1, 0, -1.0f}, 1000, -1000}, {{1, 1.0f, -1.0f}, 0, -1000},
        {{0.5f, -0.5f, 0}, 500, 250}, {{1, 0, 0.5f}, 1000, 1000},
    };
    auto sound = Dc16(1000, 1024);
    for (const auto& c : cases) {
        const int h = engine->AllocChannel();
        engine->SetChannelVolume(h, c.s.volume);
        engine->SetChannelPan(h, c.s.pan);
        engine->SetChannelDepth(h, c.s.depth);
        // Playing on a handle from AllocChannel reuses that handle and returns it.
        ASSERT_EQ(engine->PlaySound(sound, 0, h), h);
        PassStartDelay();
        const auto out = Pull();
        engine->StopChannel(h);
        EXPECT_EQ(out[0], c.left) << c.s.pan << " " << c.s.depth;
        EXPECT_EQ(out[1], c.right) << c.s.pan << " " << c.s.depth;
        // The last frame matches the first, so pan and depth are applied at once, with no ramp.
        EXPECT_EQ(out[2 * F - 2], c.left);
        EXPECT_EQ(out[2 * F - 1], c.right);
        // This pull lets the mixer retire the stopped voice before the next case starts.
        Pull();  // the stopped voice retires
    }
}

TEST_F(EngineTest, NegativeDepthInvertsTheRightChannelInEveryLayout) {
    const uint8_t mono8[] = {200, 200};
    const int16_t mono16[] = {-1234, -1234};
    const uint8_t stereo8[] = {60, 220, 60, 220};
    const int16_t stereo16[] = {3000, -7000, 3000, -7000};
    const std::shared_ptr<MixerSound> sounds[] = {
        Engine::CreateSound(2, 8, 1, 44100, mono8, 1),
        Engine::CreateSound(2, 16, 1, 44100, mono16, 1),
        Engine::CreateSound(2, 8, 2, 44100, stereo8, 1),
        Engine::CreateSound(2, 16, 2, 44100, stereo16, 1),
    };
    for (const auto& sound : sounds) {
        int16_t plain[2] = {}, inverted[2] = {};
        for (int16_t* dst : {plain, inverted}) {
            const int h = engine->AllocChannel();
            engine->SetChannelDepth(h, dst == plain ? 0.0f : -1.0f);
            engine->PlaySound(sound, 0, h);
            PassStartDelay();
            const auto out = Pull();
            dst[0] = out[0];
            dst[1] = out[1];
            engine->StopChannel(h);
            Pull();
        }
        // A silent right channel could not show the sign flip, so it must not be zero.
        EXPECT_NE(plain[1], 0);
        EXPECT_EQ(inverted[0], plain[0]);
        EXPECT_EQ(inverted[1], -plain[1]) << sound->bits << "-bit x" << sound->channels;
    }
}

TEST_F(EngineTest, FullScaleVoicesClip) {
    engine->PlaySound(Dc16(32767, 64), 0, 0);
    PassStartDelay();
    // A single voice reaches full scale exactly. Two voices would sum to 65534, and the next check
    // shows the result held at 32767.
    EXPECT_EQ(Pull()[0], 32767);  // one full-scale voice comes out unchanged
    engine->PlaySound(Dc16(32767, 64), 0, 0);
    PassStartDelay();
    auto out = Pull();
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], 32767);

    // The first two voices loop, so a fresh engine is needed before the negative case.
    Restart();
    engine->PlaySound(Dc16(-32768, 64), 0, 0);
    engine->PlaySound(Dc16(-32768, 64), 0, 0);
    PassStartDelay();
    out = Pull();
    EXPECT_EQ(out[0], -32768);
    EXPECT_EQ(out[2 * F - 1], -32768);
}

TEST_F(EngineTest, VoicePickedUp5msLateStarts661FramesIn) {
    engine->PlaySound(Dc16(1000, 4096), 0, 0);
    now += 5;
    const auto out = Pull(2);
    // 15 × 44100 / 1000 = 661.5, truncated to 661.
    EXPECT_EQ(FirstSound(out), 661);  // (20 - 5) ms x 44100 / 1000
    EXPECT_EQ(out[2 * 661], 1000);
}

TEST_F(EngineTest, HalfRateMono8PlaysTwiceItsLength) {
    std::vector<uint8_t> frames(300, 200);
    auto sound = Engine::CreateSound(300, 8, 1, 22050, frames.data(), 0);
    const int h = engine->AllocChannel();
    engine->PlaySound(sound, 0, h);
    PassStartDelay();
    const auto out = Pull(2);
    // (200 - 128) × 256 = 18432. Unlike AudioSample conversion, the low byte is not added back
    // here.
    const int value = 200 * 256 - 32768;  // unsigned 8-bit centred and scaled to 16 bits
    // At 22050 Hz each source frame spans two output frames, so 300 frames fill 600 before the
    // voice ends.
    for (int i = 0; i < 600; ++i) ASSERT_EQ(out[2 * i], value) << i;
    for (int i = 600; i < 2 * F; ++i) ASSERT_EQ(out[2 * i], 0) << i;
    EXPECT_EQ(engine->ChannelStatus(h), VOICE_FINISHED);
    EXPECT_EQ(engine->ChannelPosition(h), 300);
}

TEST_F(EngineTest, InterpolationPerLayout) {
    const uint8_t mono8[] = {128, 192, 192};
    const int16_t mono16[] = {0, 1000, 2000};
    const int16_t stereo16[] = {0, 0, 1000, -1000, 2000, -2000};
    const uint8_t stereo8[] = {128, 128, 192, 64, 255, 0};
    struct Case {
        std::shared_ptr<MixerSound> sound;
        // At half rate, odd output frames fall midway between source frames. For 8-bit stereo, 192
        // and 255 map to 16384 and 32512, and their midpoint is 24448; on the right, 64 and 0 give
        // -24576.
        std::vector<int16_t> expected;  // first four output frames, left and right
    } cases[] = {
        {Engine::CreateSound(3, 8, 1, 22050, mono8, 0),
         {0, 0, 8192, 8192, 16384, 16384, 16384, 16384}},
        {Engine::CreateSound(3, 16, 1, 22050, mono16, 0), {0, 0, 500, 500, 1000, 1000, 1500, 1500}},
        {Engine::CreateSound(3, 16, 2, 22050, stereo16, 0),
         {0, 0, 500, -500, 1000, -1000, 1500, -1500}},
        {Engine::CreateSound(3, 8, 2, 22050, stereo8, 0),
         {0, 0, 8192, -8192, 16384, -16384, 24448, -24576}},
    };
    for (const auto& c : cases) {
        // The previous case's three-frame voice ended within its block, so each case is heard
        // alone.
        engine->PlaySound(c.sound, 0, 0);
        PassStartDelay();
        const auto out = Pull();
        EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + 8), c.expected)
            << c.sound->bits << "-bit x" << c.sound->channels;
    }
}

TEST_F(EngineTest, NonLoopingVoiceEndsMidBlock) {
    engine->PlaySound(Dc16(100, 64, true), 0, 0);
    const int h = engine->PlaySound(Dc16(1000, 100, false), 0, 0);
    PassStartDelay();
    const auto out = Pull();
    // The looping 100 and the one-shot 1000 sum to 1100 until the one-shot ends at frame 100.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(out[2 * i], 1100) << i;
    for (int i = 100; i < F; ++i) ASSERT_EQ(out[2 * i], 100) << i;
    // A temporary voice is retired once it ends; its channel reports nothing any more.
    EXPECT_EQ(engine->ChannelStatus(h), 0);
}

TEST_F(EngineTest, LoopWrapsThroughTheGuardFrame) {
    auto sound = Mono16({0, 1000, 2000, 3000}, 22050, true);
    engine->PlaySound(sound, 0, 0);
    PassStartDelay();
    const auto out = Pull(3);
    // Half-frame steps; at 3.5 the guard frame (a copy of frame 0) gives 1500.
    const int16_t cycle[8] = {0, 500, 1000, 1500, 2000, 2500, 3000, 1500};
    for (int i = 0; i < 3 * F; ++i) ASSERT_EQ(out[2 * i], cycle[i % 8]) << i;
}

// A sound made from a taken buffer holds exactly what a copied one holds, guard frame
// included, in every layout; the spare frame's old contents do not matter.
TEST_F(EngineTest, AdoptedSoundEqualsACopiedOne) {
    const uint8_t data[] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    for (int channels : {1, 2}) {
        for (int bits : {8, 16}) {
            for (int loop : {0, 1}) {
                const int frameBytes = channels * bits / 8;
                const int length = int(sizeof data) / frameBytes;
                auto copied = Engine::CreateSound(length, bits, channels, 22050, data, loop);
                // Nine 16-bit values, 18 bytes: the 12 data bytes plus 6 spare, all filled with
                // 0xAB before the data is copied in.
                auto buffer = std::make_unique<int16_t[]>(size_t(sizeof data) / 2 + 3);
                std::memset(buffer.get(), 0xAB, sizeof data + 6);
                std::memcpy(buffer.get(), data, sizeof data);
                const int16_t* taken = buffer.get();
                auto adopted =
                    Engine::AdoptSound(length, bits, channels, 22050, std::move(buffer), loop);
                ASSERT_TRUE(copied && adopted);
                // The sound keeps the very buffer it was given rather than copying it.
                EXPECT_EQ(adopted->Values(), taken);
                ASSERT_EQ(adopted->ownedSize, copied->ownedSize);
                EXPECT_EQ(std::memcmp(adopted->Bytes(), copied->Bytes(), size_t(copied->ownedSize)),
                          0)
                    << bits << "-bit x" << channels << (loop ? " looping" : "");
            }
        }
    }
    // A null buffer, and a 12-bit layout, are both refused.
    EXPECT_FALSE(Engine::AdoptSound(4, 16, 1, 22050, nullptr, 0));
    EXPECT_FALSE(Engine::AdoptSound(4, 12, 1, 22050, std::make_unique<int16_t[]>(5), 0));
}

TEST_F(EngineTest, NewSoundOnBusyAllocatedChannelKeepsItsSettings) {
    const int h = engine->AllocChannel();
    engine->SetChannelVolume(h, 0.5f);
    engine->SetChannelPan(h, 1.0f);
    EXPECT_EQ(engine->PlaySound(Dc16(1000, 4096), 0, h), h);
    PassStartDelay();
    auto out = Pull();
    // Pan 1 silences the left side; the right gets 1000 at half volume, which is 500.
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 500);
    // The channel is reused without being stopped or freed first.
    EXPECT_EQ(engine->PlaySound(Dc16(2000, 4096), 0, h), h);
    PassStartDelay();
    out = Pull();
    for (int i = 0; i < F; ++i) {
        ASSERT_EQ(out[2 * i], 0) << i;
        ASSERT_EQ(out[2 * i + 1], 1000) << i;  // only the new sound, at the kept volume
    }
    // The status now comes from the new looping sound.
    EXPECT_EQ(engine->ChannelStatus(h), VOICE_LOOP);
}

TEST_F(EngineTest, StoppedChannelIsSilentAndDead) {
    const int h = engine->PlaySound(Dc16(1000, 4096), 0, 0);
    PassStartDelay();
    EXPECT_EQ(Pull()[0], 1000);
    engine->StopChannel(h);
    // Once stopped, the handle ignores these calls and its status reads 0.
    engine->SetChannelPaused(h, 0);
    engine->SetChannelVolume(h, 1.0f);
    EXPECT_EQ(engine->ChannelStatus(h), 0);
    EXPECT_EQ(FirstSound(Pull()), -1);
}

// A stopped voice is retired only at the mixer's next block; releasing waits for that, so the
// stopped sound's memory is gone before another is read. The mixer here runs on a thread of
// its own, as the device's callback does.
TEST_F(EngineTest, ReleaseStoppedFreesTheStoppedSoundOnceTheMixerRetiresIt) {
    auto sound = Dc16(1000, 4096);
    std::weak_ptr<MixerSound> watch = sound;
    const int h = engine->PlaySound(sound, 0, 0);
    const int kept =
        engine->PlaySound(Dc16(10, 4096), 0, 0);  // its sound is held by the voice only
    sound.reset();
    PassStartDelay();
    EXPECT_EQ(Pull()[0], 1010);
    engine->StopChannel(h);

    std::atomic<bool> released{false};
    // Pulls now come from the `device` thread, which is what lets ReleaseStopped wait for the
    // mixer.
    output->SetPulledOnAThread(true);
    std::thread device([&] {
        while (!released.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            output->Pull();
        }
    });
    engine->ReleaseStopped();
    // Checked before `device` is told to stop, so the sound was freed while ReleaseStopped ran,
    // not after.
    const bool freed = watch.expired();
    released = true;
    device.join();
    EXPECT_TRUE(freed);
    EXPECT_EQ(engine->ChannelStatus(kept), VOICE_LOOP);  // a channel still playing is untouched
}

// Without a mixer pulling blocks there is nothing to wait for; the sound goes at the next block.
TEST_F(EngineTest, ReleaseStoppedGivesUpWithoutAMixer) {
    auto sound = Dc16(1000, 4096);
    std::weak_ptr<MixerSound> watch = sound;
    const int h = engine->PlaySound(sound, 0, 0);
    sound.reset();
    PassStartDelay();
    Pull();
    engine->StopChannel(h);
    // With no thread pulling, ReleaseStopped returns at once and the sound survives until the next
    // Pull retires the voice.
    engine->ReleaseStopped();
    EXPECT_FALSE(watch.expired());
    Pull();
    engine->ReleaseStopped();
    EXPECT_TRUE(watch.expired());
}

TEST_F(EngineTest, PausedVoiceHoldsItsPlace) {
    std::vector<int16_t> ramp(2048);
    // Each value equals its frame index, so the output shows where playback stands.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t(i);
    const int h = engine->PlaySound(Mono16(ramp), 0, 0);
    PassStartDelay();
    Pull();
    EXPECT_EQ(engine->ChannelPosition(h), F);
    engine->SetChannelPaused(h, 1);
    EXPECT_EQ(FirstSound(Pull(2)), -1);
    EXPECT_EQ(engine->ChannelPosition(h), F);
    engine->SetChannelPaused(h, 0);
    const auto out = Pull();
    // Playback resumes at frame 512 with no new start delay: frame 10 reads 522.
    EXPECT_EQ(out[0], F);
    EXPECT_EQ(out[2 * 10], F + 10);
}

TEST_F(EngineTest, SilentVoiceOnlyAdvances) {
    const int h = engine->AllocChannel();
    // At volume 0 nothing is mixed, yet the voice still advances.
    engine->SetChannelVolume(h, 0.0f);
    engine->PlaySound(Dc16(1000, 1000, false), 0, h);
    PassStartDelay();
    EXPECT_EQ(FirstSound(Pull()), -1);
    EXPECT_EQ(engine->ChannelPosition(h), F);
    // After 512 of its 1000 frames the one-shot is still running; the next block passes its end.
    EXPECT_EQ(engine->ChannelStatus(h), VOICE_ONCE);
    Pull();
    EXPECT_EQ(engine->ChannelStatus(h), VOICE_FINISHED);
}

TEST_F(EngineTest, RateSetsTheStep) {
    std::vector<int16_t> ramp(4096);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t(i * 4);
    const int h = engine->PlaySound(Mono16(ramp), 1, 0);
    engine->SetChannelRate(h, 2.0f);  // paused: no ramp
    engine->SetChannelPaused(h, 0);
    PassStartDelay();
    const auto out = Pull();
    // A rate of 2 reads every second frame: output i holds ramp[2i] = 8i.
    for (int i = 0; i < F; ++i) ASSERT_EQ(out[2 * i], 8 * i) << i;
    // Rate 2.0 reads back as 0x20000, so 1.0 is 0x10000.
    EXPECT_EQ(engine->ChannelRate(h), 0x20000);
}

TEST_F(EngineTest, EmptySoundsEndAtOnce) {
    for (int loop : {0, 1}) {
        // A zero-length sound with null data is accepted, and ends at once whether or not it
        // loops.
        auto sound = Engine::CreateSound(0, 16, 1, 44100, nullptr, loop);
        ASSERT_TRUE(sound);
        const int h = engine->AllocChannel();
        engine->PlaySound(sound, 0, h);
        PassStartDelay();
        EXPECT_EQ(FirstSound(Pull()), -1);
        EXPECT_EQ(engine->ChannelStatus(h), VOICE_FINISHED) << loop;
    }
}

TEST_F(EngineTest, UnplayableLayoutsGiveNoSound) {
    const int16_t frames[4] = {};
    // Three channels, 24 bits, 0 Hz and a negative length are each refused, and so is playing a
    // null sound.
    EXPECT_FALSE(Engine::CreateSound(2, 16, 3, 44100, frames, 0));
    EXPECT_FALSE(Engine::CreateSound(2, 24, 1, 44100, frames, 0));
    EXPECT_FALSE(Engine::CreateSound(2, 16, 1, 0, frames, 0));
    EXPECT_FALSE(Engine::CreateSound(-1, 16, 1, 44100, frames, 0));
    EXPECT_EQ(engine->PlaySound(nullptr, 0, 0), 0);
}

TEST_F(EngineTest, RetiredVoicesAreReused) {
    auto shortSound = Dc16(1000, 100, false);
    for (int round = 0; round < 50; ++round) {
        // A temporary voice, and an allocated channel released while its voice still plays.
        engine->PlaySound(shortSound, 0, 0);
        const int h = engine->AllocChannel();
        engine->PlaySound(shortSound, 0, h);
        engine->FreeChannel(h);
        PassStartDelay();
        Pull();
    }
    // Fifty rounds start 100 voices, yet at most four exist afterward, so retired voices are
    // reused.
    EXPECT_LE(output->GetMixer()->VoiceCount(), 4u);
    // The temporary voices' handles came back too.
    int count = 0;
    while (engine->AllocChannel() != 0) ++count;
    // At least 4093 of the 4095 handles can still be allocated, so handles from ended voices were
    // released.
    EXPECT_GE(count, 4093);
}

TEST_F(EngineTest, SoundOutlivesItsOwnerWhileAVoicePlaysIt) {
    auto sound = Dc16(1000, 4096);
    std::weak_ptr<MixerSound> watch = sound;
    const int h = engine->PlaySound(sound, 0, 0);
    // FreeSound clears the caller's pointer, but the playing voice still holds the record.
    engine->FreeSound(sound);
    EXPECT_FALSE(sound);
    EXPECT_FALSE(watch.expired());
    PassStartDelay();
    EXPECT_EQ(Pull()[0], 1000);
    engine->StopChannel(h);
    Pull();
    engine->AllocChannel();  // takes retired voices back, dropping their references
    EXPECT_TRUE(watch.expired());
}

// Closing frees the engine with its handle table; a new one starts from the first handle.
TEST_F(EngineTest, CloseAndRestartResetsHandles) {
    engine->PlaySound(Dc16(1000, 64), 0, 0);
    std::weak_ptr<Engine> watch = engine;
    engine = nullptr;
    EXPECT_TRUE(watch.expired());
    Restart();
    // The new engine hands out 8193 again, the same first handle as a fresh start.
    EXPECT_EQ(engine->AllocChannel(), 8193);
}

}  // namespace
}  // namespace zestrons
