/*
 * Tests the WAV loader with RIFF files built in memory by the Wav builder and loaded through
 * LoadAudioSample from a RAM stream. The builder chains Tag, U32, U16 and Raw, and its Header, Fmt
 * and Data calls write the usual chunks, so a test can bend one field at a time: sizes, format
 * tag, channels, bits, rate, chunk order or padding. Valid files must give the exact frame bytes
 * in the matching format. Invalid or lying files must give null, and those with oversized claims
 * must do so without a large allocation. The last tests cover an unseekable stream, which raises
 * an error, and the loader chain, which asks the newest loader first and moves on when that loader
 * throws a stream error.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "audio/AudioSample.h"
#include "audio/AudioSampleLoader.h"
#include "platform/RuntimeError.h"
#include "platform/Stream.h"
#include "tests/support/AllocationProbe.h"

namespace zestrons {
namespace {

// Builds RIFF files byte by byte.
struct Wav {
    std::vector<uint8_t> bytes;
    // Writes the four characters with no terminator.
    Wav& Tag(const char* t) {
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(t[i]));
        return *this;
    }
    // Writes little-endian, lowest byte first.
    Wav& U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    Wav& U16(uint16_t v) {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
        return *this;
    }
    Wav& Raw(std::vector<uint8_t> b) {
        for (uint8_t v : b) bytes.push_back(v);
        return *this;
    }
    // The RIFF size is written as 0, and the files that load here load anyway.
    Wav& Header() { return Tag("RIFF").U32(0).Tag("WAVE"); }
    // Byte rate and block align follow from the arguments. A size above 16 adds filler bytes up to
    // at most 64 in all, so size 18 adds two and a claim of 0xFFFFFFFF adds only 48.
    Wav& Fmt(int channels, int hertz, int bits, uint32_t size = 16, uint16_t tag = 1) {
        Tag("fmt ").U32(size).U16(tag).U16(uint16_t(channels)).U32(uint32_t(hertz));
        U32(uint32_t(hertz * channels * bits / 8)).U16(uint16_t(channels * bits / 8));
        U16(uint16_t(bits));
        for (uint32_t i = 16; i < size && i < 64; ++i) bytes.push_back(0xEE);
        return *this;
    }
    Wav& Data(std::vector<uint8_t> frames) {
        // No pad byte follows an odd size; tests that want one add it themselves.
        Tag("data").U32(uint32_t(frames.size()));
        return Raw(std::move(frames));
    }
};

std::shared_ptr<TAudioSample> Load(const Wav& w) {
    return LoadAudioSample(std::shared_ptr<TStream>(TRamStream::Create(w.bytes, true, false)));
}

std::vector<uint8_t> Frames(const std::shared_ptr<TAudioSample>& s) {
    // Takes length frames times the bytes per frame of the sample's format.
    return {s->samples, s->samples + s->length * SampleFormatBytes(s->format)};
}

TEST(WavLoader, ReadsEveryPcmLayout) {
    struct Case {
        int channels, bits, format;
    };
    // The same eight bytes make 8, 4, 4 and 2 frames in the four layouts, and must come back
    // unchanged.
    const std::vector<uint8_t> frames = {1, 2, 3, 4, 5, 6, 7, 8};
    for (Case c : {Case{1, 8, SAMPLE_MONO8}, Case{2, 8, SAMPLE_STEREO8},
                   Case{1, 16, SAMPLE_MONO16LE}, Case{2, 16, SAMPLE_STEREO16LE}}) {
        auto s = Load(Wav().Header().Fmt(c.channels, 22050, c.bits).Data(frames));
        ASSERT_TRUE(s) << c.channels << "x" << c.bits;
        EXPECT_EQ(s->format, c.format);
        EXPECT_EQ(s->hertz, 22050);
        EXPECT_EQ(s->length, 8 / (c.channels * c.bits / 8));
        EXPECT_EQ(Frames(s), frames);
    }
}

TEST(WavLoader, LoadsFromAFilePath) {
    const std::string path =
        ::testing::TempDir() + "zestrons_wav_" + std::to_string(getpid()) + ".wav";
    const Wav w = Wav().Header().Fmt(1, 11025, 8).Data({10, 20, 30});
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(w.bytes.data()), std::streamsize(w.bytes.size()));
    auto s = LoadAudioSample(path);
    std::remove(path.c_str());
    ASSERT_TRUE(s);
    EXPECT_EQ(Frames(s), (std::vector<uint8_t>{10, 20, 30}));
    // A missing path gives null rather than raising.
    EXPECT_FALSE(LoadAudioSample(::testing::TempDir() + "zestrons_no_such_file.wav"));
}

TEST(WavLoader, SkipsTheExtraBytesOfALongFmtChunk) {
    // With an fmt size of 18, the two filler bytes must be skipped to reach data; 8 bytes of
    // stereo 16-bit audio make 2 frames.
    auto s = Load(Wav().Header().Fmt(2, 44100, 16, 18).Data({1, 0, 2, 0, 3, 0, 4, 0}));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->format, SAMPLE_STEREO16LE);
    EXPECT_EQ(s->length, 2);
    EXPECT_EQ(Frames(s), (std::vector<uint8_t>{1, 0, 2, 0, 3, 0, 4, 0}));
}

TEST(WavLoader, SkipsChunksBetweenFmtAndData) {
    // A 4-byte LIST chunk sits between fmt and data.
    auto s = Load(Wav().Header().Fmt(1, 8000, 8).Tag("LIST").U32(4).Raw({9, 9, 9, 9}).Data({42}));
    ASSERT_TRUE(s);
    EXPECT_EQ(Frames(s), (std::vector<uint8_t>{42}));
}

TEST(WavLoader, NeedsFmtFirst) {
    // A chunk ahead of fmt makes the load fail, even though fmt follows it.
    EXPECT_FALSE(
        Load(Wav().Header().Tag("LIST").U32(4).Raw({0, 0, 0, 0}).Fmt(1, 8000, 8).Data({1})));
}

TEST(WavLoader, OddSizedChunksWithOrWithoutPad) {
    // Standard writers pad an odd chunk with a zero byte; others write the next tag at once.
    auto padded =
        Load(Wav().Header().Fmt(1, 8000, 8).Tag("note").U32(3).Raw({7, 7, 7, 0}).Data({5}));
    ASSERT_TRUE(padded);
    EXPECT_EQ(Frames(padded), (std::vector<uint8_t>{5}));
    auto unpadded =
        Load(Wav().Header().Fmt(1, 8000, 8).Tag("note").U32(3).Raw({7, 7, 7}).Data({6}));
    ASSERT_TRUE(unpadded);
    EXPECT_EQ(Frames(unpadded), (std::vector<uint8_t>{6}));
}

TEST(WavLoader, DataNotAMultipleOfTheFrameLosesTheLastPartialFrame) {
    // 7 bytes at 4 bytes per frame make one whole frame, and the last 3 bytes are dropped.
    auto s = Load(Wav().Header().Fmt(2, 8000, 16).Data({1, 2, 3, 4, 5, 6, 7}));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->length, 1);
    EXPECT_EQ(Frames(s), (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST(WavLoader, RejectsWhatIsNotPlainPcm) {
    // Every case must give null rather than raise.
    const struct {
        const char* name;
        Wav wav;
    } cases[] = {
        {"not RIFF", Wav().Tag("RIFX").U32(0).Tag("WAVE").Fmt(1, 8000, 8).Data({1})},
        {"not WAVE", Wav().Tag("RIFF").U32(0).Tag("AVI ").Fmt(1, 8000, 8).Data({1})},
        {"compressed", Wav().Header().Fmt(1, 8000, 8, 16, 3).Data({1})},
        {"24-bit", Wav().Header().Fmt(1, 8000, 24).Data({1, 2, 3})},
        {"three channels", Wav().Header().Fmt(3, 8000, 8).Data({1, 2, 3})},
        {"zero channels", Wav().Header().Fmt(0, 8000, 8).Data({1})},
        {"zero rate", Wav().Header().Fmt(1, 0, 8).Data({1})},
        {"negative rate", Wav().Header().Fmt(1, -5, 8).Data({1})},
        {"no data chunk", Wav().Header().Fmt(1, 8000, 8)},
        {"empty", Wav()},
        {"text", Wav().Raw({'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'})},
        {"cut inside fmt", Wav().Header().Tag("fmt ").U32(16).U16(1)},
    };
    for (const auto& c : cases) EXPECT_FALSE(Load(c.wav)) << c.name;
}

TEST(WavLoader, TruncatedOrOversizedChunksGiveNullWithoutTheirAllocation) {
    // Each size claims far more bytes than follow, and each load must stay under the 64 KiB bound
    // checked below.
    const struct {
        const char* name;
        Wav wav;
    } cases[] = {
        {"data cut short", Wav().Header().Fmt(1, 8000, 16).Tag("data").U32(1000).Raw({1, 2, 3, 4})},
        {"data claims 4 GB",
         Wav().Header().Fmt(2, 44100, 16).Tag("data").U32(0xFFFFFFF0u).Raw({1, 2, 3, 4})},
        {"data claims 2 GB", Wav().Header().Fmt(1, 44100, 8).Tag("data").U32(0x80000000u).Raw({1})},
        {"other chunk claims 4 GB",
         Wav().Header().Fmt(1, 8000, 8).Tag("LIST").U32(0xFFFFFFFFu).Data({1})},
        {"fmt claims 4 GB", Wav().Header().Fmt(1, 8000, 8, 0xFFFFFFFFu).Data({1})},
    };
    for (const auto& c : cases) {
        // The probe records the largest single allocation made while the load runs.
        testing::StartAllocationProbe();
        auto s = Load(c.wav);
        const size_t largest = testing::StopAllocationProbe().largest;
        EXPECT_FALSE(s) << c.name;
        EXPECT_LT(largest, 64u * 1024) << c.name;
    }
}

// A stream that can be read but has no position.
class UnseekableStream : public TStream {
  public:
    // Only Read is overridden; the load must raise an error rather than return null.
    int Read(void*, int) override { return 0; }
};

TEST(WavLoader, UnseekableStreamRaises) {
    try {
        LoadAudioSample(std::shared_ptr<TStream>(std::make_shared<UnseekableStream>()));
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_STREQ(e.what(), "Stream is not seekable");
    }
}

// A loader added later is asked first, from the same start position; a stream error inside
// a loader only makes that loader fail.
class FailingLoader : public TAudioSampleLoader {
  public:
    int calls = 0;
    int startSeen = -1;
    std::shared_ptr<TAudioSample> LoadAudioSample(const std::shared_ptr<TStream>& s) override {
        ++calls;
        // Records where the chain left the stream before this loader read anything.
        startSeen = s->Pos();
        // Reads, then throws a stream read exception every time.
        s->ReadInt();
        throw TStreamReadException();
    }
};

TEST(WavLoader, ChainTriesNewestLoaderFirstAndSwallowsStreamErrors) {
    auto failing = std::make_shared<FailingLoader>();
    AddAudioSampleLoader(failing);
    // Two stray bytes come before the file.
    Wav w = Wav().Raw({0xAA, 0xBB}).Header().Fmt(1, 8000, 8).Data({77});
    auto stream = TRamStream::Create(w.bytes, true, false);
    // Starting at 2, the failing loader sees 2, and the WAV loader after it still finds the header
    // there, so the chain restarts each loader from the same position and keeps a loader's stream
    // error to that loader.
    stream->Seek(2);
    auto s = LoadAudioSample(std::shared_ptr<TStream>(stream));
    EXPECT_EQ(failing->calls, 1);
    EXPECT_EQ(failing->startSeen, 2);
    ASSERT_TRUE(s);
    EXPECT_EQ(Frames(s), (std::vector<uint8_t>{77}));
}

}  // namespace
}  // namespace zestrons
