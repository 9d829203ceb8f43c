/*
 * Drives the public sound calls through a ZodoVedud driver whose output is a PullOutput that the
 * test pulls by hand: loading, playing, cueing and the channel setters. That output's clock is
 * g_now. Mix moves the clock past the start delay, then pulls one block of interleaved stereo
 * 16-bit values, so sounds requested before it are heard from frame 0. Most sounds are DC samples
 * at the output rate, so each frame shows its gains directly. Tests also cover the Null fallback,
 * null arguments, stale channels after slot reuse or a driver restart, and when a sample's bytes
 * are taken instead of copied; TearDown shuts audio down after each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "audio/AudioDriver.h"
#include "audio/Channel.h"
#include "audio/Sound.h"
#include "audio/ZodoVedud.h"
#include "audio/mixer/Engine.h"
#include "audio/mixer/OutputPull.h"
#include "platform/Backend.h"
#include "platform/headless/HeadlessBackend.h"

namespace zestrons {
namespace {

// The clock the pull output reads; it is never reset, so each test continues from where the last
// one left it.
std::atomic<uint32_t> g_now{5000};
// Not an owner: the output belongs to whoever receives the unique_ptr the factory returns, and the
// pointer is replaced each time the factory runs.
PullOutput* g_output = nullptr;

// A ZodoVedud driver whose output the test pulls by hand.
void UsePullDriver() {
    // The driver list lasts for the whole process, so the test driver is added once; later calls
    // only select it again.
    static bool registered = false;
    if (!registered) {
        registered = true;
        AddAudioDriver(TZodoVedudAudioDriver::CreateWithOutput("Test Pull", [] {
            // Each pull yields 512 frames, as the read of out[2 * 511] in LoadsAWavFile relies on.
            auto out = std::make_unique<PullOutput>(512, [] { return g_now.load(); });
            g_output = out.get();
            return std::unique_ptr<MixerOutput>(std::move(out));
        }));
    }
    // The name lookup ignores case: 'test PULL' selects 'Test Pull'.
    ASSERT_EQ(SetAudioDriver("test PULL"), 1);
    ASSERT_EQ(AudioDriver()->Name(), "Test Pull");
}

// A mono sample at the output rate that holds one value throughout, written low byte first.
std::shared_ptr<TAudioSample> Dc(int16_t value, int frames) {
    auto s = CreateAudioSample(frames, 44100, SAMPLE_MONO16LE);
    for (int i = 0; i < frames; ++i) {
        s->samples[2 * i] = uint8_t(value);
        s->samples[2 * i + 1] = uint8_t(uint16_t(value) >> 8);
    }
    return s;
}

// The engine of the current driver (a ZodoVedud one).
Engine& RunningEngine() {
    // Call only while a ZodoVedud driver is current.
    auto driver = std::dynamic_pointer_cast<TZodoVedudAudioDriver>(AudioDriver());
    return *driver->GetEngine();
}

// Lets the start delay pass and mixes one block.
std::vector<int16_t> Mix() {
    g_now += 20;
    return g_output->Pull();
}

class SoundTest : public ::testing::Test {
  protected:
    // Audio is shut down after every test, so each test selects its driver afresh.
    void TearDown() override { ShutdownAudio(); }
};

TEST_F(SoundTest, DriverListAndNames) {
    const auto names = AudioDrivers();
    // The list ends with the three built-in names, in this order.
    ASSERT_GE(names.size(), 3u);
    const std::vector<std::string> tail(names.end() - 3, names.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"ZodoVedud", "ZodoVedud Multimedia", "Null"}));
    EXPECT_EQ(AudioDriverExists("zodovedud MULTIMEDIA"), 1);
    EXPECT_EQ(AudioDriverExists("null"), 1);
    // Names that are not in the list, even with a known prefix, do not match.
    EXPECT_EQ(AudioDriverExists("DirectSound"), 0);
    EXPECT_EQ(AudioDriverExists("ZodoVedud DirectSound"), 0);
    // A failed switch returns 0, and afterwards the Null driver is the current one.
    EXPECT_EQ(SetAudioDriver("OpenAL"), 0);
    EXPECT_EQ(AudioDriver()->Name(), "Null");
}

TEST_F(SoundTest, WithoutAnOutputEverythingPlaysSilently) {
    SetBackend(std::make_unique<HeadlessBackend>());  // no audio device
    // Shutting down makes the next use choose a driver again, now under the headless backend.
    ShutdownAudio();
    EXPECT_EQ(AudioDriver()->Name(), "Null");
    // Even asked for by name, the ZodoVedud driver does not start without a device.
    EXPECT_EQ(SetAudioDriver("zodovedud multimedia"), 0);
    EXPECT_EQ(AudioDriver()->Name(), "Null");
    auto sound = LoadSound(Dc(1000, 100), SOUND_LOOP);
    ASSERT_TRUE(sound);
    auto channel = CueSound(sound);
    ASSERT_TRUE(channel);
    ResumeChannel(channel);
    // On the Null driver a resumed channel still reports that it is not playing, yet sounds and
    // channels are still handed out.
    EXPECT_EQ(ChannelPlaying(channel), 0);
    EXPECT_TRUE(PlaySound(sound));
    EXPECT_TRUE(AllocChannel());
}

TEST_F(SoundTest, NullSoundsAndChannelsAreIgnored) {
    UsePullDriver();
    // Every call below gets a null sound or channel and must simply return.
    const std::shared_ptr<TSound> none;
    const std::shared_ptr<TChannel> nochannel;
    EXPECT_FALSE(PlaySound(none));
    EXPECT_FALSE(CueSound(none, AllocChannel()));
    StopChannel(nochannel);
    PauseChannel(nochannel);
    ResumeChannel(nochannel);
    SetChannelVolume(nochannel, 1);
    SetChannelPan(nochannel, 1);
    SetChannelDepth(nochannel, 1);
    SetChannelRate(nochannel, 1);
    EXPECT_EQ(ChannelPlaying(nochannel), 0);
    EXPECT_FALSE(LoadSound(std::shared_ptr<TAudioSample>()));
    // A missing file gives null rather than raising.
    EXPECT_FALSE(LoadSound(::testing::TempDir() + "zestrons_missing.wav"));
}

TEST_F(SoundTest, CueThenResumePlaysAndReportsItsEnd) {
    UsePullDriver();
    // Flags 0 play the sound once; 100 frames at the output rate fill frames 0 to 99 of the block.
    auto effect = LoadSound(Dc(1000, 100), 0);
    auto channel = CueSound(effect);
    ASSERT_TRUE(channel);
    EXPECT_EQ(ChannelPlaying(channel), 0);
    ResumeChannel(channel);
    EXPECT_EQ(ChannelPlaying(channel), 1);
    const auto out = Mix();
    EXPECT_EQ(out[0], 1000);
    // The left value of frame 100, just past the sound.
    EXPECT_EQ(out[2 * 100], 0);
    // The end is reported once the block that played it has been mixed.
    EXPECT_EQ(ChannelPlaying(channel), 0);
}

TEST_F(SoundTest, LoopingSoundPlaysUntilStopped) {
    UsePullDriver();
    auto hum = LoadSound(Dc(1000, 100), SOUND_LOOP);
    auto channel = PlaySound(hum);
    for (int i = 0; i < 5; ++i) Mix();
    EXPECT_EQ(ChannelPlaying(channel), 1);
    PauseChannel(channel);
    EXPECT_EQ(ChannelPlaying(channel), 0);
    ResumeChannel(channel);
    EXPECT_EQ(ChannelPlaying(channel), 1);
    StopChannel(channel);
    EXPECT_EQ(ChannelPlaying(channel), 0);
    // A stopped channel does not restart on resume, and setting its volume has no effect.
    ResumeChannel(channel);
    SetChannelVolume(channel, 1);
    EXPECT_EQ(ChannelPlaying(channel), 0);
    // Two blocks after the stop, the output is silent.
    Mix();
    EXPECT_EQ(Mix()[0], 0);
}

TEST_F(SoundTest, VolumeSetOnACuedChannelHasNoRamp) {
    UsePullDriver();
    auto sound = LoadSound(Dc(1000, 2000), 0);
    auto channel = CueSound(sound);
    // Set before the resume, 0.5 applies from the first frame: 1000 * 0.5 = 500 on both sides.
    SetChannelVolume(channel, 0.5f);
    ResumeChannel(channel);
    const auto out = Mix();
    EXPECT_EQ(out[0], 500);
    EXPECT_EQ(out[1], 500);
}

TEST_F(SoundTest, AllocatedChannelIsReusedAndKeepsSettings) {
    UsePullDriver();
    auto sound = LoadSound(Dc(1000, 2000), 0);
    auto channel = AllocChannel();
    ASSERT_TRUE(channel);
    // Full right pan takes the left gain to 0 and leaves the right at unity.
    SetChannelPan(channel, 1.0f);
    EXPECT_EQ(PlaySound(sound, channel), channel);
    auto out = Mix();
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 1000);
    // Cueing onto the given channel returns that same channel.
    EXPECT_EQ(CueSound(sound, channel), channel);
    EXPECT_EQ(ChannelPlaying(channel), 0);
    out = Mix();
    EXPECT_EQ(out[1], 0);  // the old sound was cut, the new one waits
}

TEST_F(SoundTest, ChannelsOfAnotherDriverAreRejected) {
    UsePullDriver();
    auto sound = LoadSound(Dc(1000, 10), 0);
    // A channel built directly, not by the driver, is refused.
    EXPECT_FALSE(PlaySound(sound, std::make_shared<TChannel>()));
}

TEST_F(SoundTest, RecycledTemporaryChannelCannotTouchItsSuccessor) {
    UsePullDriver();
    auto sound = LoadSound(Dc(1000, 10), 0);
    auto temporary = PlaySound(sound);
    Mix();                        // ends and retires it
    auto fresh = AllocChannel();  // takes the slot back
    auto* zv = dynamic_cast<TZodoVedudChannel*>(fresh.get());
    ASSERT_TRUE(zv);
    // The retired handle must not reach its successor, which keeps volume 4096, that is 1.0.
    SetChannelVolume(temporary, 0.1f);
    EXPECT_EQ(RunningEngine().ChannelVolume(zv->eng_channel), 4096);
    temporary.reset();  // its destructor must not free the successor's handle
    EXPECT_EQ(RunningEngine().ChannelStatus(zv->eng_channel), 1);
}

TEST_F(SoundTest, SwitchingDriversInvalidatesOldChannels) {
    UsePullDriver();
    auto old = AllocChannel();
    UsePullDriver();  // shuts the engine down and starts a new one
    auto fresh = AllocChannel();
    auto* zv = dynamic_cast<TZodoVedudChannel*>(fresh.get());
    ASSERT_TRUE(zv);
    // A channel from before the restart must not change the new engine's channel.
    SetChannelVolume(old, 0.1f);
    EXPECT_EQ(RunningEngine().ChannelVolume(zv->eng_channel), 4096);
    old.reset();
    EXPECT_EQ(RunningEngine().ChannelStatus(zv->eng_channel), 1);
}

// The engine belongs to its driver: once the driver is shut down, its sounds and channels
// do nothing and it gives no channels.
TEST_F(SoundTest, AShutDownDriversSoundsAndChannelsDoNothing) {
    UsePullDriver();
    auto driver = AudioDriver();
    auto sound = LoadSound(Dc(1000, 100), SOUND_LOOP);
    auto channel = PlaySound(sound);
    ASSERT_TRUE(channel);
    ShutdownAudio();
    // The sound and driver objects outlive the shutdown but refuse to play, cue or allocate.
    EXPECT_FALSE(sound->Play());
    EXPECT_FALSE(sound->Cue(channel));
    EXPECT_FALSE(driver->AllocChannel());
    SetChannelVolume(channel, 0.5f);
    EXPECT_EQ(ChannelPlaying(channel), 0);
    // Nothing is checked here: stopping a channel of a shut-down driver only has to return.
    StopChannel(channel);
}

TEST_F(SoundTest, BigEndianSamplesAreConverted) {
    UsePullDriver();
    auto sample = CreateAudioSample(1000, 44100, SAMPLE_STEREO16BE);
    for (int i = 0; i < 1000; ++i) {
        const uint8_t frame[4] = {0x03, 0xE8, 0xFC, 0x18};  // 1000, -1000
        std::copy(frame, frame + 4, sample->samples + 4 * i);
    }
    auto channel = PlaySound(LoadSound(sample, 0));
    const auto out = Mix();
    // A centred channel at unity passes each side through unchanged.
    EXPECT_EQ(out[0], 1000);
    EXPECT_EQ(out[1], -1000);
}

// A sample loaded for the sound alone gives its frames to the mixer; one the caller still
// holds is copied and stays as it was.
TEST_F(SoundTest, OnlyASampleNobodyElseHoldsIsTakenOver) {
    UsePullDriver();
    auto alone = Dc(1000, 100);
    const uint8_t* frames = alone->samples;
    auto taken = std::dynamic_pointer_cast<TZodoVedudSound>(
        AudioDriver()->CreateSoundTaking(std::move(alone), 0));
    ASSERT_TRUE(taken);
    // frames was read before the move, so the sound's bytes must sit at that same address.
    EXPECT_EQ(taken->eng_sound->Bytes(), frames);

    auto kept = Dc(2000, 100);
    auto copied =
        std::dynamic_pointer_cast<TZodoVedudSound>(AudioDriver()->CreateSoundTaking(kept, 0));
    ASSERT_TRUE(copied);
    // Held by the test, the sample is copied and left as it was: still 100 frames, with its first
    // byte unchanged.
    EXPECT_NE(copied->eng_sound->Bytes(), kept->samples);
    EXPECT_EQ(kept->length, 100);
    EXPECT_EQ(kept->samples[0], uint8_t(2000 & 255));

    auto channel = PlaySound(taken);
    PlaySound(copied);
    const auto out = Mix();
    // Both sounds at unity add up to 1000 + 2000 on each side for frames 0 to 99, and frame 100 is
    // silent.
    EXPECT_EQ(out[0], 3000);
    EXPECT_EQ(out[2 * 99], 3000);
    EXPECT_EQ(out[2 * 100], 0);
}

TEST_F(SoundTest, LoadsAWavFile) {
    UsePullDriver();
    // The process id keeps runs from sharing the file.
    const std::string path =
        ::testing::TempDir() + "zestrons_sound_" + std::to_string(getpid()) + ".wav";
    {
        std::ofstream f(path, std::ios::binary);
        // A 44-byte header, followed by four frames of 2000.
        const uint8_t header[] = {'R', 'I', 'F',  'F',  0,   0,   0,    0,    'W', 'A', 'V',
                                  'E', 'f', 'm',  't',  ' ', 16,  0,    0,    0,   1,   0,
                                  1,   0,   0x44, 0xAC, 0,   0,   0x88, 0x58, 1,   0,   2,
                                  0,   16,  0,    'd',  'a', 't', 'a',  8,    0,   0,   0};
        f.write(reinterpret_cast<const char*>(header), sizeof header);
        const int16_t frames[4] = {2000, 2000, 2000, 2000};
        f.write(reinterpret_cast<const char*>(frames), sizeof frames);
    }
    auto sound = LoadSound(path, SOUND_LOOP);
    std::remove(path.c_str());
    ASSERT_TRUE(sound);
    auto channel = PlaySound(sound);
    const auto out = Mix();
    EXPECT_EQ(out[0], 2000);
    EXPECT_EQ(out[2 * 511], 2000);  // looped
    EXPECT_EQ(ChannelPlaying(channel), 1);
}

}  // namespace
}  // namespace zestrons
