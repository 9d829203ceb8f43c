/*
 * Checks TAudioSample: buffers that are owned or borrowed, Copy, handing the owned buffer over
 * with TakeFrames, and Convert between every sample layout. Two helpers do most of the work. Owned
 * builds a one-off 22050 Hz sample from raw bytes, and Bytes reads back exactly length times the
 * frame size. Each conversion case feeds one frame in and compares every output byte. Unknown
 * source or target formats must raise RuntimeError.
 */
#include "audio/AudioSample.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/RuntimeError.h"

namespace zestrons {
namespace {

// Reads length × SampleFormatBytes(format) bytes, so spare capacity is left out; e.g. 3 mono
// 16-bit frames give 6 bytes.
std::vector<uint8_t> Bytes(const std::shared_ptr<TAudioSample>& s) {
    return {s->samples, s->samples + s->length * SampleFormatBytes(s->format)};
}

// The bytes must fit in what Create allocates for `length` frames, since std::copy writes without
// checking.
std::shared_ptr<TAudioSample> Owned(std::vector<uint8_t> bytes, int length, int format) {
    auto s = TAudioSample::Create(length, 22050, format);
    std::copy(bytes.begin(), bytes.end(), s->samples);
    return s;
}

TEST(AudioSample, CreateOwnsAndStaticBorrows) {
    auto owned = CreateAudioSample(10, 44100, SAMPLE_STEREO16LE);
    // Capacity is counted in bytes: 10 frames × 4 bytes per 16-bit stereo frame = 40.
    EXPECT_EQ(owned->capacity, 40);
    EXPECT_EQ(owned->length, 10);
    EXPECT_EQ(owned->hertz, 44100);
    EXPECT_EQ(owned->format, SAMPLE_STEREO16LE);

    uint8_t frames[3] = {1, 2, 3};
    auto borrowed = CreateStaticAudioSample(frames, 3, 8000, SAMPLE_MONO8);
    // A capacity of -1 marks storage the sample borrows; samples points into `frames`, which must
    // outlive `borrowed`.
    EXPECT_EQ(borrowed->capacity, -1);
    EXPECT_EQ(borrowed->samples, frames);

    auto copy = borrowed->Copy();
    // Copy gives its own buffer, sized to the data: 3 one-byte frames, so capacity 3, with the
    // rate kept.
    EXPECT_NE(copy->samples, frames);
    EXPECT_EQ(copy->capacity, 3);
    EXPECT_EQ(Bytes(copy), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(copy->hertz, 8000);
}

TEST(AudioSample, TakeFramesHandsTheOwnedBufferOver) {
    auto owned = Owned({1, 2, 3, 4, 5, 6}, 3, SAMPLE_MONO16LE);
    const uint8_t* before = owned->samples;
    // The owned buffer comes back at the same address with its bytes as written; only its owner
    // changes.
    auto frames = owned->TakeFrames();
    ASSERT_TRUE(frames);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(frames.get()), before);
    EXPECT_EQ(std::vector<uint8_t>(before, before + 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    frames[3] = 7;  // the spare frame is there to be written
    // After the take the sample is empty, so a second take yields null.
    EXPECT_EQ(owned->samples, nullptr);
    EXPECT_EQ(owned->length, 0);
    EXPECT_FALSE(owned->TakeFrames());

    uint8_t borrowed[2] = {9, 9};
    // A borrowed sample has no buffer of its own to give up.
    EXPECT_FALSE(CreateStaticAudioSample(borrowed, 2, 8000, SAMPLE_MONO8)->TakeFrames());
}

struct ConversionCase {
    const char* name;
    int from;
    std::vector<uint8_t> in;
    int to;
    std::vector<uint8_t> out;
};

// One frame in, one frame out, every value exact.
TEST(AudioSample, ConversionTable) {
    // Mono 8-bit values map to 16 bits as (u - 128) × 256 + u. So 255 gives 32767 (0x7FFF), 0
    // gives -32768, and 128 gives 128. Stereo 8-bit to mono averages, so (0 + 255) / 2 = 127.
    const ConversionCase cases[] = {
        {"mono8 255 to stereo16le",
         SAMPLE_MONO8,
         {255},
         SAMPLE_STEREO16LE,
         {0xFF, 0x7F, 0xFF, 0x7F}},
        {"mono8 0 to stereo16be", SAMPLE_MONO8, {0}, SAMPLE_STEREO16BE, {0x80, 0x00, 0x80, 0x00}},
        {"mono8 128 to mono16le", SAMPLE_MONO8, {128}, SAMPLE_MONO16LE, {0x80, 0x00}},
        {"mono8 to stereo8 round trip", SAMPLE_MONO8, {200}, SAMPLE_STEREO8, {200, 200}},
        {"stereo8 to mono8", SAMPLE_STEREO8, {0, 255}, SAMPLE_MONO8, {127}},
        // L = 1000, R = -1001: (L + R) / 2 truncates to 0.
        {"stereo16le averages",
         SAMPLE_STEREO16LE,
         {0xE8, 0x03, 0x17, 0xFC},
         SAMPLE_MONO16LE,
         {0, 0}},
        // L = -3, R = -4: -7 / 2 = -3 (toward zero, not -4).
        {"negative average truncates",
         SAMPLE_STEREO16LE,
         {0xFD, 0xFF, 0xFC, 0xFF},
         SAMPLE_MONO16BE,
         {0xFF, 0xFD}},
        {"mono16le to mono16be swaps",
         SAMPLE_MONO16LE,
         {0x34, 0x12},
         SAMPLE_MONO16BE,
         {0x12, 0x34}},
        {"mono16be to stereo16le",
         SAMPLE_MONO16BE,
         {0x12, 0x34},
         SAMPLE_STEREO16LE,
         {0x34, 0x12, 0x34, 0x12}},
        // (32767 + 32768) / 257 = 255; (-32768 + 32768) / 257 = 0.
        {"stereo16be to stereo8",
         SAMPLE_STEREO16BE,
         {0x7F, 0xFF, 0x80, 0x00},
         SAMPLE_STEREO8,
         {255, 0}},
        // (1000 + 32768) / 257 = 131.
        {"stereo16le to mono8 via temporary",
         SAMPLE_STEREO16LE,
         {0xE8, 0x03, 0xE8, 0x03},
         SAMPLE_MONO8,
         {131}},
        {"same format copies", SAMPLE_STEREO16BE, {1, 2, 3, 4}, SAMPLE_STEREO16BE, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        // One frame at 22050 Hz goes in, so the output must keep the length and the rate, and hold
        // exactly one frame of the target format.
        auto src = Owned(c.in, 1, c.from);
        auto dst = src->Convert(c.to);
        EXPECT_EQ(dst->format, c.to) << c.name;
        EXPECT_EQ(dst->length, 1) << c.name;
        EXPECT_EQ(dst->hertz, 22050) << c.name;
        EXPECT_EQ(dst->capacity, SampleFormatBytes(c.to)) << c.name;
        EXPECT_EQ(Bytes(dst), c.out) << c.name;
    }
}

TEST(AudioSample, ConvertsEveryFrame) {
    auto src = Owned({0, 64, 128, 255}, 4, SAMPLE_MONO8);
    auto dst = src->Convert(SAMPLE_MONO16LE);
    // (u - 128) x 256 + u, low byte first.
    EXPECT_EQ(Bytes(dst), (std::vector<uint8_t>{0x00, 0x80, 0x40, 0xC0, 0x80, 0x00, 0xFF, 0x7F}));
}

TEST(AudioSample, UnknownFormatsRaise) {
    auto good = CreateAudioSample(2, 44100, SAMPLE_MONO8);
    auto bad = CreateAudioSample(2, 44100, 9);
    // Targets 0, 7 and -1 are rejected with this exact message; a source whose format is 9 must
    // raise too.
    for (int to : {0, 7, -1}) {
        try {
            good->Convert(to);
            ADD_FAILURE() << "no error for target " << to;
        } catch (const RuntimeError& e) {
            EXPECT_STREQ(e.what(), "Unimplemented sample format conversion");
        }
    }
    EXPECT_THROW(bad->Convert(SAMPLE_MONO8), RuntimeError);
}

}  // namespace
}  // namespace zestrons
