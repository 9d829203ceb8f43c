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
#include "platform/Keys.h"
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
    EXPECT_TRUE(PollUntil([] { return MouseHit(MOUSE_LEFT) == 1; }));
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

TEST_F(FullScreenTest, AltEnterArrivesAsTheFullScreenKeyAndNotAsEnter) {
    RunCommand("xdotool mousemove 800 450");
    FlushKeys();
    RunCommand("xdotool key alt+Return");
    EXPECT_TRUE(PollUntil([] { return KeyHit(KEY_F11) == 1; }));
    EXPECT_EQ(KeyHit(KEY_ENTER), 0);
    EXPECT_EQ(KeyDown(KEY_F11), 0);  // released with the Enter key
    FlushKeys();
    RunCommand("xdotool key F11 Return");
    EXPECT_TRUE(PollUntil([] { return KeyHit(KEY_ENTER) == 1; }));
    EXPECT_EQ(KeyHit(KEY_F11), 1);
}

// Red pixels of a screen row.
int RedPixels(const std::vector<Rgb>& row) {
    int n = 0;
    for (const Rgb& p : row) n += p == kRed;
    return n;
}

// Clears the field red, draws a 64 x 64 quad of `texture` at its top-left corner, shows it.
void DrawRedFieldWithTexture(GLuint texture) {
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1024, 768, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glColor3f(1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, 0);
    glTexCoord2f(1, 0);
    glVertex2f(64, 0);
    glTexCoord2f(1, 1);
    glVertex2f(64, 64);
    glTexCoord2f(0, 1);
    glVertex2f(0, 64);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glFinish();
}

// F11's work: the display goes to a 1024 x 768 window and back to full screen in place. The
// texture made before stays usable, the field is drawn whole and unscaled in the window and
// letterboxed again on the full screen.
TEST_F(FullScreenTest, SwitchingToAWindowAndBackKeepsTexturesAndTheField) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const unsigned char green[4 * 4] = {0, 255, 0, 255, 0, 255, 0, 255,
                                        0, 255, 0, 255, 0, 255, 0, 255};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, green);
    ASSERT_EQ(GraphicsFullScreen(), 1);

    ASSERT_EQ(SetGraphicsFullScreen(0), 1);
    EXPECT_EQ(GraphicsFullScreen(), 0);
    EXPECT_EQ(GraphicsDepth(), 0);
    EXPECT_EQ(GraphicsWidth(), 1024);
    EXPECT_EQ(GraphicsHeight(), 768);
    // The window settles at the field's size: 1024 red pixels across the screen's middle.
    EXPECT_TRUE(PollUntil([&] {
        DrawRedFieldWithTexture(texture);
        Flip(0);
        return RedPixels(ScreenRow(450, 1600)) == 1024;
    })) << RedPixels(ScreenRow(450, 1600));
    unsigned char pixel[4] = {};
    glReadPixels(10, 768 - 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 255) << "the texture did not survive the switch";
    // The hidden pointer now moves one field pixel per window pixel (full screen: 1024/1200).
    HideMouse();
    MoveMouse(512, 384);
    ASSERT_TRUE(PollUntil([] { return MouseX() == 512 && MouseY() == 384; }));
    RunCommand("xdotool mousemove_relative -- 100 50");
    EXPECT_TRUE(PollUntil([] { return MouseX() == 612 && MouseY() == 434; }))
        << MouseX() << "," << MouseY();

    ASSERT_EQ(SetGraphicsFullScreen(1), 1);
    EXPECT_EQ(GraphicsFullScreen(), 1);
    EXPECT_EQ(GraphicsDepth(), 16);
    EXPECT_TRUE(PollUntil([&] {
        DrawRedFieldWithTexture(texture);
        Flip(0);
        std::vector<Rgb> row = ScreenRow(450, 1600);
        return RedPixels(row) == 1200 && row[100] == kBlack && row[1500] == kBlack;
    })) << RedPixels(ScreenRow(450, 1600));
    glReadPixels(10, 768 - 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[1], 255);
    MoveMouse(512, 384);
    ASSERT_TRUE(PollUntil([] { return MouseX() == 512 && MouseY() == 384; }));
    RunCommand("xdotool mousemove_relative -- 120 0");
    EXPECT_TRUE(PollUntil([] { return MouseX() == 614; })) << MouseX();
    glDeleteTextures(1, &texture);
}

TEST_F(FullScreenTest, TerminationSignalIsACloseRequest) {
    EXPECT_EQ(AppTerminate(), 0);
    raise(SIGTERM);
    EXPECT_TRUE(PollUntil([] { return AppTerminate() == 1; }));
    EXPECT_EQ(AppTerminate(), 0);
}

}  // namespace
}  // namespace zestrons
