// The shelf packer of the OpenGL atlas pages: places never overlap, freed space is reused, and
// a page emptied is whole again.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/opengl/AtlasPacker.h"

namespace zestrons::test {
namespace {

using detail::AtlasPacker;

struct Rect {
    int x, y, w, h;
};

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Mixed sizes until the page refuses: every place inside the page, no two overlapping.
TEST(AtlasPackerTest, PlacesStayApartAndInside) {
    AtlasPacker packer(256);
    const int sizes[][2] = {{30, 20}, {7, 9}, {64, 64}, {33, 21}, {1, 1}, {100, 12}, {18, 40}};
    std::vector<Rect> placed;
    for (int i = 0; i < 400; ++i) {
        const int w = sizes[i % 7][0], h = sizes[i % 7][1];
        auto place = packer.Allocate(w, h);
        if (!place) continue;
        const Rect r{place->x, place->y, w, h};
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + w, 256);
        EXPECT_LE(r.y + h, 256);
        for (const Rect& other : placed) ASSERT_FALSE(Overlap(r, other)) << i;
        placed.push_back(r);
    }
    EXPECT_GT(placed.size(), 60u);
}

TEST(AtlasPackerTest, RefusesWhatCannotFit) {
    AtlasPacker packer(128);
    for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-1, 4}, {129, 4}, {4, 129}})
        EXPECT_FALSE(packer.Allocate(w, h)) << w << " x " << h;
    EXPECT_TRUE(packer.Empty());
    EXPECT_TRUE(packer.Allocate(128, 128));
    EXPECT_FALSE(packer.Allocate(1, 1));
}

// A full page takes a rectangle again where one was freed, also where two freed neighbours
// join into a wider span; freeing everything leaves the whole page free.
TEST(AtlasPackerTest, FreedSpaceIsReused) {
    AtlasPacker packer(128);
    std::vector<AtlasPacker::Place> places;
    while (auto place = packer.Allocate(32, 32)) places.push_back(*place);
    ASSERT_EQ(places.size(), 16u);
    EXPECT_FALSE(packer.Allocate(32, 32));

    packer.Free(places[5].x, places[5].y, 32);
    auto again = packer.Allocate(32, 32);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->x, places[5].x);
    EXPECT_EQ(again->y, places[5].y);

    // Two neighbours on one shelf make room for one twice as wide.
    packer.Free(places[1].x, places[1].y, 32);
    packer.Free(places[2].x, places[2].y, 32);
    auto wide = packer.Allocate(64, 32);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->x, places[1].x);
    EXPECT_EQ(wide->y, places[1].y);

    packer.Free(wide->x, wide->y, 64);
    for (size_t i = 0; i < places.size(); ++i) {
        if (i != 1 && i != 2) packer.Free(places[i].x, places[i].y, 32);
    }
    EXPECT_TRUE(packer.Empty());
    EXPECT_TRUE(packer.Allocate(128, 128));
}

// Freeing what was never placed (or twice) changes nothing.
TEST(AtlasPackerTest, StrayFreesAreIgnored) {
    AtlasPacker packer(64);
    auto a = packer.Allocate(10, 10);
    ASSERT_TRUE(a);
    packer.Free(a->x + 1, a->y, 10);
    packer.Free(a->x, a->y + 30, 10);
    packer.Free(a->x, a->y, 9);
    EXPECT_FALSE(packer.Empty());
    packer.Free(a->x, a->y, 10);
    packer.Free(a->x, a->y, 10);
    EXPECT_TRUE(packer.Empty());
}

}  // namespace
}  // namespace zestrons::test
