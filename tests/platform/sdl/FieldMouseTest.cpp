#include "platform/sdl/FieldMouse.h"

#include <gtest/gtest.h>

namespace zestrons {
namespace {

FieldMouse Mouse(int windowW, int windowH) {
    FieldMouse m;
    m.SetWindowSize(windowW, windowH);
    m.SetField(1024, 768);
    return m;
}

struct Case {
    int windowW, windowH, wx, wy, fx, fy;
};

TEST(FieldMouse, WindowPointsMapIntoTheLetterboxedField) {
    const Case cases[] = {
        {1024, 768, 100, 200, 100, 200},  // the window is the field
        {1600, 900, 200, 0, 0, 0},        // 1200 x 900 field with 200-pixel bars
        {1600, 900, 800, 450, 512, 384},  // centre
        {1600, 900, 1399, 899, 1023, 767},
        {1600, 900, 100, 450, 0, 384},      // left bar clamps to the field's edge
        {1600, 900, 1500, 450, 1023, 384},  // right bar
        {1024, 1024, 512, 128, 512, 0},     // bars above and below
        {1024, 1024, 512, 1000, 512, 767},
        {512, 384, 256, 192, 513, 385},  // shrunk: one window pixel covers 2 x 2 field pixels
    };
    for (const Case& c : cases) {
        FieldMouse m = Mouse(c.windowW, c.windowH);
        m.SetFromWindow(c.wx, c.wy);
        EXPECT_EQ(m.X(), c.fx) << c.windowW << "x" << c.windowH << " at " << c.wx << "," << c.wy;
        EXPECT_EQ(m.Y(), c.fy) << c.windowW << "x" << c.windowH << " at " << c.wx << "," << c.wy;
    }
}

// MoveMouse places the pointer at WindowPoint; the motion that reports it must read back as
// the very point asked for, or the ship would keep turning.
TEST(FieldMouse, WindowPointRoundTripsOnEveryDisplaySize) {
    for (auto [w, h] : {std::pair{1024, 768},
                        {1600, 900},
                        {1366, 768},
                        {1920, 1080},
                        {2560, 1440},
                        {1280, 1024}}) {
        FieldMouse m = Mouse(w, h);
        int bad = 0;
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x) {
                int wx, wy;
                m.WindowPoint(x, y, wx, wy);
                m.SetFromWindow(wx, wy);
                if (m.X() != x || m.Y() != y) ++bad;
            }
        EXPECT_EQ(bad, 0) << w << "x" << h;
    }
}

TEST(FieldMouse, RelativeMotionScalesToTheFieldAndKeepsFractions) {
    FieldMouse m = Mouse(1600, 900);  // 1200 window pixels show 1024 field pixels
    m.MoveTo(512, 384);
    m.MoveBy(120, 90);
    EXPECT_EQ(m.X(), 614);  // 512 + 102.4
    EXPECT_EQ(m.Y(), 460);  // 384 + 76.8

    m.MoveTo(512, 0);
    for (int i = 0; i < 10; ++i) m.MoveBy(1, 0);  // 0.853 each
    EXPECT_EQ(m.X(), 520);
    EXPECT_EQ(m.Y(), 0);
}

TEST(FieldMouse, PositionsStayInsideTheField) {
    FieldMouse m = Mouse(1600, 900);
    m.MoveTo(5000, -5);
    EXPECT_EQ(m.X(), 1023);
    EXPECT_EQ(m.Y(), 0);
    m.MoveBy(-100000, 100000);
    EXPECT_EQ(m.X(), 0);
    EXPECT_EQ(m.Y(), 767);
}

TEST(FieldMouse, WithoutAFieldTheWindowIsTheField) {
    FieldMouse m;
    m.SetWindowSize(640, 480);
    m.SetFromWindow(300, 200);
    EXPECT_EQ(m.X(), 300);
    EXPECT_EQ(m.Y(), 200);
}

}  // namespace
}  // namespace zestrons
