// Full screen on a 1600 x 900 display: the 1024 x 768 field is shown letterboxed, and the
// pointer reads in field coordinates. Each test runs its own Xvfb of that size.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/opengl/GLGraphicsDriver.h"
#include "platform/Backend.h"
#include "platform/Input.h"
#include "platform/sdl/SdlBackend.h"
#include "tests/platform/sdl/display/XServer.h"

namespace zestrons {
namespace {

using testing::Rgb;
using testing::RunCommand;
using testing::XServer;

const Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kRed{255, 0, 0};

std::vector<Rgb> ScreenRow(int y, int width) {
    return testing::CaptureRow("root", y, width);
}

// Pumps until `done` holds or five seconds pass.
bool PollUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        PollSystem();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

class FullScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        _x = std::make_unique<XServer>(1600, 900);
        ASSERT_TRUE(_x->Started()) << "cannot start Xvfb";
        std::string error;
        auto backend = CreateSdlBackend(&error);
        ASSERT_TRUE(backend) << error;
        SetBackend(std::move(backend));
        SetAppTitle("Zestrons full-screen test");
        SetGraphicsDriver(GLGraphicsDriver(), GFX_BACKBUFFER);
        _g = Graphics(1024, 768, 16, 60, 0);
        ASSERT_TRUE(_g);
    }

    void TearDown() override {
        _g.reset();
        EndGraphics();
        SetBackend(nullptr);
        _x.reset();
    }

    std::unique_ptr<XServer> _x;
    std::shared_ptr<TGraphics> _g;
};

TEST_F(FullScreenTest, ReportsTheRequestedSizeAndPacesWithoutVerticalSync) {
    EXPECT_EQ(GraphicsWidth(), 1024);
    EXPECT_EQ(GraphicsHeight(), 768);
    EXPECT_EQ(GraphicsDepth(), 16);
    EXPECT_EQ(GraphicsHertz(), 60);
    EXPECT_TRUE(SoftwarePacing());  // Xvfb flips at once
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 1024);
    EXPECT_EQ(viewport[3], 768);
}

TEST_F(FullScreenTest, FieldIsLetterboxedWithBlackBars) {
    // White field with a red square in its top-left corner.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 768 - 16, 16, 16);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    Flip(0);
    glFinish();

    // 1200 x 900 field centred: 200-pixel bars left and right.
    std::vector<Rgb> middle = ScreenRow(450, 1600);
    for (int x : {0, 100, 199, 1400, 1500, 1599}) EXPECT_EQ(middle[x], kBlack) << "x " << x;
    for (int x : {200, 201, 800, 1398, 1399}) EXPECT_EQ(middle[x], kWhite) << "x " << x;
    std::vector<Rgb> top = ScreenRow(5, 1600);
    EXPECT_EQ(top[199], kBlack);
    EXPECT_EQ(top[205], kRed);  // the field's top-left corner, not flipped
    EXPECT_EQ(top[230], kWhite);
    EXPECT_EQ(ScreenRow(895, 1600)[205], kWhite);

    // Reading pixels back while drawing reads the field itself, at field coordinates.
    unsigned char pixel[4] = {};
    glReadPixels(5, 768 - 6, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    glReadPixels(500, 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[1], 255);
}

TEST_F(FullScreenTest, VisiblePointerReadsInFieldCoordinates) {
    ShowMouse();
    // (Opening full screen put the pointer at the centre before input was enabled; start
    // from elsewhere so every case is a real move.)
    RunCommand("xdotool mousemove 0 0");
    struct Case {
        int sx, sy, fx, fy;
    };
    for (Case c : {Case{800, 450, 512, 384}, Case{200, 0, 0, 0}, Case{1399, 899, 1023, 767},
                   Case{100, 300, 0, 256}, Case{500, 300, 256, 256}}) {
        RunCommand("xdotool mousemove " + std::to_string(c.sx) + " " + std::to_string(c.sy));
        EXPECT_TRUE(PollUntil([&] { return MouseX() == c.fx && MouseY() == c.fy; }))
            << "screen " << c.sx << "," << c.sy << " read " << MouseX() << "," << MouseY();
    }
    MoveMouse(100, 700);
    EXPECT_TRUE(PollUntil([] { return MouseX() == 100 && MouseY() == 700; }))
        << MouseX() << "," << MouseY();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    PollSystem();
    EXPECT_EQ(MouseX(), 100);
    EXPECT_EQ(MouseY(), 700);
}

// With the pointer hidden (as the game keeps it), relative motion moves the field position
// and MoveMouse sets it exactly: the ship's steering relies on both.
TEST_F(FullScreenTest, HiddenPointerFollowsRelativeMotionAndMoveMouse) {
    HideMouse();
    MoveMouse(512, 384);
    ASSERT_TRUE(PollUntil([] { return MouseX() == 512 && MouseY() == 384; }));

    RunCommand("xdotool mousemove_relative -- 120 90");  // 1200 screen pixels show 1024
    EXPECT_TRUE(PollUntil([] { return MouseX() == 614 && MouseY() == 460; }))
        << MouseX() << "," << MouseY();

    RunCommand("xdotool mousemove_relative -- -60 0");
    EXPECT_TRUE(PollUntil([] { return MouseX() == 563; })) << MouseX();

    for (int frame = 0; frame < 3; ++frame) {
        MoveMouse(512, 0);
        EXPECT_TRUE(PollUntil([] { return MouseX() == 512 && MouseY() == 0; }))
            << MouseX() << "," << MouseY();
    }
    RunCommand("xdotool click 1");
    EXPECT_TRUE(PollUntil([] { return MouseHit(1) == 1; }));
}

TEST_F(FullScreenTest, KeysArriveAsVirtualKeyCodes) {
    RunCommand("xdotool mousemove 800 450");
    FlushKeys();
    // (xdotool sends the right-hand modifiers together with the left-hand ones.)
    RunCommand("xdotool key Control_R");
    EXPECT_TRUE(PollUntil([] { return KeyHit(163) == 1; }));
    FlushKeys();
    RunCommand("xdotool key Control_L Alt_L Escape Left");
    EXPECT_TRUE(PollUntil([] { return KeyHit(37) == 1; }));
    EXPECT_EQ(KeyHit(162), 1);
    EXPECT_EQ(KeyHit(163), 0);
    EXPECT_EQ(KeyHit(164), 1);
    EXPECT_EQ(KeyHit(165), 0);
    EXPECT_EQ(KeyHit(27), 1);
    FlushKeys();
    RunCommand("xdotool type a");
    EXPECT_TRUE(PollUntil([] { return GetChar() == 'a'; }));
}

TEST_F(FullScreenTest, TerminationSignalIsACloseRequest) {
    EXPECT_EQ(AppTerminate(), 0);
    raise(SIGTERM);
    EXPECT_TRUE(PollUntil([] { return AppTerminate() == 1; }));
    EXPECT_EQ(AppTerminate(), 0);
}

}  // namespace
}  // namespace zestrons
