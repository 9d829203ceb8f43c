// The OpenGL display driver and the SDL back end's services in a window, on the X server
// the test command provides (or one of our own when there is none).
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/opengl/GLGraphicsDriver.h"
#include "platform/Backend.h"
#include "platform/System.h"
#include "platform/Timer.h"
#include "platform/sdl/SdlBackend.h"
#include "tests/platform/sdl/display/XServer.h"
#include "tests/support/ViewportQuad.h"

namespace zestrons {
namespace {

// Each test gets a fresh SDL back end with the OpenGL driver installed in back-buffer mode. An
// Xvfb is started only when DISPLAY is unset or empty. TearDown undoes SetUp in reverse: graphics
// end first, then the driver and back end are cleared, and the X server goes last.
class GLDisplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // An empty DISPLAY counts as none. The fixture then starts its own 1024 x 768 server,
        // which sets DISPLAY for the SDL back end created just after.
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            _x = std::make_unique<testing::XServer>(1024, 768);
            ASSERT_TRUE(_x->Started()) << "cannot start Xvfb";
        }
        std::string error;
        auto backend = CreateSdlBackend(&error);
        ASSERT_TRUE(backend) << error;
        SetBackend(std::move(backend));
        // The driver is kept in _driver so MakeTexture can call SwapSharedContext on it. The same
        // pointer goes to SetGraphicsDriver with GFX_BACKBUFFER.
        _driver = GLGraphicsDriver();
        SetGraphicsDriver(_driver, GFX_BACKBUFFER);
    }

    void TearDown() override {
        // EndGraphics runs before the driver and back end are cleared, so any display a test left
        // open is closed while both are still set. _x is reset after them, so the server outlives
        // the window.
        EndGraphics();
        SetGraphicsDriver(nullptr, 0);
        SetBackend(nullptr);
        _x.reset();
    }

    // A 2 x 2 texture of one colour, made in the shared context the way image frames are.
    GLuint MakeTexture(unsigned char r, unsigned char g, unsigned char b) {
        // The two SwapSharedContext calls bracket the GL calls: the texture is made in the shared
        // context, and the context that was current before is current again on return.
        _driver->SwapSharedContext();
        std::vector<unsigned char> pixels;
        // Four identical RGBA texels with alpha 255 make the 2 x 2 image, 16 bytes in all.
        for (int i = 0; i < 4; ++i) pixels.insert(pixels.end(), {r, g, b, 255});
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        // Nearest filtering is set because the default minification filter uses mipmaps. Without
        // mipmap levels the texture would be incomplete, and the read-back colour would not match.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        _driver->SwapSharedContext();
        return name;
    }

    // Fills the current frame with the texture and reads the centre pixel back.
    static std::vector<int> DrawTextureAndRead(GLuint texture, int width, int height) {
        // Identity matrices and a full-frame viewport are set. The clear colour is blue, which
        // differs from every texture used here, so a draw that did not happen reads as (0, 0, 255)
        // at the centre. For 1024 x 768 the centre pixel is (512, 384).
        glViewport(0, 0, width, height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glColor4f(1, 1, 1, 1);
        testing::DrawViewportQuad();
        glDisable(GL_TEXTURE_2D);
        unsigned char p[4] = {};
        glReadPixels(width / 2, height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        // Only red, green and blue are returned. The tests compare colour only, since alpha
        // depends on whether the frame has an alpha buffer.
        return {p[0], p[1], p[2]};
    }

    // Set only when SetUp had to start its own server. It is empty when the test command's DISPLAY
    // is used.
    std::unique_ptr<testing::XServer> _x;
    std::shared_ptr<TGLGraphicsDriver> _driver;
};

// Opening a display with Graphics and closing it with EndGraphics each add one to GraphicsSeq.
// After one open and one close the counter is seq + 2. Round r of the loop then opens at seq + 3 +
// 2r, that is seq + 3 and then seq + 5, because each round's EndGraphics adds one more.
TEST_F(GLDisplayTest, TexturesSurviveClosingAndReopeningTheDisplay) {
    int seq = GraphicsSeq();
    auto g = Graphics(1024, 768, 0, 0, 0);
    ASSERT_TRUE(g);
    EXPECT_EQ(GraphicsSeq(), seq + 1);
    EXPECT_NE(GraphicsSeq(), 0);
    EXPECT_EQ(CurrentGraphics(), g);
    EXPECT_EQ(GraphicsWidth(), 1024);
    EXPECT_EQ(GraphicsHeight(), 768);
    EXPECT_EQ(GraphicsDepth(), 0);
    EXPECT_FALSE(SoftwarePacing());  // hertz 0 never paces

    GLuint red = MakeTexture(255, 0, 0);
    EXPECT_EQ(DrawTextureAndRead(red, 1024, 768), (std::vector<int>{255, 0, 0}));

    g.reset();
    EndGraphics();
    EXPECT_EQ(GraphicsSeq(), seq + 2);
    EXPECT_EQ(CurrentGraphics(), nullptr);
    EXPECT_EQ(GraphicsWidth(), 0);
    EndGraphics();  // nothing open: no bump
    EXPECT_EQ(GraphicsSeq(), seq + 2);

    for (int round = 0; round < 2; ++round) {
        g = Graphics(800, 600, 0, 0, 0);
        ASSERT_TRUE(g);
        EXPECT_EQ(GraphicsSeq(), seq + 3 + 2 * round);
        EXPECT_EQ(GraphicsWidth(), 800);
        // The name made in the shared context must still be known in the newly created display
        // context. The draw then checks its contents as well.
        EXPECT_TRUE(glIsTexture(red));
        EXPECT_EQ(DrawTextureAndRead(red, 800, 600), (std::vector<int>{255, 0, 0}))
            << "round " << round;
        Flip(0);
        g.reset();
        EndGraphics();
    }
}

// Two displays are open at once, and SetGraphics picks the one that GL calls and GraphicsWidth
// refer to. Both textures come from the shared context, so either display can draw them.
TEST_F(GLDisplayTest, EachContextDrawsIntoItsOwnFrame) {
    auto a = CreateGraphics(320, 240, 0, 0, 0);
    auto b = CreateGraphics(640, 480, 0, 0, 0);
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    GLuint green = MakeTexture(0, 255, 0);
    GLuint white = MakeTexture(255, 255, 255);

    SetGraphics(a);
    EXPECT_EQ(GraphicsWidth(), 320);
    EXPECT_EQ(DrawTextureAndRead(green, 320, 240), (std::vector<int>{0, 255, 0}));
    SetGraphics(b);
    EXPECT_EQ(GraphicsWidth(), 640);
    EXPECT_EQ(DrawTextureAndRead(white, 640, 480), (std::vector<int>{255, 255, 255}));
    Flip(0);

    // A's frame kept its picture while B was drawn and flipped.
    SetGraphics(a);
    unsigned char p[4] = {};
    // The pixel is read at (10, 10), away from the centre checked before, after SetGraphics has
    // made a's context current again.
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 255);

    // Closing a display that is not current leaves a as the current display, with its frame still
    // readable. Closing the current one leaves none current and width 0.
    CloseGraphics(b);  // not current
    EXPECT_EQ(CurrentGraphics(), a);
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    EXPECT_EQ(p[1], 255);
    CloseGraphics(a);  // current
    EXPECT_EQ(CurrentGraphics(), nullptr);
    EXPECT_EQ(GraphicsWidth(), 0);
}

