#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "graphics/Collision.h"
#include "graphics/Image.h"
#include "graphics/Pixmap.h"
#include "tests/graphics/RecordingFixture.h"

namespace zestrons {
namespace {

using Shape = std::function<bool(int x, int y)>;

// An RGBA image whose pixels are opaque where `solid` says so and fully transparent elsewhere.
std::shared_ptr<TImage> Sprite(int w, int h, const Shape& solid, float hx = 0, float hy = 0,
                               int alpha = 255) {
    auto p = CreatePixmap(w, h, PIX_RGBA8888);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t a = solid(x, y) ? static_cast<uint32_t>(alpha) : 0u;
            p->WritePixel(x, y, static_cast<int32_t>(a << 24 | 0x00ffffffu));
        }
    }
    auto image = TImage::Load(p, 0, 0, 0, 0);
    image->handle_x = hx;
    image->handle_y = hy;
    return image;
}

// An image without an alpha channel: it collides as its whole rectangle, black or not.
std::shared_ptr<TImage> Opaque(int w, int h) {
    auto p = CreatePixmap(w, h, PIX_RGB888);
    p->ClearPixels(static_cast<int32_t>(0xff000000u));
    return TImage::Load(p, 0, 0, 0, 0);
}

int Hit(const std::shared_ptr<TImage>& a, float ax, float ay, const std::shared_ptr<TImage>& b,
        float bx, float by, float rot = 0, float sx = 1, float sy = 1) {
    return ImagesCollide2(a, ax, ay, 0, rot, sx, sy, b, bx, by, 0, 0, 1, 1);
}

TEST(Collision, TouchingEdgesDoNotCollide) {
    auto a = Opaque(10, 10);
    auto b = Opaque(10, 10);
    const struct {
        float x, y;
        int hit;
    } cases[] = {
        {10, 0, 0}, {9, 0, 1},   {0, 10, 0}, {0, 9, 1},   {10, 10, 0},
        {9, 9, 1},  {-10, 0, 0}, {-9, 0, 1}, {0, -10, 0}, {-9, -9, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Hit(a, 0, 0, b, c.x, c.y), c.hit) << c.x << "," << c.y;
    }
}

TEST(Collision, OnlySolidPixelsCollide) {
    auto left = Sprite(20, 20, [](int x, int) { return x < 5; });
    auto right = Sprite(20, 20, [](int x, int) { return x >= 15; });
    EXPECT_EQ(Hit(left, 0, 0, right, 0, 0), 0) << "boxes overlap, pixels apart";
    EXPECT_EQ(Hit(left, 0, 0, right, -10, 0), 0) << "solid columns side by side";
    EXPECT_EQ(Hit(left, 0, 0, right, -11, 0), 1) << "one solid column shared";
    EXPECT_EQ(Hit(right, -11, 0, left, 0, 0), 1) << "order does not matter";

    // The mask threshold is alpha 128.
    auto square = [](int, int) { return true; };
    EXPECT_EQ(Hit(Sprite(4, 4, square, 0, 0, 127), 0, 0, Opaque(4, 4), 0, 0), 0);
    EXPECT_EQ(Hit(Sprite(4, 4, square, 0, 0, 128), 0, 0, Opaque(4, 4), 0, 0), 1);
    // Without alpha the whole rectangle is solid, even where it is black.
    EXPECT_EQ(Hit(Opaque(20, 20), 0, 0, right, -11, 0), 1);
    EXPECT_EQ(Hit(Opaque(20, 20), 0, 0, right, 4, 0), 1);
}

TEST(Collision, RotationAndScaleTurnTheMask) {
    // A horizontal bar two pixels thick through the middle of a mid-handled 20 x 20 image.
    auto bar = Sprite(
        20, 20, [](int, int y) { return y == 9 || y == 10; }, 10, 10);
    auto dot = Sprite(
        2, 2, [](int, int) { return true; }, 1, 1);
    EXPECT_EQ(Hit(bar, 100, 100, dot, 100, 93), 0);
    EXPECT_EQ(Hit(bar, 100, 100, dot, 100, 93, 90), 1) << "turned upright it reaches the dot";
    EXPECT_EQ(Hit(bar, 100, 100, dot, 100, 93, 45), 0);
    EXPECT_EQ(Hit(bar, 100, 100, dot, 95, 95, 45), 1) << "on the diagonal";
    EXPECT_EQ(Hit(bar, 100, 100, dot, 117, 100), 0);
    EXPECT_EQ(Hit(bar, 100, 100, dot, 117, 100, 0, 2, 1), 1) << "scaled to twice its length";
    EXPECT_EQ(Hit(bar, 100, 100, dot, 100, 103, 0, 1, 1), 0);
    EXPECT_EQ(Hit(bar, 100, 100, dot, 100, 103, 0, 1, 4), 1) << "scaled to four times its height";
}

