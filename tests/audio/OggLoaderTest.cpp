/*
 * Checks the Ogg Vorbis loader against libvorbisfile. A chirp is encoded by the fixture encoder
 * and decoded twice, once by libvorbisfile from a temporary file and once through LoadAudioSample,
 * and the two 16-bit little-endian results must be equal byte for byte. Other tests check that the
 * Ogg loader follows the WAV loader in the chain, and that a path, an incbin:: name and a stream
 * left at an offset all give the same frames. Damaged files come from truncating the data,
 * flipping a byte, or rewriting the identification header or the last granule position. FixPageCrc
 * recomputes the checksum after each rewrite. Each damaged file must give null while an allocation
 * probe keeps its largest single allocation under 1 MiB.
 */
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "audio/AudioSample.h"
#include "audio/AudioSampleLoader.h"
#include "audio/OggLoader.h"
#include "audio/WavLoader.h"
#include "platform/EmbeddedFiles.h"
#include "platform/Stream.h"
#include "tests/support/AllocationProbe.h"
#include "tools/fixtures/Encoders.h"

namespace zestrons {
namespace {

using Bytes = std::vector<uint8_t>;

// `frames` frames of a chirp, encoded by libvorbisenc.
Bytes EncodeOgg(int channels, int rate, int frames) {
    // Each channel's tone starts 300 Hz above the previous one and rises over time, so swapped or
    // merged channels change the bytes.
    Bytes out = fixtures::EncodeOggVorbis(channels, rate, frames, 0.3f, 1234, [&](int i, int c) {
        const double t = double(i) / rate;
        return float(0.5 * std::sin(2 * M_PI * (200 + 300 * c + 2000 * t) * t));
    });
    // The failure is not fatal: an empty result is returned, and the caller's checks fail on it.
    if (out.empty()) ADD_FAILURE() << "encoder refused " << channels << " channels at " << rate;
    return out;
}

std::string WriteTemp(const Bytes& bytes, const std::string& name) {
    // The name is fixed, so a second write to it replaces the first.
    const std::string path = ::testing::TempDir() + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // EXPECT rather than ASSERT, because this function returns a value; the path is returned even
    // when the open failed.
    EXPECT_TRUE(f);
    if (f) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

// What libvorbisfile itself decodes: 16-bit little-endian interleaved frames.
Bytes Reference(const Bytes& file, int& channels, long& rate) {
    const std::string path = WriteTemp(file, "zestrons_ogg_reference.ogg");
    OggVorbis_File vf;
    Bytes pcm;
    // ov_fopen returns 0 on success.
    if (ov_fopen(path.c_str(), &vf) != 0) {
        ADD_FAILURE() << "libvorbisfile cannot open the fixture";
        return pcm;
    }
    channels = ov_info(&vf, -1)->channels;
    rate = ov_info(&vf, -1)->rate;
    char buffer[4096];
    int section = 0;
    long got = 0;
    // The arguments ask for little-endian, 2-byte, signed values; ov_read returns a byte count,
    // and both its 0 at the end and a negative error stop the loop.
    while ((got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) {
        pcm.insert(pcm.end(), buffer, buffer + got);
    }
    // ov_clear closes the file that ov_fopen opened, which lets it be removed.
    ov_clear(&vf);
    std::remove(path.c_str());
    return pcm;
}

std::shared_ptr<TAudioSample> Load(const Bytes& bytes) {
    return LoadAudioSample(std::shared_ptr<TStream>(TRamStream::Create(bytes, true, false)));
}

TEST(OggLoader, MonoAndStereoMatchWhatLibvorbisfileDecodes) {
    // The cases include a single frame and a stereo count just past 4096.
    const struct {
        int channels, rate, frames;
    } cases[] = {{1, 22050, 5000}, {2, 44100, 30000}, {1, 8000, 1}, {2, 48000, 4097}};
    for (const auto& c : cases) {
        const Bytes file = EncodeOgg(c.channels, c.rate, c.frames);
        int channels = 0;
        long rate = 0;
        const Bytes want = Reference(file, channels, rate);
        auto sample = Load(file);
        ASSERT_TRUE(sample) << c.channels << " channels at " << c.rate;
        EXPECT_EQ(sample->format, c.channels == 1 ? SAMPLE_MONO16LE : SAMPLE_STEREO16LE);
        EXPECT_EQ(sample->hertz, c.rate);
        // The loader reports exactly the frames written, no more and no fewer.
        EXPECT_EQ(sample->length, c.frames) << "every frame written comes back";
        ASSERT_EQ(size_t(sample->length) * 2 * c.channels, want.size());
        EXPECT_EQ(std::memcmp(sample->samples, want.data(), want.size()), 0)
            << c.channels << " channels at " << c.rate << ": frames differ";
    }
}

TEST(OggLoader, WavIsTriedFirstAndOggSecond) {
    // Walks the _succ links from the chain's head to the WAV loader; the loader right after it
    // must be the Ogg one.
    auto first = AudioSampleLoaders();
    while (first && !dynamic_cast<TAudioSampleLoaderWAV*>(first.get())) first = first->_succ;
    ASSERT_TRUE(first) << "the WAV loader is in the chain";
    ASSERT_TRUE(first->_succ);
    EXPECT_TRUE(dynamic_cast<TAudioSampleLoaderOGG*>(first->_succ.get()));
}

TEST(OggLoader, LoadsFromFilesEmbeddedFilesAndStreamPositions) {
    const Bytes file = EncodeOgg(2, 22050, 3000);
    const std::string path = WriteTemp(file, "zestrons_ogg_loader.ogg");
    auto fromFile = LoadAudioSample(path);
    std::remove(path.c_str());
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->length, 3000);

    // Static storage keeps the pointer passed to AddEmbeddedFile valid after the test returns.
    static const Bytes embedded = file;
    AddEmbeddedFile("tests/audio/loader.ogg", embedded.data(), embedded.size());
    auto fromEmbedded = LoadAudioSample("incbin::tests/audio/loader.ogg");
    ASSERT_TRUE(fromEmbedded);
    EXPECT_EQ(std::memcmp(fromEmbedded->samples, fromFile->samples, 3000 * 4), 0);

    // Decoding starts where the stream stands; seeks inside the file are relative to there.
    Bytes prefixed(11, 'x');
    // The file's bytes follow 11 filler bytes, and the stream is moved past the filler before
    // loading.
    prefixed.reserve(11 + file.size());
    for (uint8_t byte : file) prefixed.push_back(byte);
    std::shared_ptr<TStream> stream = TRamStream::Create(prefixed, true, false);
    stream->Seek(11);
    auto fromStream = LoadAudioSample(stream);
    ASSERT_TRUE(fromStream);
    EXPECT_EQ(std::memcmp(fromStream->samples, fromFile->samples, 3000 * 4), 0);
    EXPECT_EQ(stream->Seek(0), 0) << "the caller's stream stays open";
}

// Ogg page checksum (polynomial 0x04c11db7, no reflection), over the page with its CRC
// field zeroed.
void FixPageCrc(Bytes& b, size_t page) {
    // Built anew on every call; entry i is i moved to the top byte and put through eight
    // shift-and-xor steps.
    uint32_t table[256];
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i << 24;
        for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
        table[i] = r;
    }
    // The page length is the 27-byte header, plus a segment table whose size is in byte 26, plus
    // the segments whose sizes that table lists.
    size_t length = 27 + b[page + 26];
    for (int k = 0; k < b[page + 26]; ++k) length += b[page + 27 + k];
    // The CRC field, bytes 22 to 25, counts as zero while the sum runs.
    for (int k = 0; k < 4; ++k) b[page + 22 + k] = 0;
    // The sum starts at 0 and is not inverted at the end; it is stored least significant byte
    // first.
    uint32_t crc = 0;
    for (size_t i = page; i < page + length; ++i) crc = (crc << 8) ^ table[(crc >> 24) ^ b[i]];
    for (int k = 0; k < 4; ++k) b[page + 22 + k] = uint8_t(crc >> (8 * k));
}

// The identification header is the body of the first page: "\x01vorbis", version, channels,
// rate.
Bytes WithIdentification(Bytes b, int channels, uint32_t rate) {
    // The body starts after the header and the segment table; within it, byte 11 holds the channel
    // count and bytes 12 to 15 the little-endian rate.
    const size_t body = 27 + b[26];
    b[body + 11] = uint8_t(channels);
    for (int k = 0; k < 4; ++k) b[body + 12 + k] = uint8_t(rate >> (8 * k));
    FixPageCrc(b, 0);
    return b;
}

// Finds the last capture pattern in the bytes, overwrites that page's 64-bit granule position at
// header bytes 6 to 13, then fixes its checksum.
Bytes WithLastGranule(Bytes b, uint64_t granule) {
    size_t last = 0;
    for (size_t i = 0; i + 4 <= b.size(); ++i) {
        if (std::memcmp(&b[i], "OggS", 4) == 0) last = i;
    }
    for (int k = 0; k < 8; ++k) b[last + 6 + k] = uint8_t(granule >> (8 * k));
    FixPageCrc(b, last);
    return b;
}

TEST(OggLoader, DamagedAndHostileFilesGiveNullWithinAMemoryBound) {
    const Bytes good = EncodeOgg(2, 44100, 20000);
    ASSERT_TRUE(Load(good));
    ASSERT_TRUE(Load(WithIdentification(good, 2, 44100))) << "the page checksum is rewritten right";
    Bytes half(good.begin(), good.begin() + good.size() / 2);
    Bytes lastByteMissing(good.begin(), good.end() - 1);
    Bytes damaged = good;
    // Flips bits in one byte three quarters of the way into the file.
    damaged[good.size() * 3 / 4] ^= 0x5a;
    Bytes noise(4000);
    // Fixed, repeatable bytes behind a real capture pattern.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t(i * 97 + 13);
    std::memcpy(noise.data(), "OggS", 4);

    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"cut in half", half},
        {"last byte missing", lastByteMissing},
        {"a damaged page", damaged},
        {"six channels", WithIdentification(good, 6, 44100)},
        {"255 channels", WithIdentification(good, 255, 44100)},
        {"zero channels", WithIdentification(good, 0, 44100)},
        {"rate of zero", WithIdentification(good, 2, 0)},
        {"claims 2^40 frames", WithLastGranule(good, uint64_t(1) << 40)},
        {"claims 2^62 frames", WithLastGranule(good, uint64_t(1) << 62)},
        {"last page without a position", WithLastGranule(good, ~uint64_t(0))},
        {"capture pattern then noise", noise},
        {"capture pattern only", Bytes{'O', 'g', 'g', 'S'}},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        // The probe records the largest single allocation made while the load runs.
        testing::StartAllocationProbe();
        auto sample = Load(c.bytes);
        const size_t largest = testing::StopAllocationProbe().largest;
        EXPECT_FALSE(sample) << c.name;
        // A real 20000-frame stereo decode needs 80000 bytes, so the bound leaves room for honest
        // frames but not for a buffer sized from a claim such as 2^40 frames.
        EXPECT_LT(largest, 1u << 20) << c.name << ": allocated " << largest << " bytes at once";
    }
}

}  // namespace
}  // namespace zestrons