// The renderer sets its GL state once per context and expects it to stay across flips,
// also when the frame is shown scaled (a field smaller than the screen).
TEST_F(GLDisplayTest, FlipLeavesTheDrawingStateAlone) {
    auto g = Graphics(400, 300, 16, 0, 0);
    ASSERT_TRUE(g);
    glClearColor(0.25f, 0.5f, 0.75f, 1);
    glEnable(GL_SCISSOR_TEST);
    glScissor(10, 20, 30, 40);
    glEnable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    // What showing the scaled frame draws with: texturing, texture environment, alpha test,
    // viewport and matrices.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_ALPHA_TEST);
    glViewport(0, 0, 400, 300);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 400, 300, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(5, 6, 0);
    // The matrices are captured right after they are set. The comparison after the flips is then
    // element by element against exactly what was loaded, including the (5, 6) translation.
    GLfloat projection[16], modelview[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    GLint fboBefore = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fboBefore);
    EXPECT_NE(fboBefore, 0);  // drawing goes to the offscreen frame

    Flip(0);
    Flip(1);

    GLint value = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    // The cast is needed because GL_TEXTURE_BINDING_2D is read as a signed integer, while texture
    // names are unsigned.
    EXPECT_EQ(static_cast<GLuint>(value), texture);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &value);
    EXPECT_EQ(value, GL_MODULATE);
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    GLint view[4];
    glGetIntegerv(GL_VIEWPORT, view);
    EXPECT_EQ(view[2], 400);
    EXPECT_EQ(view[3], 300);
    glGetIntegerv(GL_MATRIX_MODE, &value);
    // The mode last selected before the flips was GL_MODELVIEW, and it must still be selected.
    EXPECT_EQ(value, GL_MODELVIEW);
    GLfloat after[16];
    glGetFloatv(GL_PROJECTION_MATRIX, after);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(after[i], projection[i]) << "projection " << i;
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(after[i], modelview[i]) << "modelview " << i;
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glDeleteTextures(1, &texture);

    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], 0.25f);
    EXPECT_FLOAT_EQ(clear[2], 0.75f);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 10);
    EXPECT_EQ(box[3], 40);
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    // Alpha writes were masked off before the flips and must still be masked.
    EXPECT_EQ(mask[3], GL_FALSE);
    GLint fboAfter = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fboAfter);
    // The binding must be the same object, not merely non-zero: the flips must leave drawing bound
    // to the offscreen frame the test was using.
    EXPECT_EQ(fboAfter, fboBefore);
    // No GL error may be pending after all of the above, and that includes any error raised inside
    // Flip.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// As with a window's own buffer, the frame keeps alpha only when an alpha buffer is asked
