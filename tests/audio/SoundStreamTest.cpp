// Sounds loaded from an open stream: read from its position, which stays open.
#include <gtest/gtest.h>

#include <vector>

#include "audio/AudioDriver.h"
#include "audio/Sound.h"
#include "platform/Stream.h"

namespace zestrons {
namespace {

// A 44-byte PCM header for mono 16-bit at 22050 Hz, followed by frames that rise by 100 each.
std::vector<uint8_t> MonoWav(int frames) {
    std::vector<uint8_t> b;
    const auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    const auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
    };
    tag("RIFF");
    put(36 + frames * 2, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(22050, 4);
    put(44100, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(frames * 2, 4);
    for (int i = 0; i < frames; ++i) put(uint32_t(i * 100), 2);
    return b;
}

// Puts prefix bytes of 'z' before the file and leaves the stream just past them.
std::shared_ptr<TStream> After(int prefix, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> all(size_t(prefix), 'z');
    all.insert(all.end(), bytes.begin(), bytes.end());
    std::shared_ptr<TStream> stream = TRamStream::Create(all, true, false);
    stream->Seek(prefix);
    return stream;
}

TEST(SoundStream, LoadSoundReadsFromTheStreamPositionAndLeavesItOpen) {
    auto stream = After(6, MonoWav(100));
    EXPECT_TRUE(LoadSound(stream));
    EXPECT_EQ(stream->Seek(0), 0) << "the stream stays open";
    // Bytes that form no known format give null.
    EXPECT_FALSE(LoadSound(After(0, std::vector<uint8_t>(64, 0x11))));
    auto early = After(1, MonoWav(100));
    // Moved back to 0, reading starts at a filler byte instead of the header.
    early->Seek(0);
    EXPECT_FALSE(LoadSound(early)) << "one byte before the file is not a WAV";
    EXPECT_FALSE(LoadSound(std::shared_ptr<TStream>()));
    // Shuts audio down at the end, as SoundTest's TearDown does after each of its tests.
    ShutdownAudio();
}

}  // namespace
}  // namespace zestrons