// An L-shaped mask: mirroring it must give the result of its mirror image, whatever the
// winding of the mirrored quad.
TEST(Collision, MirroringMatchesTheMirroredTwin) {
    auto ell = Sprite(
        20, 20, [](int x, int y) { return x < 6 || y >= 14; }, 10, 10);
    auto mirrored = Sprite(
        20, 20, [](int x, int y) { return x >= 14 || y >= 14; }, 10, 10);
    auto flipped = Sprite(
        20, 20, [](int x, int y) { return x < 6 || y < 6; }, 10, 10);
    auto dot = Sprite(
        2, 2, [](int, int) { return true; }, 1, 1);
    int hits = 0;
    for (int y = 84; y <= 116; y += 2) {
        for (int x = 84; x <= 116; x += 2) {
            const int viaScale = Hit(ell, 100, 100, dot, x, y, 0, -1, 1);
            ASSERT_EQ(viaScale, Hit(mirrored, 100, 100, dot, x, y)) << x << "," << y;
            ASSERT_EQ(Hit(ell, 100, 100, dot, x, y, 0, 1, -1), Hit(flipped, 100, 100, dot, x, y))
                << x << "," << y;
            // Mirrored in both axes is the same as half a turn.
            ASSERT_EQ(Hit(ell, 100, 100, dot, x, y, 0, -1, -1), Hit(ell, 100, 100, dot, x, y, 180))
                << x << "," << y;
            hits += viaScale;
        }
    }
    EXPECT_GT(hits, 20);
    EXPECT_LT(hits, 200);
}

// Discs stay discs under rotation and mirroring, so the answer is known away from the rim:
// random placements catch a rasteriser that loses edges or swaps them.
TEST(Collision, DiscsUnderRandomTurnsAndScales) {
    auto disc = [](int r) {
        return Sprite(
            2 * r, 2 * r,
            [r](int x, int y) {
                const float dx = x + 0.5f - r, dy = y + 0.5f - r;
                return dx * dx + dy * dy <= float(r * r);
            },
            float(r), float(r));
    };
    auto big = disc(30);
    auto small = disc(8);
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> angle(-360, 360), scale(0.5f, 2), pos(0, 160),
        sign(-1, 1);
    int decided = 0;
    for (int i = 0; i < 3000; ++i) {
        const float s1 = scale(rng), s2 = scale(rng);
        const float x1 = pos(rng), y1 = pos(rng), x2 = pos(rng), y2 = pos(rng);
        const float m1 = sign(rng) < 0 ? -1.0f : 1.0f;
        const float reach = 30 * s1 + 8 * s2;
        const float d = std::hypot(x2 - x1, y2 - y1);
        const int hit = ImagesCollide2(big, x1, y1, 0, angle(rng), s1 * m1, s1, small, x2, y2, 0,
                                       angle(rng), s2, s2 * m1);
        if (d < reach - 3) {
            ASSERT_EQ(hit, 1) << "case " << i << ": centres " << d << " apart, reach " << reach;
            ++decided;
        } else if (d > reach + 3) {
            ASSERT_EQ(hit, 0) << "case " << i << ": centres " << d << " apart, reach " << reach;
            ++decided;
        }
    }
    EXPECT_GT(decided, 2500);
}

// Masks are sampled at cell centres: a 4 x 1 mask with only texel 1 solid, stretched by 1.5,
// covers cells 1 and 2 (texel = (cell + 0.5) / 1.5, truncated).
TEST(Collision, MaskSamplesAtCellCentres) {
    auto one = Sprite(4, 1, [](int x, int) { return x == 1; });
    auto dot = Opaque(1, 1);
    const int expected[] = {0, 1, 1, 0, 0, 0};
    for (int cell = 0; cell < 6; ++cell) {
        EXPECT_EQ(ImagesCollide2(one, 0, 0, 0, 0, 1.5f, 1, dot, float(cell), 0, 0, 0, 1, 1),
                  expected[cell])
            << "cell " << cell;
    }
}

// Edges are followed at scanline centres: a 10 x 10 rectangle sheared by x += 2y covers, on
// row y, the cells from 2y + 1 up to (not including) 2y + 11.
TEST(Collision, SlopedEdgesAreSampledAtScanlineCentres) {
    ResetCollisions(0);
    float ix, iy, jx, jy;
    GetCollisionTransform(ix, iy, jx, jy);
    int id = 1;
    SetCollisionTransform(1, 2, 0, 1);
    CollideRect(0, 0, 10, 10, 0, 1, &id);
    SetCollisionTransform(1, 0, 0, 1);
    for (int y = 0; y < 10; ++y) {
        for (int x = 2 * y - 2; x < 2 * y + 14; ++x) {
            const bool covered = x >= 2 * y + 1 && x < 2 * y + 11;
            EXPECT_EQ(CollideRect(float(x), float(y), 1, 1, 1, 0, nullptr).size(),
                      covered ? 1u : 0u)
                << x << "," << y;
        }
    }
    SetCollisionTransform(ix, iy, jx, jy);
    ResetCollisions(0);
}