// for; grabbed sprites otherwise come out opaque wherever they are not masked.
TEST_F(GLDisplayTest, FrameHasAlphaOnlyWhenAskedFor) {
    // Each case pairs the flags with the alpha read back after a clear to alpha 0.25. Without
    // GFX_ALPHABUFFER the frame has no alpha and reads 255. With it, 0.25 x 255 = 63.75, which
    // becomes 64 after rounding, hence the tolerance of 1.
    struct Case {
        int flags;
        int alpha;
    };
    for (Case c : {Case{0, 255}, Case{GFX_ALPHABUFFER, 64}}) {
        // EndGraphics at the end of each pass closes this display before the next case opens one
        // with other flags.
        ASSERT_TRUE(Graphics(64, 64, 0, 0, c.flags));
        glClearColor(1, 0, 0, 0.25f);
        glClear(GL_COLOR_BUFFER_BIT);
        unsigned char p[4] = {};
        glReadPixels(5, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        EXPECT_EQ(p[0], 255);
        EXPECT_NEAR(p[3], c.alpha, 1) << "flags " << c.flags;
        EndGraphics();
    }
}

// A window of the field's own size is drawn into directly; resized by the system, it goes
// over to the offscreen frame and shows the field letterboxed.
TEST_F(GLDisplayTest, ResizedWindowShowsTheFieldLetterboxed) {
    // xdotool finds the window by this exact title, anchored with ^ and $, so the title must match
    // the one searched for below.
    SetAppTitle("Zestrons resize test");
    ASSERT_TRUE(Graphics(320, 240, 0, 0, 0));
    GLint frameBuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frameBuffer);
    EXPECT_EQ(frameBuffer, 0);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    Flip(0);

    // The resize reaches the program as a system event. The loop therefore polls and flips until
    // the driver has moved drawing to a non-zero framebuffer, trying every 20 ms for at most five
    // seconds.
    testing::RunCommand("xdotool search --name '^Zestrons resize test$' windowsize 640 240");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (frameBuffer == 0 && std::chrono::steady_clock::now() < deadline) {
        PollSystem();
        Flip(0);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frameBuffer);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(frameBuffer, 0);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[1], 1.0f);  // the drawing state survived the switch
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The viewport stays 320 wide, the field's width, not the window's 640.
    EXPECT_EQ(viewport[2], 320);

    glClear(GL_COLOR_BUFFER_BIT);
    Flip(0);
    glFinish();
    // xdotool prints the window id with a trailing newline, which is stripped before the id goes
    // into the capture command.
    std::string window = testing::RunCommand("xdotool search --name '^Zestrons resize test$'");
    while (!window.empty() && (window.back() == '\n')) window.pop_back();
    auto row = testing::CaptureRow(window, 120, 640);
    const testing::Rgb black{0, 0, 0}, white{255, 255, 255};
    // A 320 x 240 field in a 640 x 240 window keeps its size and is centred, leaving (640 - 320) /
    // 2 = 160 black columns on each side. Columns 0 to 159 and 480 to 639 are black, 160 to 479
    // white, and row 120 is the middle.
    for (int x : {0, 159, 480, 639}) EXPECT_EQ(row[x], black) << "x " << x;
    for (int x : {160, 320, 479}) EXPECT_EQ(row[x], white) << "x " << x;
}

