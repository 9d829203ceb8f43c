// End to end through the real output: SDL's "disk" audio driver writes what the device
// plays to a file, which the test then reads back. Needs no display.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "audio/AudioDriver.h"
#include "audio/Channel.h"
#include "audio/Sound.h"
#include "platform/Backend.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/sdl/SdlBackend.h"

namespace zestrons {
namespace {

void WriteToneWav(const std::string& path, int frames, int amplitude) {
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    u32(36 + uint32_t(frames) * 2);
    f.write("WAVEfmt ", 8);
    u32(16), u16(1), u16(1), u32(44100), u32(88200), u16(2), u16(16);
    f.write("data", 4);
    u32(uint32_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        // 441 Hz: a period of exactly 100 frames, so the peaks land on whole frames.
        u16(uint16_t(int16_t(std::lround(amplitude * std::sin(2 * M_PI * i / 100.0)))));
    }
}

TEST(DiskOutput, CuedToneReachesTheDeviceAtTheSetLevel) {
    const std::string dir = ::testing::TempDir();
    const std::string played = dir + "zestrons_disk_audio_" + std::to_string(getpid()) + ".raw";
    const std::string tone = dir + "zestrons_tone_" + std::to_string(getpid()) + ".wav";
    std::remove(played.c_str());
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", played.c_str(), 1);

    std::string error;
    auto backend = CreateSdlBackend(&error);
    ASSERT_TRUE(backend) << error;
    SetBackend(std::move(backend));

    // The name matches whatever its letter case.
    ASSERT_EQ(SetAudioDriver("zodovedud multimedia"), 1);
    EXPECT_EQ(AudioDriver()->Name(), "ZodoVedud Multimedia");

    const int toneFrames = 8820;  // 200 ms
    WriteToneWav(tone, toneFrames, 10000);
    auto sound = LoadSound(tone, 0);
    std::remove(tone.c_str());
    ASSERT_TRUE(sound);
    auto channel = CueSound(sound);
    SetChannelVolume(channel, 0.5f);
    ResumeChannel(channel);
    EXPECT_EQ(ChannelPlaying(channel), 1);
    const auto start = std::chrono::steady_clock::now();
    while (ChannelPlaying(channel) &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(ChannelPlaying(channel), 0);
    // A few more blocks so the end of the tone is written out.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ShutdownAudio();
    SetBackend(std::make_unique<HeadlessBackend>());

    std::ifstream in(played, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::remove(played.c_str());
    const size_t frames = bytes.size() / 4;
    ASSERT_GT(frames, size_t(toneFrames));
    const auto* values = reinterpret_cast<const int16_t*>(bytes.data());
    int lo = 0, hi = 0;
    long first = -1, last = -1;
    for (size_t i = 0; i < frames; ++i) {
        const int left = values[2 * i], right = values[2 * i + 1];
        ASSERT_EQ(left, right) << i;  // centred: the same in both channels
        lo = std::min(lo, left);
        hi = std::max(hi, left);
        if (left != 0) {
            if (first < 0) first = long(i);
            last = long(i);
        }
    }
    // Half volume: 10000 x 2048 >> 8 = 80000 in the accumulator, 5000 out.
    EXPECT_EQ(hi, 5000);
    EXPECT_EQ(lo, -5000);
    EXPECT_NEAR(double(last - first), toneFrames, 2.0);
}

}  // namespace
}  // namespace zestrons
