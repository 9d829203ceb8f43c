#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/graphics/LoaderFixtures.h"

namespace zestrons {
namespace {

using namespace loadertest;

// Compression codes as the BMP header stores them: uncompressed, 8-bit run-length, 4-bit
// run-length and bit fields.
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;

// One BMP to write: size, bits per pixel, row order, compression and header version.
struct BmpParams {
    const char* name;
    int width;
    int height;
    int bits;
    // Written as a negative height, with the top row stored first.
    bool topDown = false;
    uint32_t compression = kRgb;
    int headerSize = 40;  // 12 (OS/2), 40, or 124 (version 5, with masks)
    bool alpha = false;   // 32 bits: store a varying alpha
};

// IndexAt reduces by this count, so every index written stays inside the palette.
int PaletteSize(const BmpParams& p) {
    return p.bits == 1 ? 2 : (p.bits == 4 ? 16 : 200);  // an 8-bit palette shorter than 256
}
// Each channel is masked to a byte, so any index gives a valid colour; for example, index 1 gives
// red 37, green 244 and blue 8.
uint32_t PaletteColour(int i) {
    return (uint32_t((i * 37) & 255) << 16) | (uint32_t((255 - i * 11) & 255) << 8) |
           uint32_t((i * 5 + 3) & 255);
}
// Runs on the left half (for the run-length encoders), varied indices on the right.
int IndexAt(const BmpParams& p, int x, int y) {
    const int n = PaletteSize(p);
    // On the left half, x / 4 repeats each index four times, giving the encoder runs. For example,
    // at y 0 pixels 0 to 3 read 0 and pixels 4 to 7 read 1. The right half changes on almost every
    // pixel, which forces absolute mode.
    return x < p.width / 2 ? (x / 4 + y) % n : (x * 5 + y * 3) % n;
}
uint32_t ColourAt(int x, int y) {
    return (uint32_t((x * 29 + y * 3) & 255) << 16) | (uint32_t((y * 41 + 7) & 255) << 8) |
           uint32_t((x * y + 100) & 255);
}
int AlphaAt(int x, int y) {
    return (x * 17 + y * 13) & 255;
}

// What a pixel must read as after loading.
uint32_t Expected(const BmpParams& p, int x, int y) {
    // Palette pixels always load fully opaque.
    if (p.bits <= 8) return 0xff000000u | PaletteColour(IndexAt(p, x, y));
    const uint32_t c = ColourAt(x, y);
    // Worked example: red 200 is stored as 200 >> 3 = 25 and read back as 25 * 255 / 31 = 205.
    if (p.bits == 16) {
        // Stored as 5-6-5 (bit fields) or 5-5-5 and scaled back to 0..255.
        const int gBits = p.compression == kBitFields ? 6 : 5;
        const uint32_t r = ((c >> 16) & 255) >> 3, g = ((c >> 8) & 255) >> (8 - gBits),
                       b = (c & 255) >> 3;
        return 0xff000000u | ((r * 255 / 31) << 16) | ((g * 255 / ((1u << gBits) - 1)) << 8) |
               (b * 255 / 31);
    }
    // Only the alpha variant keeps its stored alpha. A 32-bit file without alpha writes 0 in that
    // byte but must still load opaque.
    if (p.bits == 32 && p.alpha) return (uint32_t(AlphaAt(x, y)) << 24) | c;
    return 0xff000000u | c;
}

// Encodes one row in the RLE8 or RLE4 form. A run of 2 or more becomes a count and a value, with
// the 4-bit value repeated in both nibbles. Mixed pixels go out in absolute mode: a 0, the count,
// then the indices (two per byte for 4-bit), padded to an even byte count. Every row ends with the
// 0 0 end-of-line code.
void EncodeRle(const std::vector<int>& row, bool four, Bytes& out) {
    const int maxRun = 255;
    size_t x = 0;
    const auto runAt = [&](size_t i) {
        size_t r = 1;
        while (i + r < row.size() && row[i + r] == row[i] && r < size_t(maxRun)) ++r;
        return r;
    };
    while (x < row.size()) {
        const size_t run = runAt(x);
        if (run >= 2) {
            Put8(out, int(run));
            Put8(out, four ? (row[x] << 4) | row[x] : row[x]);
            x += run;
            continue;
        }
        size_t n = 1;
        while (x + n < row.size() && n < size_t(maxRun - 1) && runAt(x + n) < 2) ++n;
        // After a 0, a count of 1 or 2 would be read as an escape code, so one or two loose pixels
        // are written as runs of one instead.
        if (n < 3) {
            for (size_t i = 0; i < n; ++i) {
                Put8(out, 1);
                Put8(out, four ? row[x + i] << 4 : row[x + i]);
            }
        } else {
            Put8(out, 0);
            Put8(out, int(n));
            size_t bytes = 0;
            for (size_t i = 0; i < n; i += four ? 2 : 1, ++bytes) {
                if (four) {
                    Put8(out, (row[x + i] << 4) | (i + 1 < n ? row[x + i + 1] : 0));
                } else {
                    Put8(out, row[x + i]);
                }
            }
            if (bytes & 1) Put8(out, 0);
        }
        x += n;
    }
    Put8(out, 0);
    Put8(out, 0);  // end of line
}

// Lays out the 14-byte file header, then the info header, then the three masks if needed, then the
// palette, then the pixels. For example, the 8-bit variant with a 40-byte header and 200 colours
// starts its pixels at 14 + 40 + 200 * 4 = 854.
Bytes WriteBmp(const BmpParams& p) {
    const bool paletted = p.bits <= 8;
    const int colours = paletted ? PaletteSize(p) : 0;
    // OS/2 palette entries have no reserved byte.
    const int entryBytes = p.headerSize == 12 ? 3 : 4;
    const bool masksAfterHeader = p.headerSize == 40 && p.compression == kBitFields;
    const uint32_t offset = 14 + p.headerSize + (masksAfterHeader ? 12 : 0) + colours * entryBytes;
    const uint32_t masks[4] = {p.bits == 16 ? 0xf800u : 0xff0000u, p.bits == 16 ? 0x07e0u : 0xff00u,
                               p.bits == 16 ? 0x001fu : 0xffu, p.alpha ? 0xff000000u : 0u};

    Bytes pixels;
    for (int fileRow = 0; fileRow < p.height; ++fileRow) {
        // Bottom-up files store the last picture row first.
        const int y = p.topDown ? fileRow : p.height - 1 - fileRow;
        if (p.compression == kRle8 || p.compression == kRle4) {
            std::vector<int> row;
            for (int x = 0; x < p.width; ++x) row.push_back(IndexAt(p, x, y));
            EncodeRle(row, p.compression == kRle4, pixels);
            continue;
        }
        const size_t start = pixels.size();
        int acc = 0, used = 0;
        for (int x = 0; x < p.width; ++x) {
            const uint32_t c = ColourAt(x, y);
            if (paletted) {
                // Indices are packed high bits first, so a 4-bit pair puts the first pixel in the
                // high nibble.
                acc = (acc << p.bits) | IndexAt(p, x, y);
                used += p.bits;
                if (used == 8) {
                    Put8(pixels, acc);
                    acc = used = 0;
                }
            } else if (p.bits == 16) {
                const int gBits = p.compression == kBitFields ? 6 : 5;
                // Packs red, green and blue high bits first. With 5-5-5 the red field starts at
                // bit 10, and with 5-6-5 at bit 11.
                const int v = int((((c >> 16) & 255) >> 3) << (5 + gBits)) |
                              int((((c >> 8) & 255) >> (8 - gBits)) << 5) | int((c & 255) >> 3);
                Put16(pixels, v);
            } else {
                // Bytes are written in blue, green, red order, followed by the alpha byte for
                // 32-bit.
                Put8(pixels, int(c & 255));
                Put8(pixels, int((c >> 8) & 255));
                Put8(pixels, int((c >> 16) & 255));
                if (p.bits == 32) Put8(pixels, p.alpha ? AlphaAt(x, y) : 0);
            }
        }
        // A partial byte is flushed left-aligned, then the row is padded to a multiple of 4 bytes.
        // For example, the 21-pixel 1-bit row uses 3 bytes and gets 1 byte of padding.
        if (used) Put8(pixels, acc << (8 - used));
        while ((pixels.size() - start) % 4) Put8(pixels, 0);
    }
    // The 0 1 code ends the picture after the last row's end-of-line code.
    if (p.compression == kRle8 || p.compression == kRle4) {
        Put8(pixels, 0);
        Put8(pixels, 1);  // end of picture
    }

    Bytes b = {'B', 'M'};
    Put32(b, offset + uint32_t(pixels.size()));
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, uint32_t(p.headerSize));
    // The OS/2 header holds 16-bit sizes and has no compression or colour-count fields.
    if (p.headerSize == 12) {
        Put16(b, p.width);
        Put16(b, p.height);
        Put16(b, 1);
        Put16(b, p.bits);
    } else {
        Put32(b, uint32_t(p.width));
        Put32(b, uint32_t(p.topDown ? -p.height : p.height));
        Put16(b, 1);
        Put16(b, p.bits);
        Put32(b, p.compression);
        Put32(b, uint32_t(pixels.size()));
        Put32(b, 2835);
        Put32(b, 2835);
        Put32(b, uint32_t(colours));
        Put32(b, 0);
        // The version 5 header carries all four masks inside it, and the rest of its 124 bytes is
        // zero-filled.
        if (p.headerSize >= 56) {
            for (uint32_t m : masks) Put32(b, m);
            b.resize(14 + p.headerSize, 0);
        } else if (masksAfterHeader) {
            for (int i = 0; i < 3; ++i) Put32(b, masks[i]);
        }
    }
    for (int i = 0; i < colours; ++i) {
        const uint32_t c = PaletteColour(i);
        Put8(b, int(c & 255));
        Put8(b, int((c >> 8) & 255));
        Put8(b, int((c >> 16) & 255));
        if (entryBytes == 4) Put8(b, 0);
    }
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// Odd widths exercise partial bytes and row padding. Later tests pick variants 2, 4, 8 and 11 by
// index, so changing the order would change what they test.
const BmpParams kVariants[] = {
    {"1-bit palette", 21, 5, 1},
    {"4-bit palette", 13, 6, 4},
    {"8-bit palette", 9, 7, 8},
    {"8-bit palette, top-down", 9, 7, 8, true},
    {"RLE8", 40, 6, 8, false, kRle8},
    {"RLE4", 37, 5, 4, false, kRle4},
    {"16-bit 5-5-5", 7, 4, 16},
    {"16-bit 5-6-5 bit fields", 7, 4, 16, false, kBitFields},
    {"24-bit bottom-up", 11, 5, 24},
    {"24-bit top-down", 11, 5, 24, true},
    {"32-bit without alpha", 6, 3, 32},
    {"32-bit with alpha", 6, 3, 32, false, kRgb, 40, true},
    {"32-bit version 5 header with an alpha mask", 5, 4, 32, true, kBitFields, 124, true},
    {"OS/2 header, 24-bit", 5, 3, 24, false, kRgb, 12},
    {"OS/2 header, 8-bit palette", 5, 3, 8, false, kRgb, 12},
};

TEST(BmpLoader, EveryVariantMatchesThePixelsWritten) {
    for (const auto& v : kVariants) {
        ExpectPixels(
            Decode(WriteBmp(v)), v.width, v.height, [&](int x, int y) { return Expected(v, x, y); },
            v.name);
    }
}

// A 24-bit file must load as BGR, an 8-bit palette as RGB, and 32-bit with alpha as RGBA.
TEST(BmpLoader, FormatsKeepTheirDepth) {
    EXPECT_EQ(Decode(WriteBmp(kVariants[8]))->format, PIX_BGR888);
    EXPECT_EQ(Decode(WriteBmp(kVariants[2]))->format, PIX_RGB888);
    EXPECT_EQ(Decode(WriteBmp(kVariants[11]))->format, PIX_RGBA8888);
}

TEST(BmpLoader, RunLengthMovesLeavePixelsAtIndexZero) {
    // 4 x 3, rows bottom-up: a run of index 1, end of line, a move 2 right and 1 up, a run of
    // index 2, end of picture.
    BmpParams p{"moves", 4, 3, 8, false, kRle8};
    Bytes b = WriteBmp(p);
    // Bytes 10 and 11 hold the low half of the pixel-data offset. The file is cut there and the
    // run-length data is written by hand. The first file row is y 2. After the end of line, the
    // move takes the reader from x 0 of row y 1 to x 2 of row y 0. Every pixel never written reads
    // as index 0.
    const size_t offset = b[10] | (b[11] << 8);
    b.resize(offset);
    for (int v : {4, 1, 0, 0, 0, 2, 2, 1, 2, 2, 0, 1}) Put8(b, v);
    const auto index = [](int x, int y) { return y == 2 ? 1 : (y == 0 && x >= 2 ? 2 : 0); };
    ExpectPixels(
        Decode(b), 4, 3, [&](int x, int y) { return 0xff000000u | PaletteColour(index(x, y)); },
        "RLE8 with a move");
}

// Overwrites the little-endian width and height fields of the 40-byte header.
Bytes WithSize(Bytes b, int32_t width, int32_t height) {
    for (int i = 0; i < 4; ++i) {
        b[18 + i] = uint8_t(uint32_t(width) >> (8 * i));
        b[22 + i] = uint8_t(uint32_t(height) >> (8 * i));
    }
    return b;
}

TEST(BmpLoader, DamagedAndHostileFilesGiveNullWithinAMemoryBound) {
    const Bytes good = WriteBmp(kVariants[8]);
    const Bytes rle = WriteBmp(kVariants[4]);
    Bytes truncated = good;
    truncated.resize(good.size() - 20);
    Bytes rleTruncated = rle;
    rleTruncated.resize(rle.size() - 30);
    Bytes badBits = good;
    // Byte 28 is bits per pixel and byte 30 is compression; the value 4 there marks JPEG data in
    // the standard.
    badBits[28] = 7;
    Bytes jpegInside = good;
    jpegInside[30] = 4;
    Bytes offsetPastEnd = good;
    // Bytes 10 and 11 are the pixel-data offset, and byte 14 starts the header size.
    offsetPastEnd[10] = 0xff;
    offsetPastEnd[11] = 0xff;
    Bytes offsetInHeader = good;
    offsetInHeader[10] = 20;
    offsetInHeader[11] = 0;
    Bytes hugeHeader = good;
    hugeHeader[14] = 0xff;
    hugeHeader[15] = 0xff;

    ExpectRefusedWithinBound({
        {"truncated pixel rows", truncated},
        {"truncated run-length data", rleTruncated},
        {"4000 x 4000 claimed by a small file", WithSize(good, 4000, 4000)},
        {"100000 x 100000", WithSize(good, 100000, 100000)},
        {"5000 x 5000 (too many pixels)", WithSize(good, 5000, 5000)},
        {"most negative height", WithSize(good, 11, INT32_MIN)},
        {"zero width", WithSize(good, 0, 5)},
        {"zero height", WithSize(good, 11, 0)},
        {"negative width", WithSize(good, -11, 5)},
        {"7 bits per pixel", badBits},
        {"JPEG compression", jpegInside},
        {"pixel data offset past the end", offsetPastEnd},
        {"pixel data offset inside the header", offsetInHeader},
        {"header size of 65535", hugeHeader},
        {"signature only", {'B', 'M'}},
        {"empty", {}},
    });
    // The unpatched file still loads, so each refusal comes from its own patch.
    EXPECT_TRUE(Decode(good)) << "the undamaged original must load";
}

TEST(BmpLoader, LoadsFromFilesEmbeddedFilesAndStreamPositions) {
    ExpectLoadsFromEveryKindOfUrl(WriteBmp(kVariants[4]), "rle8.bmp");
}

}  // namespace
}  // namespace zestrons