// Resized to odd sizes, the window shows the field where FitLetterbox puts it, black around
// it: the bars above and below or beside it, every pixel of them, and the field's top-left
// corner at the box's top-left corner.
TEST_F(GLDisplayTest, OddWindowSizesPlaceTheFieldAndBlackenTheRest) {
    SetAppTitle("Zestrons odd size test");
    ASSERT_TRUE(Graphics(320, 240, 0, 0, 0));
    std::string window = testing::RunCommand("xdotool search --name '^Zestrons odd size test$'");
    while (!window.empty() && window.back() == '\n') window.pop_back();
    ASSERT_FALSE(window.empty());
    const testing::Rgb black{0, 0, 0}, white{255, 255, 255}, red{255, 0, 0};
    struct Size {
        int width, height;
    };
    // One size leaves bars beside the field and the other above and below it. The expected box
    // comes from FitLetterbox itself, so placement is checked against it rather than against fixed
    // numbers.
    for (Size size : {Size{651, 241}, Size{333, 500}}) {
        testing::RunCommand("xdotool windowsize " + window + " " + std::to_string(size.width) +
                            " " + std::to_string(size.height));
        const Letterbox box = FitLetterbox(size.width, size.height, 320, 240);
        const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
        // White field, red 16 x 16 square at its top left; waits until the window shows it at
        // the new size.
        std::vector<testing::Rgb> middle;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Each pass draws the frame again, because the window can still show the old size at
        // first. The loop stops once the middle row has white at both ends of the box and black
        // just left of it (when there is a left bar), or after five seconds. The checks below run
        // either way.
        do {
            PollSystem();
            glClearColor(1, 1, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glEnable(GL_SCISSOR_TEST);
            // Scissor coordinates have their origin at the bottom left, so y = 240 - 16 puts the
            // 16 x 16 square at the field's top left.
            glScissor(0, 240 - 16, 16, 16);
            glClearColor(1, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
            Flip(0);
            glFinish();
            middle = testing::CaptureRow(window, box.y + box.height / 2, size.width);
        } while (!(middle[box.x] == white && middle[box.x + box.width - 1] == white &&
                   (box.x == 0 || middle[box.x - 1] == black)) &&
                 std::chrono::steady_clock::now() < deadline);
        for (int x = 0; x < size.width; ++x) {
            bool inBox = x >= box.x && x < box.x + box.width;
            EXPECT_EQ(middle[x], inBox ? white : black) << name << " middle row, x " << x;
        }
        // Bars above and below exist only when box.y > 0. For each bar its first and last rows are
        // checked, and each row stops at its first non-black pixel, so one bad row gives a single
        // failure.
        if (box.y > 0) {
            for (int y : {0, box.y - 1, box.y + box.height, size.height - 1}) {
                std::vector<testing::Rgb> bar = testing::CaptureRow(window, y, size.width);
                for (int x = 0; x < size.width; ++x)
                    if (bar[x] != black) {
                        ADD_FAILURE() << name << " bar row " << y << " x " << x;
                        break;
                    }
            }
        }
        // Two pixels in from the box's top-left corner must be red, and 40 pixels across must be
        // white again. Together these show the field's corner sits on the box's corner.
        std::vector<testing::Rgb> top = testing::CaptureRow(window, box.y + 2, size.width);
        EXPECT_EQ(top[box.x + 2], red) << name;
        EXPECT_EQ(top[box.x + 40], white) << name;
    }
}

TEST_F(GLDisplayTest, ModesComeFromTheDisplayAndNeverBelow16Bits) {
    auto modes = GraphicsModes();
    ASSERT_FALSE(modes.empty());
    for (const auto& m : modes) {
        EXPECT_GE(m.depth, 16) << m.ToString();
        EXPECT_GT(m.width, 0);
    }
    EXPECT_EQ(CountGraphicsModes(), static_cast<int>(modes.size()));
    EXPECT_EQ(GraphicsModeExists(0, 0, 0, 0), 1);
    EXPECT_EQ(GraphicsModeExists(modes[0].width, modes[0].height, 0, 0), 1);
    // 12345 is used as a width that no mode offers.
    EXPECT_EQ(GraphicsModeExists(12345, 0, 0, 0), 0);
}

TEST_F(GLDisplayTest, TimerTicksReachTheMainThreadWhileItPumps) {
    auto timer = TTimer::Create(100);
    ASSERT_TRUE(timer);
    int ticks = 0;
    while (ticks < 3) ticks += timer->Wait();
    EXPECT_GE(timer->Ticks(), 3);
    timer->Stop();
    EXPECT_EQ(timer->Wait(), 0);
}

TEST_F(GLDisplayTest, AudioDeviceCallsBackUntilClosed) {
    char path[] = "/tmp/zestrons_audio_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    // SDL's disk audio driver writes what the device plays into the file named by
    // SDL_DISKAUDIOFILE, so no sound hardware is needed. Both variables are set before the device
    // is opened.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path, 1);

    std::atomic<int> calls{0};
    std::atomic<int> lastValues{0};
    // The callback runs on another thread, hence the atomic counters. It fills every value with
    // 1000, so the samples can be found in the file afterwards.
    auto device = GetBackend().OpenAudioDevice(44100, 2, 512, [&](int16_t* out, int values) {
        for (int i = 0; i < values; ++i) out[i] = 1000;
        lastValues = values;
        ++calls;
    });
    ASSERT_TRUE(device);
    EXPECT_EQ(device->Rate(), 44100);
    EXPECT_EQ(device->Channels(), 2);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (calls < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(calls.load(), 3);
    EXPECT_EQ(lastValues.load(), 1024);  // 512 frames of 2 channels

    device.reset();
    // A callback count that stays unchanged over 100 ms after the reset shows that no callback
    // runs once the device is gone.
    int after = calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(calls.load(), after);

    // The file starts with whatever the device played before it was started; our samples
    // follow.
    FILE* f = std::fopen(path, "rb");
    ASSERT_TRUE(f);
    int16_t sample = 0;
    int ours = 0;
    while (std::fread(&sample, sizeof sample, 1, f) == 1) ours += sample == 1000;
    EXPECT_GE(ours, 1024);
    std::fclose(f);
    std::remove(path);
    // Both variables are cleared, so later tests in the process do not open audio through the disk
    // driver.
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
}

}  // namespace
}  // namespace zestrons
