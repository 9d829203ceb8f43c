/*
 * Builds TGA files byte by byte in many forms and checks what the loader makes of them: true
 * colour at 15, 16, 24 and 32 bits, grey, colour-mapped with 24- or 32-bit maps, each with or
 * without run-length packets and with flipped row or column order. One set of coordinate functions
 * feeds both the writer (StoredPixel, WriteTga) and the expectation (Expected), so a pixel matches
 * only if the decoder undoes the orientation, packing, palette offset and channel widening.
 * Further tests check the pixel format kept per depth, 32-bit files whose alpha is all zero, a
 * list of damaged or oversized files that must be refused, and loading the same bytes through
 * every kind of URL.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/graphics/LoaderFixtures.h"

namespace zestrons {
namespace {

using namespace loadertest;

enum class Kind { Mapped, TrueColour, Grey };

// One TGA to write.
struct TgaParams {
    const char* name;
    Kind kind;
    int bits;  // pixel bits (8 for mapped and grey; 15, 16, 24 or 32 for true colour)
    bool rle = false;
    bool topDown = false;
    bool rightToLeft = false;
    int mapBits = 24;  // colour-map entry bits
    int width = 13;
    int height = 5;
};

// Stored indices are the map index plus 3, so a decoder that ignored the map's first-entry field
// would read colours three entries off.
constexpr int kMapFirst = 3;  // the map's first index, so stored indices are offset
constexpr int kMapLength = 40;

// A distinct colour per map index; for i = 1 the channels are R 53, G 97, B 197.
uint32_t MapColour(int i) {
    return (uint32_t((i * 53) & 255) << 16) | (uint32_t((i * 7 + 90) & 255) << 8) |
           uint32_t((200 - i * 3) & 255);
}
int MapAlpha(int i) {
    return (i * 31) & 255;
}
// Runs of four on the left half (for the run-length packets), varied on the right.
int IndexAt(const TgaParams& p, int x, int y) {
    return x < p.width / 2 ? (x / 4 + y) % kMapLength : (x * 7 + y * 3) % kMapLength;
}
uint32_t ColourAt(const TgaParams& p, int x, int y) {
    // On the left half x is rounded down to a multiple of four, so x = 5 gives the colour of x = 4
    // and neighbouring pixels repeat.
    if (x < p.width / 2) x = x / 4 * 4;
    return (uint32_t((x * 19 + y) & 255) << 16) | (uint32_t((y * 61 + 5) & 255) << 8) |
           uint32_t((x * 3 + y * 7) & 255);
}
int AlphaAt(int x, int y) {
    return (x * 23 + y * 11 + 1) & 255;
}
// Widens a 5-bit channel to 8 bits by repeating its top bits: 31 gives 255, 25 gives 200 | 6 =
// 206.
uint8_t Five(uint32_t v) {
    return uint8_t((v << 3) | (v >> 2));
}

// The colour the loader must produce at (x, y): the palette entry for mapped files, opaque unless
// the map is 32-bit; the blue byte of ColourAt repeated in all channels for grey; for true colour
// see below.
uint32_t Expected(const TgaParams& p, int x, int y) {
    switch (p.kind) {
        case Kind::Mapped: {
            const int i = IndexAt(p, x, y);
            return (p.mapBits == 32 ? uint32_t(MapAlpha(i)) << 24 : 0xff000000u) | MapColour(i);
        }
        case Kind::Grey: {
            const uint32_t g = ColourAt(p, x, y) & 255;
            return 0xff000000u | (g << 16) | (g << 8) | g;
        }
        case Kind::TrueColour:
            break;
    }
    const uint32_t c = ColourAt(p, x, y);
    // 15- and 16-bit pixels keep five bits per channel and are expected opaque; a red of 200 is
    // stored as 25 and reads back as Five(25) = 206.
    if (p.bits == 15 || p.bits == 16) {
        return 0xff000000u | (uint32_t(Five(((c >> 16) & 255) >> 3)) << 16) |
               (uint32_t(Five(((c >> 8) & 255) >> 3)) << 8) | Five((c & 255) >> 3);
    }
    return (p.bits == 32 ? uint32_t(AlphaAt(x, y)) << 24 : 0xff000000u) | c;
}

// The stored bytes of pixel (x, y).
Bytes StoredPixel(const TgaParams& p, int x, int y) {
    Bytes b;
    const uint32_t c = ColourAt(p, x, y);
    if (p.kind == Kind::Mapped) {
        // Mapped pixels store the offset index in one byte.
        Put8(b, IndexAt(p, x, y) + kMapFirst);
    } else if (p.kind == Kind::Grey) {
        Put8(b, int(c & 255));
    } else if (p.bits <= 16) {
        // One little-endian 16-bit word: red in bits 10..14, green in 5..9, blue in 0..4; bit 15
        // stays 0.
        Put16(b, int((((c >> 16) & 255) >> 3) << 10 | (((c >> 8) & 255) >> 3) << 5 |
                     ((c & 255) >> 3)));
    } else {
        // 24- and 32-bit pixels are stored blue, green, red, then alpha for 32 bits.
        Put8(b, int(c & 255));
        Put8(b, int((c >> 8) & 255));
        Put8(b, int((c >> 16) & 255));
        if (p.bits == 32) Put8(b, AlphaAt(x, y));
    }
    return b;
}

// Writes the 18-byte header, the 8-byte id "zestrons", the map as B, G, R (and A for 32-bit maps),
// then the pixels raw or in run-length packets.
Bytes WriteTga(const TgaParams& p) {
    const bool mapped = p.kind == Kind::Mapped;
    // Image type 1 mapped, 3 grey, 2 true colour, plus 8 for run-length: RLE grey is 11.
    const int type = (mapped ? 1 : p.kind == Kind::Grey ? 3 : 2) + (p.rle ? 8 : 0);
    Bytes b;
    const std::string id = "zestrons";
    Put8(b, int(id.size()));
    Put8(b, mapped ? 1 : 0);
    Put8(b, type);
    Put16(b, mapped ? kMapFirst : 0);
    Put16(b, mapped ? kMapLength : 0);
    Put8(b, mapped ? p.mapBits : 0);
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, p.width);
    Put16(b, p.height);
    Put8(b, p.bits);
    // The descriptor byte: 8 alpha bits for 32-bit pixels, 0x20 for top-down rows, 0x10 for
    // right-to-left columns.
    Put8(b, (p.bits == 32 ? 8 : 0) | (p.topDown ? 0x20 : 0) | (p.rightToLeft ? 0x10 : 0));
    b.insert(b.end(), id.begin(), id.end());
    for (int i = 0; mapped && i < kMapLength; ++i) {
        const uint32_t c = MapColour(i);
        Put8(b, int(c & 255));
        Put8(b, int((c >> 8) & 255));
        Put8(b, int((c >> 16) & 255));
        if (p.mapBits == 32) Put8(b, MapAlpha(i));
    }

    // Pixels in stored order; run-length packets run on across rows.
    std::vector<Bytes> stored;
    for (int r = 0; r < p.height; ++r) {
        // Rows go bottom first unless top-down, and columns are reversed for right-to-left, so
        // each file position gets the pixel of the image coordinate it stands for.
        const int y = p.topDown ? r : p.height - 1 - r;
        for (int c = 0; c < p.width; ++c) {
            stored.push_back(StoredPixel(p, p.rightToLeft ? p.width - 1 - c : c, y));
        }
    }
    if (!p.rle) {
        for (const auto& s : stored) b.insert(b.end(), s.begin(), s.end());
        return b;
    }
    // Packets cover at most 128 pixels and run on across row ends; stored A A A B C C becomes 0x82
    // A, then 0x00 B, then 0x81 C.
    size_t i = 0;
    while (i < stored.size()) {
        // A run packet takes two or more equal pixels: header 0x80 | (count - 1), then one pixel.
        size_t run = 1;
        while (i + run < stored.size() && run < 128 && stored[i + run] == stored[i]) ++run;
        if (run >= 2) {
            Put8(b, 0x80 | int(run - 1));
            b.insert(b.end(), stored[i].begin(), stored[i].end());
            i += run;
            continue;
        }
        // A raw packet grows until the next two pixels are equal, where a run packet should start,
        // or until 128 or the end; header count - 1, then every pixel.
        size_t n = 1;
        while (i + n < stored.size() && n < 128 &&
               !(i + n + 1 < stored.size() && stored[i + n] == stored[i + n + 1])) {
            ++n;
        }
        Put8(b, int(n - 1));
        for (size_t k = 0; k < n; ++k)
            b.insert(b.end(), stored[i + k].begin(), stored[i + k].end());
        i += n;
    }
    return b;
}

// Fields in order: name, kind, bits, rle, topDown, rightToLeft, mapBits, width, height. The RLE
// mapped variant is 300 wide, so the 150 differing pixels of each right half exceed one raw
// packet.
const TgaParams kVariants[] = {
    {"24-bit, bottom-left origin", Kind::TrueColour, 24},
    {"24-bit, top-left origin", Kind::TrueColour, 24, false, true},
    {"24-bit, right-to-left", Kind::TrueColour, 24, false, false, true},
    {"32-bit with alpha", Kind::TrueColour, 32},
    {"16-bit", Kind::TrueColour, 16},
    {"15-bit, top-left origin", Kind::TrueColour, 15, false, true},
    {"grey", Kind::Grey, 8},
    {"colour-mapped, 24-bit map", Kind::Mapped, 8},
    {"colour-mapped, 32-bit map", Kind::Mapped, 8, false, true, false, 32},
    {"RLE 24-bit", Kind::TrueColour, 24, true, false, false, 24, 40, 6},
    {"RLE 32-bit, top-left origin", Kind::TrueColour, 32, true, true, false, 24, 33, 4},
    {"RLE grey", Kind::Grey, 8, true, false, false, 24, 40, 3},
    {"RLE colour-mapped", Kind::Mapped, 8, true, true, false, 24, 300, 2},
};

TEST(TgaLoader, EveryVariantMatchesThePixelsWritten) {
    for (const auto& v : kVariants) {
        ExpectPixels(
            Decode(WriteTga(v)), v.width, v.height, [&](int x, int y) { return Expected(v, x, y); },
            v.name);
    }
}

TEST(TgaLoader, FormatsKeepTheirDepth) {
    // Indices pick 24-bit, 32-bit, grey and the 32-bit-map variant; each must keep its own pixel
    // format.
    EXPECT_EQ(Decode(WriteTga(kVariants[0]))->format, PIX_BGR888);
    EXPECT_EQ(Decode(WriteTga(kVariants[3]))->format, PIX_BGRA8888);
    EXPECT_EQ(Decode(WriteTga(kVariants[6]))->format, PIX_I8);
    EXPECT_EQ(Decode(WriteTga(kVariants[8]))->format, PIX_RGBA8888);
}

TEST(TgaLoader, ThirtyTwoBitsWithoutAnyAlphaAreOpaque) {
    TgaParams p{"32-bit, alpha all zero", Kind::TrueColour, 32};
    Bytes b = WriteTga(p);
    // The first alpha byte is at 18 header + 8 id + 3 colour bytes, then every 4 bytes; with all
    // of them 0 the pixels are expected opaque.
    for (size_t i = 18 + 8 + 3; i < b.size(); i += 4) b[i] = 0;
    ExpectPixels(
        Decode(b), p.width, p.height, [&](int x, int y) { return 0xff000000u | ColourAt(p, x, y); },
        p.name);
}

// Overwrites width and height in the header's little-endian fields at bytes 12..15; 4000 becomes
// 0xA0, 0x0F.
Bytes WithSize(Bytes b, int width, int height) {
    b[12] = uint8_t(width);
    b[13] = uint8_t(width >> 8);
    b[14] = uint8_t(height);
    b[15] = uint8_t(height >> 8);
    return b;
}

TEST(TgaLoader, DamagedAndHostileFilesGiveNullWithinAMemoryBound) {
    const Bytes good = WriteTga(kVariants[0]);
    const Bytes rle = WriteTga(kVariants[9]);
    Bytes truncated = good;
    truncated.resize(good.size() - 10);
    Bytes rleTruncated = rle;
    rleTruncated.resize(rle.size() - 5);
    Bytes badType = good;
    // Byte 2 is the image type, byte 16 the pixel bits, byte 1 the map type, and 0x40 in byte 17
    // the interleave bit.
    badType[2] = 4;
    Bytes badBits = good;
    badBits[16] = 12;
    Bytes mappedWithoutMap = WriteTga(kVariants[7]);
    mappedWithoutMap[1] = 0;
    Bytes interleaved = good;
    interleaved[17] |= 0x40;

    ExpectRefusedWithinBound({
        {"truncated pixels", truncated},
        {"truncated run-length packets", rleTruncated},
        {"4000 x 4000 claimed by a small file", WithSize(good, 4000, 4000)},
        {"4000 x 4000 run-length claimed by a small file", WithSize(rle, 4000, 4000)},
        {"65535 x 65535", WithSize(good, 65535, 65535)},
        {"zero width", WithSize(good, 0, 5)},
        {"zero height", WithSize(good, 13, 0)},
        {"unknown image type", badType},
        {"12 bits per pixel", badBits},
        {"colour-mapped without a map", mappedWithoutMap},
        {"interleaved rows", interleaved},
        {"header only", Bytes(good.begin(), good.begin() + 18)},
        {"short header", Bytes(good.begin(), good.begin() + 10)},
        {"empty", {}},
    });
    // The undamaged bytes must still decode, so the refusals above come from the damage alone.
    EXPECT_TRUE(Decode(good)) << "the undamaged original must load";
}

TEST(TgaLoader, LoadsFromFilesEmbeddedFilesAndStreamPositions) {
    // kVariants[12] is the run-length colour-mapped file.
    ExpectLoadsFromEveryKindOfUrl(WriteTga(kVariants[12]), "mapped_rle.tga");
}

}  // namespace
}  // namespace zestrons
