/*
 * Tests the pixmap module through its factory functions and member calls: row pitch and capacity
 * under alignment, size and format checks, per-format pixel storage, format conversion, windows
 * and foreign memory, copy, paste and clear, flips, bilinear resize and mask handling. Every check
 * reads pixels back through ReadPixel, which yields a packed ARGB int32, so expectations are built
 * with the Argb helper below.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/Pixmap.h"
#include "platform/RuntimeError.h"

namespace zestrons {
namespace {

// Shifting as uint32 keeps an alpha of 128 or more from overflowing a signed int. For example,
// Argb(0x80, 16, 32, 48) is 0x80102030, which becomes a negative int32.
constexpr int32_t Argb(int a, int r, int g, int b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 |
                                static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b));
}

TEST(Pixmap, PitchAndCapacityFollowAlignment) {
    struct Case {
        int w, h, format, align, pitch;
    };
    // The expected pitch is width times bytes per pixel, rounded up to the alignment. Three RGB888
    // pixels take 9 bytes, so the pitch is 12 at alignment 4. Five BGR888 pixels take 15 bytes, so
    // it is 16 at alignment 8. A width of 0 gives a pitch and capacity of 0.
    const Case cases[] = {
        {3, 2, PIX_RGB888, 4, 12},   {3, 2, PIX_RGBA8888, 4, 12}, {3, 2, PIX_I8, 4, 4},
        {3, 2, PIX_I8, 1, 3},        {5, 1, PIX_BGR888, 8, 16},   {0, 4, PIX_A8, 4, 0},
        {7, 3, PIX_BGRA8888, 1, 28},
    };
    for (const auto& c : cases) {
        auto p = CreatePixmap(c.w, c.h, c.format, c.align);
        EXPECT_EQ(p->pitch, c.pitch) << c.w << "x" << c.h << " format " << c.format;
        // Capacity counts the padding of every row, the last one included.
        EXPECT_EQ(p->capacity, c.pitch * c.h);
        EXPECT_EQ(p->width, c.w);
        EXPECT_EQ(p->format, c.format);
    }
}

TEST(Pixmap, RefusesSizesThatWouldOverflow) {
    // 100000 * 100000 * 4 bytes does not fit in 32 bits. The next two lines expect a negative
    // width and the unknown format 9 to be refused the same way.
    EXPECT_THROW(CreatePixmap(100000, 100000, PIX_RGBA8888), RuntimeError);
    EXPECT_THROW(CreatePixmap(-1, 4, PIX_RGBA8888), RuntimeError);
    EXPECT_THROW(CreatePixmap(4, 4, 9), RuntimeError);
}

// Every format reads and writes as its table says; the stored bytes are checked too.
TEST(Pixmap, PixelsReadAndWritePerFormat) {
    struct Case {
        int format;
        int32_t written;
        std::vector<uint8_t> bytes;
        int32_t read;
    };
    // The alpha of 0x80 shows which formats keep alpha: the formats without it read back as
    // opaque.
    const int32_t c = Argb(0x80, 16, 32, 48);
    // I8 stores one byte, 32 for (16, 32, 48), and reads back as opaque grey. A8 stores only alpha
    // and reads back as white. The 3-byte formats drop alpha. The BGR forms put blue first in
    // memory.
    const Case cases[] = {
        {PIX_I8, Argb(255, 16, 32, 48), {32}, Argb(255, 32, 32, 32)},
        {PIX_A8, c, {0x80}, Argb(0x80, 255, 255, 255)},
        {PIX_BGR888, c, {48, 32, 16}, Argb(255, 16, 32, 48)},
        {PIX_RGB888, c, {16, 32, 48}, Argb(255, 16, 32, 48)},
        {PIX_BGRA8888, c, {48, 32, 16, 0x80}, c},
        {PIX_RGBA8888, c, {16, 32, 48, 0x80}, c},
    };
    for (const auto& k : cases) {
        auto p = CreatePixmap(2, 2, k.format);
        p->ClearPixels(0);
        p->WritePixel(1, 1, k.written);
        EXPECT_EQ(0, std::memcmp(p->PixelPtr(1, 1), k.bytes.data(), k.bytes.size()))
            << "format " << k.format;
        EXPECT_EQ(p->ReadPixel(1, 1), k.read) << "format " << k.format;
        // Pixel (1, 1) lies one pitch plus one pixel's bytes past the start of the buffer.
        EXPECT_EQ(p->PixelPtr(1, 1) - p->pixels, p->pitch + BytesPerPixel(k.format));
    }
}

// Converting between any two formats is the same as going through ARGB pixel by pixel.
TEST(Pixmap, EveryConversionMatchesThePixelTable) {
    const int formats[] = {PIX_I8, PIX_A8, PIX_BGR888, PIX_RGB888, PIX_BGRA8888, PIX_RGBA8888};
    for (int from : formats) {
        auto src = CreatePixmap(300, 2, from);  // wider than one internal run
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 300; ++x) {
                // Every channel varies with x and y, so each conversion sees many distinct pixels.
                src->WritePixel(x, y,
                                Argb((x * 7) & 255, x & 255, (x * 3 + y) & 255, 255 - (x & 255)));
            }
        }
        for (int to : formats) {
            auto dst = src->Convert(to);
            ASSERT_EQ(dst->format, to);
            // The 1x1 pixmap in the target format is the reference. Writing the source's ARGB into
            // it and reading it back gives what the per-pixel path produces, and Convert must
            // agree with it.
            auto expect = CreatePixmap(1, 1, to);
            for (int y = 0; y < 2; ++y) {
                for (int x = 0; x < 300; ++x) {
                    expect->WritePixel(0, 0, src->ReadPixel(x, y));
                    ASSERT_EQ(dst->ReadPixel(x, y), expect->ReadPixel(0, 0))
                        << "from " << from << " to " << to << " at " << x;
                }
            }
        }
    }
}

TEST(Pixmap, WindowSharesMemoryAndKeepsParentAlive) {
    // The window is declared outside the block so that it outlives the parent.
    std::shared_ptr<TPixmap> window;
    {
        auto parent = CreatePixmap(4, 4, PIX_RGBA8888);
        parent->ClearPixels(0);
        // The window's origin (0, 0) maps to the parent's (1, 2). A capacity of -1 marks memory
        // the window does not own, and the pitch is the parent's because the rows are the parent's
        // rows.
        window = parent->Window(1, 2, 2, 2);
        EXPECT_EQ(window->capacity, -1);
        EXPECT_EQ(window->pitch, parent->pitch);
        window->WritePixel(0, 0, Argb(255, 1, 2, 3));
        EXPECT_EQ(parent->ReadPixel(1, 2), Argb(255, 1, 2, 3));
    }
    // The parent went out of scope here but its memory must still be valid.
    window->WritePixel(1, 1, Argb(255, 9, 9, 9));
    EXPECT_EQ(window->ReadPixel(1, 1), Argb(255, 9, 9, 9));
    EXPECT_EQ(window->ReadPixel(0, 0), Argb(255, 1, 2, 3));
}

TEST(Pixmap, StaticPixmapUsesForeignMemory) {
    // Two rows of two A8 pixels with a pitch of 4 fit in 8 bytes. Pixel (1, 1) sits at 1 * 4 + 1 =
    // 5.
    uint8_t bytes[8] = {};
    auto p = CreateStaticPixmap(bytes, 2, 2, 4, PIX_A8);
    EXPECT_EQ(p->capacity, -1);
    p->WritePixel(1, 1, Argb(77, 0, 0, 0));
    EXPECT_EQ(bytes[5], 77);
}

TEST(Pixmap, CopyPasteAndClear) {
    auto p = CreatePixmap(3, 2, PIX_RGB888);
    p->ClearPixels(Argb(255, 10, 20, 30));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(p->ReadPixel(x, y), Argb(255, 10, 20, 30));

    auto copy = p->Copy();
    copy->WritePixel(0, 0, 0);
    EXPECT_EQ(p->ReadPixel(0, 0), Argb(255, 10, 20, 30)) << "copy must not share memory";

    auto dst = CreatePixmap(4, 4, PIX_RGBA8888);
    dst->ClearPixels(0);
    // The 3x2 source covers destination x 1..3 and y 2..3. Pixel (0, 2) to its left and pixel (1,
    // 1) above it stay 0, and the RGB888 pixels arrive opaque.
    dst->Paste(p, 1, 2);
    EXPECT_EQ(dst->ReadPixel(0, 2), 0);
    EXPECT_EQ(dst->ReadPixel(1, 2), Argb(255, 10, 20, 30));
    EXPECT_EQ(dst->ReadPixel(3, 3), Argb(255, 10, 20, 30));
    EXPECT_EQ(dst->ReadPixel(1, 1), 0);

    // Clearing to zero leaves no byte of the rows set, with or without padding.
    auto padded = CreatePixmap(3, 3, PIX_RGB888, 8);
    // The memset reaches the padding too: a row of 9 bytes has a pitch of 16 at alignment 8.
    std::memset(padded->pixels, 0xff, padded->capacity);
    padded->ClearPixels(0);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(padded->ReadPixel(2, y), Argb(255, 0, 0, 0));
}

TEST(Pixmap, FlipsReverseColumnsAndRows) {
    auto p = CreatePixmap(3, 2, PIX_BGR888);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) p->WritePixel(x, y, Argb(255, x, y, 7));
    auto xf = XFlipPixmap(p);
    auto yf = YFlipPixmap(p);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            // With a width of 3 and a height of 2, the mirrored column is 2 - x and the mirrored
            // row is 1 - y.
            EXPECT_EQ(xf->ReadPixel(x, y), p->ReadPixel(2 - x, y));
            EXPECT_EQ(yf->ReadPixel(x, y), p->ReadPixel(x, 1 - y));
        }
    }
    EXPECT_EQ(xf->format, PIX_BGR888);
}

TEST(Pixmap, ResizeIsBilinearWithClampedEdges) {
    auto p = CreatePixmap(2, 1, PIX_RGBA8888);
    p->WritePixel(0, 0, Argb(255, 255, 0, 0));
    p->WritePixel(1, 0, Argb(255, 0, 0, 255));
    // With pixel-centre sampling, destination x = 1 maps to source x 0.25. Red there is 0.75 * 255
    // = 191.25, which truncates to 191. Destination x = 0 and x = 3 fall outside the source
    // centres and clamp to the end pixels.
    auto r = ResizePixmap(p, 4, 1);
    ASSERT_EQ(r->width, 4);
    EXPECT_EQ(r->ReadPixel(0, 0), Argb(255, 255, 0, 0));
    EXPECT_EQ(r->ReadPixel(1, 0), Argb(255, 191, 0, 63));  // 255 * 0.75 truncated
    EXPECT_EQ(r->ReadPixel(2, 0), Argb(255, 63, 0, 191));
    EXPECT_EQ(r->ReadPixel(3, 0), Argb(255, 0, 0, 255));

    // Halving a 4x4 I8 checker of 0/200 blocks of 2 averages each 2x2 block exactly, and the
    // result keeps the source format.
    auto g = CreatePixmap(4, 4, PIX_I8);
    // Pixels where x + y is odd are 200, so each 2x2 block holds two 0s and two 200s, which
    // average to 100.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) g->WritePixel(x, y, (x + y) % 2 ? Argb(255, 200, 200, 200) : 0);
    auto h = ResizePixmap(g, 2, 2);
    EXPECT_EQ(h->format, PIX_I8);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(h->ReadPixel(x, y), Argb(255, 100, 100, 100));
}

TEST(Pixmap, MaskMakesMaskColourTransparentWithSmearedColour) {
    // One black pixel: transparent black.
    auto one = CreatePixmap(1, 1, PIX_RGB888);
    one->ClearPixels(Argb(255, 0, 0, 0));
    // The pixel has no solid neighbour to borrow colour from, so the result is all zero.
    EXPECT_EQ(MaskPixmap(one, 0, 0, 0)->ReadPixel(0, 0), 0);

    // A half-transparent non-mask pixel becomes opaque: the source alpha is not kept.
    auto half = CreatePixmap(1, 1, PIX_RGBA8888);
    half->WritePixel(0, 0, Argb(128, 5, 6, 7));
    EXPECT_EQ(MaskPixmap(half, 0, 0, 0)->ReadPixel(0, 0), Argb(255, 5, 6, 7));

    // Row: red, black, black, blue. Each black pixel averages only its solid neighbours read
    // from the source, never from already smeared pixels.
    auto row = CreatePixmap(4, 1, PIX_RGB888);
    row->WritePixel(0, 0, Argb(255, 200, 0, 0));
    row->WritePixel(1, 0, Argb(255, 0, 0, 0));
    row->WritePixel(2, 0, Argb(255, 0, 0, 0));
    row->WritePixel(3, 0, Argb(255, 0, 0, 100));
    // Pixel 1 borrows only from red because its other neighbour is mask colour in the source.
    // Pixel 2 likewise gets only blue. The output is RGBA8888 whatever the source format.
    auto m = MaskPixmap(row, 0, 0, 0);
    EXPECT_EQ(m->format, PIX_RGBA8888);
    EXPECT_EQ(m->ReadPixel(0, 0), Argb(255, 200, 0, 0));
    EXPECT_EQ(m->ReadPixel(1, 0), Argb(0, 200, 0, 0));
    EXPECT_EQ(m->ReadPixel(2, 0), Argb(0, 0, 0, 100));
    EXPECT_EQ(m->ReadPixel(3, 0), Argb(255, 0, 0, 100));

    // A centre pixel surrounded by two solid neighbours of different colours gets their
    // integer average.
    auto sq = CreatePixmap(3, 3, PIX_RGBA8888);
    sq->ClearPixels(Argb(0, 9, 9, 9));
    sq->WritePixel(0, 0, Argb(255, 10, 0, 1));
    sq->WritePixel(2, 2, Argb(255, 21, 0, 0));
    auto sm = MaskPixmap(sq, 9, 9, 9);
    // The solid pixels are diagonal neighbours of the centre, so diagonals count. Red is (10 + 21)
    // / 2 = 15, and blue is (1 + 0) / 2 = 0.
    EXPECT_EQ(sm->ReadPixel(1, 1), Argb(0, 15, 0, 0));
}

}  // namespace
}  // namespace zestrons
