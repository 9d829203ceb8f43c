/*
 * Checks the JPEG loader against libjpeg. Each variant is encoded by the fixture encoder from a
 * generated sample pattern, decoded through the full loader chain, and compared pixel by pixel
 * with libjpeg's own decode turned into ARGB. Further tests check the pixel format that grey,
 * colour and CMYK files load as. They also check that damaged or oversized files give null without
 * a large allocation, and that a progressive file loads from a path, an embedded file and a stream
 * position. WithSize patches the frame header's dimensions to build the oversized cases.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/graphics/LoaderFixtures.h"
#include "tools/fixtures/Encoders.h"

namespace zestrons {
namespace {

using namespace loadertest;

// One JPEG to encode with libjpeg.
struct JpegParams {
    const char* name;
    J_COLOR_SPACE space;  // JCS_RGB, JCS_GRAYSCALE or JCS_CMYK
    bool progressive = false;
    bool fullChroma = false;  // 4:4:4 instead of 4:2:0
    bool arithmetic = false;
    int restartRows = 0;
    int width = 37;
    int height = 19;
};

int Components(J_COLOR_SPACE space) {
    // Channel count per colour space: 1 for grey, 4 for CMYK, 3 for everything else.
    return space == JCS_GRAYSCALE ? 1 : (space == JCS_CMYK ? 4 : 3);
}

// A gradient with a few sharp edges, so every kind of coefficient is exercised.
std::vector<uint8_t> Samples(const JpegParams& p) {
    // Samples are interleaved per pixel, row by row; e.g. x = 5, y = 0, c = 0 gives edge 60 and
    // value 30 + 0 + 60 + 0 = 90.
    const int n = Components(p.space);
    std::vector<uint8_t> s;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            for (int c = 0; c < n; ++c) {
                // Adds 60 on alternate 5-by-3 blocks, giving sharp steps across the gradient.
                const int edge = ((x / 5 + y / 3) % 2) * 60;
                s.push_back(uint8_t((x * 6 + y * 4 * (c + 1) + edge + c * 50) & 255));
            }
        }
    }
    return s;
}

Bytes Encode(const JpegParams& p) {
    fixtures::JpegOptions o;
    o.width = p.width;
    o.height = p.height;
    o.components = Components(p.space);
    o.progressive = p.progressive;
    o.fullChroma = p.fullChroma;
    o.arithmetic = p.arithmetic;
    o.restartRows = p.restartRows;
    return fixtures::EncodeJpeg(o, Samples(p).data());
}

// What libjpeg itself decodes, in its default output colour space, as ARGB. CMYK from an
// Adobe file (as libjpeg writes it) holds inverted inks: R = C x K / 255.
std::vector<uint32_t> Reference(const Bytes& file, int& width, int& height) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    width = int(cinfo.output_width);
    height = int(cinfo.output_height);
    const int n = cinfo.output_components;
    // Adobe-marked CMYK holds inverted inks, so this flag picks which form of the conversion below
    // applies.
    const bool adobe = cinfo.saw_Adobe_marker;
    std::vector<uint8_t> row(size_t(width) * n);
    std::vector<uint32_t> argb;
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&cinfo, &r, 1);
        for (int x = 0; x < width; ++x) {
            const uint8_t* s = &row[size_t(x) * n];
            uint32_t rgb[3];
            for (int c = 0; c < 3; ++c) {
                if (n == 1) {
                    rgb[c] = s[0];
                } else if (n == 3) {
                    rgb[c] = s[c];
                } else {
                    // E.g. Adobe C = 200, K = 51 gives 200 * 51 / 255 = 40; without the marker
                    // both values are inverted before the product.
                    const uint32_t k = adobe ? s[3] : 255u - s[3];
                    rgb[c] = (adobe ? s[c] : 255u - s[c]) * k / 255u;
                }
            }
            argb.push_back(0xff000000u | (rgb[0] << 16) | (rgb[1] << 8) | rgb[2]);
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return argb;
}

// Fields fill in order: name, space, progressive, fullChroma, arithmetic, restartRows, width,
// height. Later tests pick entries by index: 0 colour 4:2:0, 2 progressive colour, 3 grey, 5 CMYK.
const JpegParams kVariants[] = {
    {"baseline colour 4:2:0", JCS_RGB},
    {"baseline colour 4:4:4", JCS_RGB, false, true},
    {"progressive colour", JCS_RGB, true},
    {"baseline grey", JCS_GRAYSCALE},
    {"progressive grey", JCS_GRAYSCALE, true},
    {"CMYK (Adobe)", JCS_CMYK},
    {"arithmetic coding", JCS_RGB, false, false, true},
    {"restart markers every row", JCS_RGB, false, false, false, 1, 70, 33},
    {"one pixel", JCS_RGB, false, false, false, 0, 1, 1},
};

TEST(JpegLoader, EveryVariantMatchesWhatLibjpegDecodes) {
    for (const auto& v : kVariants) {
        const Bytes file = Encode(v);
        int w = 0, h = 0;
        const auto want = Reference(file, w, h);
        // Width is checked so the reference buffer's row stride matches the variant; ExpectPixels
        // then checks the decoded pixmap's own size.
        ASSERT_EQ(w, v.width);
        ExpectPixels(
            Decode(file), w, h, [&](int x, int y) { return want[size_t(y) * w + x]; }, v.name);
    }
}

TEST(JpegLoader, GreyLoadsAsIntensityAndColourAsRgb) {
    EXPECT_EQ(Decode(Encode(kVariants[3]))->format, PIX_I8);
    EXPECT_EQ(Decode(Encode(kVariants[0]))->format, PIX_RGB888);
    // CMYK comes out converted to RGB rather than kept as four channels.
    EXPECT_EQ(Decode(Encode(kVariants[5]))->format, PIX_RGB888);
}

// The frame header's size fields (after the SOF0/SOF2 marker, length and precision).
Bytes WithSize(Bytes b, int width, int height) {
    // The bound keeps i + 8 inside the buffer; only the first SOF0, SOF2 or SOF9 marker found is
    // patched, with height then width big-endian at offsets 5 to 8.
    for (size_t i = 0; i + 9 < b.size(); ++i) {
        if (b[i] == 0xff && (b[i + 1] == 0xc0 || b[i + 1] == 0xc2 || b[i + 1] == 0xc9)) {
            b[i + 5] = uint8_t(height >> 8);
            b[i + 6] = uint8_t(height);
            b[i + 7] = uint8_t(width >> 8);
            b[i + 8] = uint8_t(width);
            return b;
        }
    }
    ADD_FAILURE() << "no frame header";
    return b;
}

TEST(JpegLoader, DamagedAndHostileFilesGiveNullWithinAMemoryBound) {
    const Bytes good = Encode(kVariants[0]);
    const Bytes progressive = Encode(kVariants[2]);
    Bytes truncated = good;
    truncated.resize(good.size() / 2);
    Bytes progressiveTruncated = progressive;
    progressiveTruncated.resize(progressive.size() * 2 / 3);
    // Just the two start-of-image bytes, with nothing after them.
    Bytes noImage(good.begin(), good.begin() + 2);
    Bytes badComponents = good;
    for (size_t i = 0; i + 9 < badComponents.size(); ++i) {
        // Byte 9 after a baseline SOF0 marker is the frame's component count, following length,
        // precision, height and width.
        if (badComponents[i] == 0xff && badComponents[i + 1] == 0xc0) {
            badComponents[i + 9] = 7;  // components in the frame
            break;
        }
    }
    Bytes noise(300, 0);
    // Deterministic filler after a start marker and the first byte of another marker, so the file
    // must be rejected while it is parsed.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t(i * 131 + 7);
    noise[0] = 0xff;
    noise[1] = 0xd8;
    noise[2] = 0xff;

    ExpectRefusedWithinBound({
        {"truncated", truncated},
        {"truncated progressive", progressiveTruncated},
        {"progressive claiming 4000 x 4000", WithSize(progressiveTruncated, 4000, 4000)},
        {"60000 x 60000", WithSize(good, 60000, 60000)},
        {"5000 x 5000 (too many pixels)", WithSize(good, 5000, 5000)},
        {"zero height", WithSize(good, 37, 0)},
        {"seven components", badComponents},
        {"start marker then noise", noise},
        {"start marker only", noImage},
        {"empty", {}},
    });
    // Shows the refusals come from the damage and not from the encoding itself.
    EXPECT_TRUE(Decode(good)) << "the undamaged original must load";
}

TEST(JpegLoader, LoadsFromFilesEmbeddedFilesAndStreamPositions) {
    // The progressive variant is used for all three sources.
    ExpectLoadsFromEveryKindOfUrl(Encode(kVariants[2]), "progressive.jpg");
}

}  // namespace
}  // namespace zestrons
