// Decoding cost of each loader for one 1024 x 768 picture (a gradient with detail, as game
// art has) and a 5-second stereo sound, all from memory streams. The PNG and WAV loaders are
// the comparison: the game's own formats.
#include <benchmark/benchmark.h>
#include <png.h>
#include <cstddef>
#include <cstdio>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "audio/AudioSample.h"
#include "graphics/Pixmap.h"
#include "platform/Stream.h"
#include "tools/fixtures/Encoders.h"

using namespace zestrons;

namespace {

using Bytes = std::vector<uint8_t>;
constexpr int kWidth = 1024, kHeight = 768;
constexpr int kRate = 44100, kFrames = 5 * kRate;

// R, G, B rows of the picture.
const Bytes& Rgb() {
    // Built once, on first use, and shared by every encoder below.
    static const Bytes rgb = [] {
        Bytes b;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // The x*y and x^y terms add fine detail over the smooth gradients, so the data
                // does not compress like a flat ramp.
                b.push_back(uint8_t(x / 4 + ((x * y) >> 9)));
                b.push_back(uint8_t(y / 3 + ((x ^ y) & 15)));
                b.push_back(uint8_t((x + y) / 8));
            }
        }
        return b;
    }();
    return rgb;
}

// libpng's write callback: appends each chunk of encoded bytes to the vector given to
// png_set_write_fn.
void PngWrite(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

Bytes Png() {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, PngWrite, nullptr);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kHeight; ++y) {
        // Each row is kWidth * 3 bytes of R, G, B. The const_cast is there because png_write_row
        // takes a non-const pointer.
        png_write_row(png, const_cast<png_bytep>(&Rgb()[size_t(y) * kWidth * 3]));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes Jpeg(bool progressive) {
    fixtures::JpegOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.quality = 90;
    o.progressive = progressive;
    return fixtures::EncodeJpeg(o, Rgb().data());
}

// Appends the low n bytes of v, least significant first: Put(b, 54, 4) appends 54, 0, 0, 0.
void Put(Bytes& b, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// 24-bit bottom-up BMP.
Bytes Bmp() {
    Bytes b = {'B', 'M'};
    const uint32_t data = kWidth * 3 * kHeight;
    // File size: the 54-byte header plus the pixels. Rows need no padding because 1024 * 3 = 3072
    // is already a multiple of 4.
    Put(b, 54 + data, 4);
    Put(b, 0, 4);
    Put(b, 54, 4);
    Put(b, 40, 4);
    // A positive height means the rows are stored bottom-up, which is why the loop below starts at
    // the last row.
    Put(b, kWidth, 4);
    Put(b, kHeight, 4);
    Put(b, 1, 2);
    Put(b, 24, 2);
    for (int i = 0; i < 6; ++i) Put(b, 0, 4);
    for (int y = kHeight - 1; y >= 0; --y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* p = &Rgb()[(size_t(y) * kWidth + x) * 3];
            // BMP stores each pixel as B, G, R.
            b.insert(b.end(), {p[2], p[1], p[0]});
        }
    }
    return b;
}

// 24-bit top-left TGA, run-length encoded when `rle`.
Bytes Tga(bool rle) {
    // Image type 10 is run-length true colour and 2 is uncompressed. The 12 bytes here, plus
    // width, height, depth and descriptor, make the 18-byte TGA header.
    Bytes b = {0, 0, uint8_t(rle ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put(b, kWidth, 2);
    Put(b, kHeight, 2);
    b.push_back(24);
    // Descriptor bit 0x20 puts the origin at the top, so rows are written in order.
    b.push_back(0x20);
    const size_t pixels = size_t(kWidth) * kHeight;
    for (size_t i = 0; i < pixels;) {
        const uint8_t* p = &Rgb()[i * 3];
        size_t run = 1;
        // A run grows over identical following pixels up to 128, the most that one packet header
        // can count.
        while (rle && i + run < pixels && run < 128 && Rgb()[(i + run) * 3] == p[0] &&
               Rgb()[(i + run) * 3 + 1] == p[1] && Rgb()[(i + run) * 3 + 2] == p[2]) {
            ++run;
        }
        // Each packet is written as a run packet, even when it holds a single pixel.
        if (rle) b.push_back(uint8_t(0x80 | (run - 1)));
        b.insert(b.end(), {p[2], p[1], p[0]});
        i += rle ? run : 1;
    }
    return b;
}

float Wave(int i, int c) {
    return float(0.4 * std::sin(2 * M_PI * (220.0 + 110 * c) * i / kRate) +
                 0.1 * std::sin(2 * M_PI * 3000.0 * i / kRate));
}

Bytes Wav() {
    Bytes b = {'R', 'I', 'F', 'F'};
    // The RIFF size is 36 plus the data bytes, at 4 bytes per frame (two 16-bit channels).
    Put(b, 36 + kFrames * 4, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put(b, 16, 4);
    // PCM format 1, 2 channels, the sample rate, bytes per second (rate * 4), block align 4 and 16
    // bits.
    Put(b, 1, 2);
    Put(b, 2, 2);
    Put(b, kRate, 4);
    Put(b, kRate * 4, 4);
    Put(b, 4, 2);
    Put(b, 16, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put(b, kFrames * 4, 4);
    for (int i = 0; i < kFrames; ++i) {
        // Going through int16_t keeps a negative sample's two's-complement bits, so Put writes its
        // low two bytes.
        for (int c = 0; c < 2; ++c) Put(b, uint32_t(int16_t(Wave(i, c) * 32767)), 2);
    }
    return b;
}

Bytes Ogg() {
    return fixtures::EncodeOggVorbis(2, kRate, kFrames, 0.4f, 3, Wave);
}

void Picture(benchmark::State& state, const Bytes& file) {
    for (auto _ : state) {
        // Each iteration decodes from a new memory stream over the same bytes.
        auto pixmap = LoadPixmap(TRamStream::Create(file.data(), int(file.size())));
        if (!pixmap || pixmap->width != kWidth) state.SkipWithError("did not decode");
        benchmark::DoNotOptimize(pixmap);
    }
    state.counters["file_kB"] = double(file.size()) / 1024;
    // Counting pixels as items makes the report a pixel rate, which can be compared across
    // formats.
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void Sound(benchmark::State& state, const Bytes& file) {
    for (auto _ : state) {
        auto sample = LoadAudioSample(TRamStream::Create(file.data(), int(file.size())));
        if (!sample || sample->length != kFrames) state.SkipWithError("did not decode");
        benchmark::DoNotOptimize(sample);
    }
    state.counters["file_kB"] = double(file.size()) / 1024;
}

void BM_Png(benchmark::State& s) {
    // The static means the file is encoded once, on the first call, before Picture's timed loop
    // begins.
    static const Bytes f = Png();
    Picture(s, f);
}
void BM_JpegBaseline(benchmark::State& s) {
    static const Bytes f = Jpeg(false);
    Picture(s, f);
}
void BM_JpegProgressive(benchmark::State& s) {
    static const Bytes f = Jpeg(true);
    Picture(s, f);
}
void BM_Bmp24(benchmark::State& s) {
    static const Bytes f = Bmp();
    Picture(s, f);
}
void BM_Tga24(benchmark::State& s) {
    static const Bytes f = Tga(false);
    Picture(s, f);
}
void BM_Tga24Rle(benchmark::State& s) {
    static const Bytes f = Tga(true);
    Picture(s, f);
}
void BM_Wav5s(benchmark::State& s) {
    static const Bytes f = Wav();
    Sound(s, f);
}
void BM_Ogg5s(benchmark::State& s) {
    static const Bytes f = Ogg();
    Sound(s, f);
}

BENCHMARK(BM_Png)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegProgressive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bmp24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tga24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tga24Rle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wav5s)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ogg5s)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
