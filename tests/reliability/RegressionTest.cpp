// Faults found by fuzzing, each kept from coming back. The fuzz targets also replay the
// input that found each one (fuzz/corpus/<target>/regression_*).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "graphics/Collision.h"
#include "graphics/Image.h"
#include "graphics/Pixmap.h"

namespace zestrons {
namespace {

std::shared_ptr<TImage> SolidImage(int w, int h) {
    auto p = CreatePixmap(w, h, PIX_RGBA8888);
    p->ClearPixels(-1);  // opaque white
    auto image = LoadImage(p, 0);
    MidHandleImage(image);
    return image;
}

// Positions, rotations or scales that are not numbers, infinite or astronomically large used
// to reach float-to-int conversions out of range (undefined behaviour, caught by the
// sanitizers) and scanline walks of billions of lines. Such a placement collides with nothing;
// ordinary and merely large ones still collide.
TEST(Regression, CollisionOfPlacementsThatAreNotNumbersOrOutOfRange) {
    const auto a = SolidImage(20, 10);
    const auto b = SolidImage(8, 8);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float x, y, rot, sx, sy;
        int expected;
    } cases[] = {
        {100, 100, 0, 1, 1, 1},      // on top of the other image
        {100, 100, 45, 3, 0.5f, 1},  // turned and scaled
        {60000, 60000, 0, 1, 1, 1},  // far out, but both there
        {nan, 100, 0, 1, 1, 0},         {100, nan, 0, 1, 1, 0},
        {100, 100, nan, 1, 1, 0},       {100, 100, 0, nan, 1, 0},
        {inf, 100, 0, 1, 1, 0},         {100, 100, 0, inf, inf, 0},
        {100, 100, 0, 1e30f, 1e30f, 0}, {-3e38f, 3e38f, 0, 1, 1, 0},
        {100, 100, 0, 1e7f, 1e7f, 0},  // a hundred million pixels tall
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " rot " << c.rot << " scale "
                                        << c.sx << " x " << c.sy);
        const float bx = c.x == 60000 ? 60000.0f : 100.0f;
        const float by = c.y == 60000 ? 60000.0f : 100.0f;
        EXPECT_EQ(ImagesCollide2(a, c.x, c.y, 0, c.rot, c.sx, c.sy, b, bx, by, 0, 0, 1, 1),
                  c.expected);
        EXPECT_EQ(ImagesCollide2(b, bx, by, 0, 0, 1, 1, a, c.x, c.y, 0, c.rot, c.sx, c.sy),
                  c.expected);
    }
}

}  // namespace
}  // namespace zestrons