// Unturned images take a shortcut that reuses the texel columns of one scanline on the next;
// a full turn (whose sine is not exactly 0) takes the general path. Both must agree.
TEST(Collision, ShortcutForUnturnedImagesAgreesWithTheGeneralPath) {
    std::mt19937 rng(99);
    auto noise = [&rng](int w, int h) {
        auto bits = std::make_shared<std::vector<bool>>();
        std::bernoulli_distribution solid(0.08);
        for (int i = 0; i < w * h; ++i) bits->push_back(solid(rng));
        return Sprite(
            w, h, [bits, w](int x, int y) { return (*bits)[y * w + x]; }, w / 2.0f, h / 2.0f);
    };
    auto a = noise(31, 23);
    auto b = noise(17, 29);
    // Few scales, so that steps repeat from one test to the next while the start points move.
    std::uniform_real_distribution<float> pos(-30, 30);
    const float scales[] = {1.0f, 1.5f, 0.75f};
    int hits = 0;
    for (int i = 0; i < 2000; ++i) {
        const float x = pos(rng), y = pos(rng), s1 = scales[i % 3], s2 = scales[i / 3 % 3];
        const float m = i % 3 == 0 ? -1.0f : 1.0f;
        const int shortcut = ImagesCollide2(a, 0, 0, 0, 0, s1 * m, s1, b, x, y, 0, 0, s2, s2);
        const int general = ImagesCollide2(a, 0, 0, 0, 360, s1 * m, s1, b, x, y, 0, 360, s2, s2);
        ASSERT_EQ(shortcut, general) << "case " << i;
        hits += shortcut;
    }
    EXPECT_GT(hits, 200);
    EXPECT_LT(hits, 1800);
}

// The early answers for magnified masks (a blast ring grown over a burger) are exact: with
// ring scales from a fifth to ten, turned and mirrored, and the other sprite placed mostly near
// the ring's solid band, where a wrong margin would show, every answer is the full test's.
TEST(Collision, ShortcutsForMagnifiedMasksAgreeWithTheFullTest) {
    auto ring = Sprite(
        64, 60,
        [](int x, int y) {
            const float dx = x + 0.5f - 32, dy = (y + 0.5f - 30) * 32 / 30;
            const float d = std::sqrt(dx * dx + dy * dy);
            return d >= 24 && d <= 31;
        },
        32, 30);
    auto blob = Sprite(
        35, 28,
        [](int x, int y) {
            const float dx = (x + 0.5f - 17.5f) / 17.5f, dy = (y + 0.5f - 14) / 14;
            return dx * dx + dy * dy <= 1 && (x + y) % 7 != 0;
        },
        17.5f, 14);
    std::mt19937 rng(4242);
    std::uniform_real_distribution<float> unit(0, 1), angle(0, 360);
    const float turns[] = {0, 0, 90, 37.5f};
    int hits = 0, misses = 0;
    for (int i = 0; i < 4000; ++i) {
        const float scale = 0.2f + 9.8f * unit(rng);
        const float turn = turns[i % 4];
        const float mirror = i % 5 == 0 ? -1.0f : 1.0f;
        // Distance from the ring's centre: mostly near its band (radius 24 to 31 texels).
        const float r = (i % 3 == 0 ? 40 * unit(rng) : 22 + 11 * unit(rng)) * scale;
        const float a = angle(rng);
        const float x = 500 + r * std::sin(a), y = 400 + r * std::cos(a);
        const float blobTurn = angle(rng), blobScale = 0.3f + unit(rng);
        const auto test = [&] {
            return ImagesCollide2(blob, x, y, 0, blobTurn, blobScale, blobScale, ring, 500, 400, 0,
                                  turn, scale * mirror, scale);
        };
        UseCollisionShortcuts(false);
        const int full = test();
        UseCollisionShortcuts(true);
        ASSERT_EQ(test(), full) << "case " << i << ": scale " << scale << ", turn " << turn
                                << ", at " << x << "," << y;
        (full ? hits : misses)++;
    }
    EXPECT_GT(hits, 800);
    EXPECT_GT(misses, 800);
}

TEST(Collision, NullImagesNeverCollide) {
    auto a = Opaque(10, 10);
    EXPECT_EQ(Hit(nullptr, 0, 0, a, 0, 0), 0);
    EXPECT_EQ(Hit(a, 0, 0, nullptr, 0, 0), 0);
    EXPECT_EQ(ImagesCollide(a, 0, 0, 0, nullptr, 0, 0, 0), 0);
    EXPECT_TRUE(CollideImage(nullptr, 0, 0, 0, -1, 0, nullptr).empty());
}

