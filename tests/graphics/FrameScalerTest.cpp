// The CPU scaler against the bilinear filter of a GL_LINEAR texture clamped to its edges,
// computed exactly.
#include "graphics/FrameScaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace zestrons {
namespace {

std::vector<uint32_t> Noise(int width, int height, uint32_t seed) {
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    uint32_t state = seed;
    for (uint32_t& p : pixels) {
        state = state * 1664525u + 1013904223u;
        p = state ^ (state >> 13);
    }
    return pixels;
}

// Byte `shift` / 8 of destination pixel (x, y), filtered in double precision.
double Reference(const std::vector<uint32_t>& src, int srcW, int srcH, int dstW, int dstH, int x,
                 int y, int shift) {
    auto axis = [](int i, int srcSize, int dstSize, int& i0, int& i1, double& f) {
        double u = (i + 0.5) * srcSize / dstSize - 0.5;
        u = std::clamp(u, 0.0, double(srcSize - 1));
        i0 = static_cast<int>(std::floor(u));
        i1 = std::min(i0 + 1, srcSize - 1);
        f = u - i0;
    };
    int x0, x1, y0, y1;
    double fx, fy;
    axis(x, srcW, dstW, x0, x1, fx);
    axis(y, srcH, dstH, y0, y1, fy);
    auto at = [&](int px, int py) {
        return double((src[size_t(py) * size_t(srcW) + size_t(px)] >> shift) & 0xFF);
    };
    double top = at(x0, y0) * (1 - fx) + at(x1, y0) * fx;
    double bottom = at(x0, y1) * (1 - fx) + at(x1, y1) * fx;
    return top * (1 - fy) + bottom * fy;
}

// The largest difference of any byte from the exact filter.
double WorstError(const std::vector<uint32_t>& src, int srcW, int srcH,
                  const std::vector<uint32_t>& dst, int dstW, int dstH, ptrdiff_t pitch,
                  ptrdiff_t offset) {
    double worst = 0;
    for (int y = 0; y < dstH; ++y) {
        for (int x = 0; x < dstW; ++x) {
            uint32_t got = dst[size_t(offset + pitch * y + x)];
            for (int shift = 0; shift < 32; shift += 8) {
                double want = Reference(src, srcW, srcH, dstW, dstH, x, y, shift);
                worst = std::max(worst, std::abs(double((got >> shift) & 0xFF) - want));
            }
        }
    }
    return worst;
}

// Sample positions rounded to 1/256 of a pixel (as a software GL's are) and the rounding of
// the rows scaled across keep each byte within this of the exact filter.
constexpr double kTolerance = 2;

struct Size {
    int srcW, srcH, dstW, dstH;
};

// Enlarged as full screen shows the field, odd sizes either way, shrunk, and the degenerate
// one-pixel pictures; one scaler for all, so that its tables follow each change of size.
TEST(FrameScalerTest, MatchesTheExactFilterAtEveryPixel) {
    FrameScaler scaler(false);
    for (Size s : {Size{1024, 768, 1440, 1080}, Size{1024, 768, 1201, 901}, Size{7, 5, 13, 11},
                   Size{13, 11, 7, 5}, Size{16, 12, 5, 4}, Size{1, 1, 9, 7}, Size{2, 1, 7, 3},
                   Size{1, 5, 3, 9}, Size{3, 3, 1, 1}, Size{320, 240, 640, 480}}) {
        std::vector<uint32_t> src = Noise(s.srcW, s.srcH, uint32_t(s.dstW * 31 + s.dstH));
        std::vector<uint32_t> dst(size_t(s.dstW) * size_t(s.dstH), 0xDEADBEEF);
        scaler.Scale(src.data(), s.srcW, s.srcW, s.srcH, dst.data(), s.dstW, s.dstW, s.dstH);
        EXPECT_LE(WorstError(src, s.srcW, s.srcH, dst, s.dstW, s.dstH, s.dstW, 0), kTolerance)
            << s.srcW << "x" << s.srcH << " to " << s.dstW << "x" << s.dstH;
    }
}

TEST(FrameScalerTest, SameSizeCopiesExactly) {
    FrameScaler scaler;
    for (Size s : {Size{5, 3, 5, 3}, Size{1024, 768, 1024, 768}}) {
        std::vector<uint32_t> src = Noise(s.srcW, s.srcH, 7);
        std::vector<uint32_t> dst(src.size());
        scaler.Scale(src.data(), s.srcW, s.srcW, s.srcH, dst.data(), s.dstW, s.dstW, s.dstH);
        EXPECT_EQ(dst, src) << s.srcW << "x" << s.srcH;
    }
}

// Bytes 0 and 2 traded on the way give exactly the unswapped result with them traded after,
// in the vector loop, its scalar tail and a one-pixel-wide source.
TEST(FrameScalerTest, SwapsBytes0And2OnTheWay) {
    FrameScaler plain, swapped;
    for (Size s : {Size{1024, 768, 1440, 1080}, Size{7, 5, 13, 11}, Size{1, 2, 3, 5}}) {
        std::vector<uint32_t> src = Noise(s.srcW, s.srcH, 3);
        std::vector<uint32_t> want(size_t(s.dstW) * size_t(s.dstH)), got(want.size());
        plain.Scale(src.data(), s.srcW, s.srcW, s.srcH, want.data(), s.dstW, s.dstW, s.dstH);
        swapped.Scale(src.data(), s.srcW, s.srcW, s.srcH, got.data(), s.dstW, s.dstW, s.dstH, true);
        for (uint32_t& p : want) p = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
        EXPECT_EQ(got, want) << s.srcW << "x" << s.srcH << " to " << s.dstW << "x" << s.dstH;
    }
}

// The 256-bit loops (where the processor has them) and the 128-bit ones give the same bytes,
// with and without the byte swap, their tails included.
TEST(FrameScalerTest, WideAndNarrowVectorsAgree) {
    FrameScaler wide(true), narrow(false);
    for (Size s : {Size{1024, 768, 1440, 1080}, Size{1024, 768, 1203, 899}, Size{9, 7, 29, 23},
                   Size{29, 23, 11, 9}}) {
        std::vector<uint32_t> src = Noise(s.srcW, s.srcH, 11);
        for (bool swap : {false, true}) {
            std::vector<uint32_t> a(size_t(s.dstW) * size_t(s.dstH)), b(a.size());
            wide.Scale(src.data(), s.srcW, s.srcW, s.srcH, a.data(), s.dstW, s.dstW, s.dstH, swap);
            narrow.Scale(src.data(), s.srcW, s.srcW, s.srcH, b.data(), s.dstW, s.dstW, s.dstH,
                         swap);
            EXPECT_EQ(a, b) << s.srcW << "x" << s.srcH << " to " << s.dstW << "x" << s.dstH
                            << (swap ? ", swapped" : "");
        }
    }
}

// A picture stored bottom row first (as GL reads it back) is read through a negative pitch,
// and the result goes into a box of a larger picture, leaving the rest of it alone.
TEST(FrameScalerTest, ReadsBottomUpRowsAndWritesOnlyItsBox) {
    const int srcW = 9, srcH = 6, dstW = 14, dstH = 10, pitch = 20, boxX = 3, boxY = 2;
    std::vector<uint32_t> src = Noise(srcW, srcH, 99);
    std::vector<uint32_t> flipped(src.size());
    for (int y = 0; y < srcH; ++y)
        std::copy_n(&src[size_t(y) * srcW], srcW, &flipped[size_t(srcH - 1 - y) * srcW]);
    const uint32_t kUntouched = 0x12345678;
    std::vector<uint32_t> dst(size_t(pitch) * 14, kUntouched);
    const ptrdiff_t offset = ptrdiff_t{pitch} * boxY + boxX;
    FrameScaler scaler;
    scaler.Scale(flipped.data() + size_t(srcW) * (srcH - 1), -srcW, srcW, srcH, dst.data() + offset,
                 pitch, dstW, dstH);
    EXPECT_LE(WorstError(src, srcW, srcH, dst, dstW, dstH, pitch, offset), kTolerance);
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < pitch; ++x) {
            bool inBox = x >= boxX && x < boxX + dstW && y >= boxY && y < boxY + dstH;
            if (!inBox) {
                EXPECT_EQ(dst[size_t(y) * pitch + x], kUntouched) << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace zestrons