TEST(Collision, LayersKeepQuadsNewestFirstUntilReset) {
    ResetCollisions(0);
    int one = 1, two = 2, three = 3;
    CollideRect(0, 0, 10, 10, 0, 1 | 8, &one);  // layers 0 and 3
    CollideRect(5, 5, 10, 10, 0, 1, &two);
    CollideRect(50, 50, 10, 10, 0, 1, &three);
    auto hits = CollideRect(8, 8, 4, 4, 1 | 8, 0, nullptr);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0], &two) << "newest of layer 0 first";
    EXPECT_EQ(hits[1], &one);
    EXPECT_EQ(hits[2], &one) << "the same id again from layer 3";
    EXPECT_TRUE(CollideRect(8, 8, 4, 4, 2, 0, nullptr).empty()) << "layer 1 is empty";

    ResetCollisions(1);
    hits = CollideRect(8, 8, 4, 4, -1, 0, nullptr);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], &one);

    CollideRect(0, 0, 10, 10, 0, static_cast<int>(1u << 31), &two);
    ResetCollisions(0);
    EXPECT_TRUE(CollideRect(-1000, -1000, 3000, 3000, -1, 0, nullptr).empty());
}

TEST(Collision, ImagesCollideUsesTheCollisionMatrix) {
    auto bar = Sprite(
        20, 20, [](int, int y) { return y == 9 || y == 10; }, 10, 10);
    auto dot = Sprite(
        2, 2, [](int, int) { return true; }, 1, 1);
    float ix, iy, jx, jy;
    GetCollisionTransform(ix, iy, jx, jy);
    EXPECT_EQ(ImagesCollide(bar, 100, 100, 0, dot, 100, 93, 0), 0);
    SetCollisionTransform(0, -1, 1, 0);  // a quarter turn
    EXPECT_EQ(ImagesCollide(bar, 100, 100, 0, dot, 100, 93, 0), 1);
    SetCollisionTransform(ix, iy, jx, jy);
}

class CollisionWithContext : public test::RecordingFixture {};

TEST_F(CollisionWithContext, DrawingStateIsUnchangedAfterwards) {
    auto bar = Sprite(
        20, 20, [](int, int y) { return y == 9 || y == 10; }, 10, 10);
    auto dot = Sprite(
        2, 2, [](int, int) { return true; }, 1, 1);
    SetRotation(30);
    SetScale(2, 3);
    EXPECT_EQ(Hit(bar, 100, 100, dot, 100, 93, 90, 1, 1), 1);
    EXPECT_EQ(GetRotation(), 30);
    float sx, sy;
    GetScale(sx, sy);
    EXPECT_EQ(sx, 2);
    EXPECT_EQ(sy, 3);
    auto c = TDraw2DGraphics::Current();
    float ix, iy, jx, jy;
    GetCollisionTransform(ix, iy, jx, jy);
    EXPECT_EQ(ix, c->tform_ix);
    EXPECT_EQ(iy, c->tform_iy);
    EXPECT_EQ(jx, c->tform_jx);
    EXPECT_EQ(jy, c->tform_jy);
    driver->Clear();
    DrawRect(0, 0, 1, 1);
    auto rects = RecordsOf(DrawKind::Rect);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].ix, c->tform_ix);
    EXPECT_EQ(rects[0].jy, c->tform_jy);
}

TEST_F(CollisionWithContext, QuadsFollowTheDrawingMatrixAndOrigin) {
    ResetCollisions(0);
    int id = 7;
    // A 40 x 4 rectangle turned a quarter: it runs down from (100, 100), one pixel column wide
    // to its left.
    SetRotation(90);
    CollideRect(100, 100, 40, 4, 0, 1, &id);
    SetRotation(0);
    EXPECT_EQ(CollideRect(97, 130, 2, 2, 1, 0, nullptr).size(), 1u);
    EXPECT_EQ(CollideRect(104, 100, 2, 2, 1, 0, nullptr).size(), 0u);
    EXPECT_EQ(CollideRect(130, 100, 2, 2, 1, 0, nullptr).size(), 0u);
    // The origin moves what is placed afterwards.
    SetOrigin(-200, 0);
    EXPECT_EQ(CollideRect(297, 130, 2, 2, 1, 0, nullptr).size(), 1u);
    EXPECT_EQ(CollideRect(97, 130, 2, 2, 1, 0, nullptr).size(), 0u);
    SetOrigin(0, 0);
    ResetCollisions(0);
}

}  // namespace
}  // namespace zestrons
