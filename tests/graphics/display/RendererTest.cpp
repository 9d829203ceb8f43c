// The OpenGL 2D renderer on a real context (Xvfb, llvmpipe): draw, read the pixels back with
// GrabPixmap and check them.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "graphics/Draw2D.h"
#include "graphics/FrameScaler.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/Pixmap.h"
#include "graphics/opengl/GLDraw2DDriver.h"
#include "graphics/opengl/GLGraphicsDriver.h"
#include "platform/Backend.h"
#include "platform/sdl/SdlBackend.h"
#include "tests/support/ViewportQuad.h"

namespace zestrons::test {
namespace {

// Plain ints, so differences of channels cannot wrap.
struct Rgb {
    int r, g, b;
};

// Takes the pixel's first three bytes as red, green and blue, the order these tests assume for
// grabbed and RGBA8888 pixmaps.
Rgb At(const std::shared_ptr<TPixmap>& p, int x, int y) {
    const uint8_t* q = p->PixelPtr(x, y);
    return {q[0], q[1], q[2]};
}

::testing::AssertionResult Near(const Rgb& got, const Rgb& want, int tolerance = 1) {
    // Passes when each channel is within the tolerance inclusive; the default of 1 allows one step
    // of rounding between drawing paths.
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got (" << got.r << ", " << got.g << ", " << got.b << "), want (" << want.r << ", "
           << want.g << ", " << want.b << ")";
}

// The colour of one screen pixel.
Rgb Screen(int x, int y) {
    // Grabs a single pixel from the display.
    return At(GrabPixmap(x, y, 1, 1), 0, 0);
}

std::shared_ptr<TPixmap> Filled(int width, int height, uint32_t argb) {
    auto p = CreatePixmap(width, height, PIX_RGBA8888);
    p->ClearPixels(static_cast<int32_t>(argb));
    return p;
}

// The number of pixels whose colour differs between two pictures of the same size.
int DifferingPixels(const std::shared_ptr<TPixmap>& a, const std::shared_ptr<TPixmap>& b) {
    int differing = 0;
    for (int y = 0; y < a->height; ++y) {
        for (int x = 0; x < a->width; ++x) {
            const Rgb p = At(a, x, y), q = At(b, x, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b) ++differing;
        }
    }
    return differing;
}

// A scene drawn with its quads in drawing order and again regrouped by the renderer: the
// regrouped picture and how many of its pixels differ from the one drawn in order.
struct Regrouped {
    std::shared_ptr<TPixmap> picture;
    int differing;
};
Regrouped DrawRegrouped(const std::function<std::shared_ptr<TPixmap>()>& scene) {
    // The same scene is drawn twice, first with reordering off and then on, with a Cls between so
    // the second pass starts from a cleared screen.
    GLDraw2DDriver()->SetReorderQuads(false);
    auto inOrder = scene();
    Cls();
    GLDraw2DDriver()->SetReorderQuads(true);
    auto reordered = scene();
    return {reordered, DifferingPixels(inOrder, reordered)};
}

class RendererTest : public ::testing::Test {
  protected:
    // One backend and one display serve the whole suite; the display is opened once here and
    // reopened only by the last tests.
    static void SetUpTestSuite() {
        std::string error;
        auto backend = CreateSdlBackend(&error);
        ASSERT_TRUE(backend) << error;
        SetBackend(std::move(backend));
        Open();
    }

    static void TearDownTestSuite() { ShutdownGraphics(); }

    static void Open() {
        SetGraphicsDriver(GLDraw2DDriver(), GFX_BACKBUFFER);
        ASSERT_TRUE(Graphics(1024, 768, 0, 0, 0));
    }

    void SetUp() override {
        // Each test starts from the same state because they share the display: full viewport,
        // black clear colour, white, alpha 1, BLEND_MASK, identity transform, origin and handle at
        // 0.
        ASSERT_TRUE(TDraw2DGraphics::Current());
        SetViewport(0, 0, 1024, 768);
        SetClsColor(0, 0, 0);
        Cls();
        SetColor(255, 255, 255);
        SetAlpha(1);
        SetBlend(BLEND_MASK);
        SetTransform(0, 1, 1);
        SetOrigin(0, 0);
        SetHandle(0, 0);
    }
};

TEST_F(RendererTest, BlendModesAndAlphaClamping) {
    // Worked results: ALPHA at 0.5 gives (200 + 100) / 2 = 150, 150, (50 + 40) / 2 = 45; LIGHT
    // adds half the source, 200 + 50 = 250, 200, 70; SHADE multiplies, 200 x 100 / 255 rounding to
    // 78, 78 and 8.
    const Rgb dst{200, 100, 50};
    const Rgb src{100, 200, 40};
    struct Case {
        int blend;
        float alpha;
        Rgb want;
    };
    const Case cases[] = {
        {BLEND_MASK, 0.5f, dst},   // alpha byte 127 fails the test at 0.5
        {BLEND_MASK, 0.51f, src},  // passes and overwrites
        {BLEND_SOLID, 0.0f, src},  // no test, no blending
        {BLEND_ALPHA, 0.5f, {150, 150, 45}},
        {BLEND_ALPHA, 1.5f, src},   // clamped to 1
        {BLEND_ALPHA, -1.0f, dst},  // clamped to 0
        {BLEND_ALPHA, NAN, dst},    // not a number counts as 0
        {BLEND_LIGHT, 0.5f, {250, 200, 70}},
        {BLEND_SHADE, 0.2f, {78, 78, 8}},  // multiply; alpha plays no part
        {7, 0.0f, src},                    // unknown: solid
    };
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const Case& c = cases[i];
        // Each case gets its own 10 x 10 square 20 pixels apart, first painted solid with dst and
        // then drawn with the case's blend; the probe is its centre at 15 + 20 i.
        const float x = 10.0f + 20.0f * static_cast<float>(i);
        SetBlend(BLEND_SOLID);
        SetAlpha(1);
        SetColor(dst.r, dst.g, dst.b);
        DrawRect(x, 10, 10, 10);
        SetBlend(c.blend);
        SetAlpha(c.alpha);
        SetColor(src.r, src.g, src.b);
        DrawRect(x, 10, 10, 10);
    }
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Near(Screen(15 + 20 * i, 15), cases[i].want));
    }
}

TEST_F(RendererTest, ColourComponentsAreClamped) {
    SetBlend(BLEND_SOLID);
    // Red 300 is clamped to 255 and green -20 to 0.
    SetColor(300, -20, 128);
    DrawRect(0, 0, 4, 4);
    EXPECT_TRUE(Near(Screen(1, 1), {255, 0, 128}, 0));
}

TEST_F(RendererTest, AlphaTestOnTexelsAndColourTinting) {
    auto p = CreatePixmap(3, 1, PIX_RGBA8888);
    p->WritePixel(0, 0, static_cast<int32_t>(0x7FFFFFFFu));  // alpha 127: cut
    p->WritePixel(1, 0, static_cast<int32_t>(0x80FFFFFFu));  // alpha 128: kept
    p->WritePixel(2, 0, static_cast<int32_t>(0xFFFFFFFFu));
    auto image = LoadImage(p, 0);
    ASSERT_TRUE(image);
    // At scale 8 each texel covers 8 pixels from x = 100, so x 104, 112 and 120 fall in texels 0,
    // 1 and 2; the fixture's BLEND_MASK cuts texel 0, leaving black.
    SetScale(8, 8);
    SetColor(255, 128, 0);
    DrawImage(image, 100, 100);
    EXPECT_TRUE(Near(Screen(104, 104), {0, 0, 0}, 0));
    EXPECT_TRUE(Near(Screen(112, 104), {255, 128, 0}));
    EXPECT_TRUE(Near(Screen(120, 104), {255, 128, 0}));

    // With alpha blending the drawing alpha fades the tinted texel.
    SetBlend(BLEND_ALPHA);
    // The opaque white texel tinted (0, 255, 255) at alpha 0.5 over black gives about 127.5,
    // within 1 of 127.
    SetAlpha(0.5f);
    SetColor(0, 255, 255);
    DrawImage(image, 100, 200);
    EXPECT_TRUE(Near(Screen(120, 204), {0, 127, 127}));
}

TEST_F(RendererTest, PositiveRotationTurnsClockwise) {
    // A 20 x 2 bar with its handle at its top-left corner.
    auto image = LoadImage(Filled(20, 2, 0xFFFF0000u), 0);
    SetRotation(90);
    DrawImage(image, 100, 100);
    // The bar that pointed right now points down from (100, 100), to the left of x = 100.
    EXPECT_TRUE(Near(Screen(99, 110), {255, 0, 0}, 0));
    // Turned 90 degrees clockwise the bar's length runs down the screen and its two-pixel
    // thickness lands left of x = 100.
    EXPECT_TRUE(Near(Screen(99, 118), {255, 0, 0}, 0));
    EXPECT_TRUE(Near(Screen(110, 100), {0, 0, 0}, 0));
    EXPECT_TRUE(Near(Screen(99, 90), {0, 0, 0}, 0));
    EXPECT_TRUE(Near(Screen(101, 110), {0, 0, 0}, 0));
}

TEST_F(RendererTest, ScaleHandleAndOriginPlaceTheImage) {
    auto image = LoadImage(Filled(10, 10, 0xFF00FF00u), 0);
    // The handle moves to the image centre (5, 5), scaled with the image to (10, 15), so the
    // centre lands at origin (200, 100) plus (50, 50).
    MidHandleImage(image);
    SetOrigin(200, 100);
    SetScale(2, 3);
    DrawImage(image, 50, 50);
    // Centre (250, 150), 20 x 30: x 240..259, y 135..164.
    const struct {
        int x, y;
        bool inside;
    } probes[] = {{240, 135, true},  {259, 164, true},  {250, 150, true}, {239, 150, false},
                  {260, 150, false}, {250, 134, false}, {250, 165, false}};
    for (const auto& probe : probes) {
        SCOPED_TRACE(std::to_string(probe.x) + "," + std::to_string(probe.y));
        EXPECT_TRUE(
            Near(Screen(probe.x, probe.y), probe.inside ? Rgb{0, 255, 0} : Rgb{0, 0, 0}, 0));
    }
}

TEST_F(RendererTest, ShapesHitPixelCentres) {
    SetBlend(BLEND_SOLID);
    // Plot lights only its own pixel, and DrawLine includes its end point (30, 30).
    Plot(10, 10);
    DrawLine(20, 30, 30, 30, 1);
    // A 3 x 2 rectangle at (40, 40) covers x 40..42 and y 40..41.
    DrawRect(40, 40, 3, 2);
    auto p = GrabPixmap(0, 0, 50, 50);
    EXPECT_TRUE(Near(At(p, 10, 10), {255, 255, 255}, 0));
    EXPECT_TRUE(Near(At(p, 11, 10), {0, 0, 0}, 0));
    EXPECT_TRUE(Near(At(p, 20, 30), {255, 255, 255}, 0));
    EXPECT_TRUE(Near(At(p, 30, 30), {255, 255, 255}, 0));  // the last pixel, plotted
    EXPECT_TRUE(Near(At(p, 25, 31), {0, 0, 0}, 0));
    EXPECT_TRUE(Near(At(p, 40, 40), {255, 255, 255}, 0));
    EXPECT_TRUE(Near(At(p, 42, 41), {255, 255, 255}, 0));
    EXPECT_TRUE(Near(At(p, 43, 41), {0, 0, 0}, 0));
    EXPECT_TRUE(Near(At(p, 42, 42), {0, 0, 0}, 0));

    // The oval's box is 100..139 by 100..119 with centre (120, 110); (101, 101) lies in the box's
    // corner outside the ellipse.
    DrawOval(100, 100, 40, 20);
    // The triangle (200, 100), (220, 100), (210, 120) contains (210, 105) but not (201, 118).
    DrawPoly({200, 100, 220, 100, 210, 120});
    EXPECT_TRUE(Near(Screen(120, 110), {255, 255, 255}, 0));
    EXPECT_TRUE(Near(Screen(101, 101), {0, 0, 0}, 0));  // outside the ellipse, inside its box
    EXPECT_TRUE(Near(Screen(210, 105), {255, 255, 255}, 0));
    EXPECT_TRUE(Near(Screen(201, 118), {0, 0, 0}, 0));
}

TEST_F(RendererTest, ViewportScissorsClsAndDrawing) {
    // The viewport covers x 10..39 and y 20..59; Cls fills only that area with blue.
    SetViewport(10, 20, 30, 40);
    SetClsColor(0, 0, 255);
    Cls();
    SetBlend(BLEND_SOLID);
    SetColor(255, 0, 0);
    // The rectangle spans x 0..34, so only x 10..34 of it show inside the viewport and x 35..39
    // stay blue.
    DrawRect(0, 0, 35, 1024);
    auto p = GrabPixmap(0, 0, 50, 70);
    EXPECT_TRUE(Near(At(p, 9, 30), {0, 0, 0}, 0));
    EXPECT_TRUE(Near(At(p, 10, 20), {255, 0, 0}, 0));
    EXPECT_TRUE(Near(At(p, 34, 59), {255, 0, 0}, 0));
    EXPECT_TRUE(Near(At(p, 35, 59), {0, 0, 255}, 0));
    EXPECT_TRUE(Near(At(p, 39, 30), {0, 0, 255}, 0));
    EXPECT_TRUE(Near(At(p, 40, 30), {0, 0, 0}, 0));
    EXPECT_TRUE(Near(At(p, 20, 19), {0, 0, 0}, 0));
    EXPECT_TRUE(Near(At(p, 20, 60), {0, 0, 0}, 0));

    // The whole display again: scissoring off.
    SetViewport(0, 0, 1024, 768);
    // After the viewport is the whole display again, a full-screen rectangle reaches both corners.
    DrawRect(0, 0, 1024, 768);
    EXPECT_TRUE(Near(Screen(0, 767), {255, 0, 0}, 0));
    EXPECT_TRUE(Near(Screen(1023, 0), {255, 0, 0}, 0));
}

TEST_F(RendererTest, PaddedTexturesSmearTheirEdges) {
    struct Case {
        int width, height;
        float u1, v1;
    };
    const Case cases[] = {
        {140, 114, 140.0f / 256, 114.0f / 128}, {256, 242, 1.0f, 242.0f / 256}, {1, 1, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // A gradient, so that a repeated column is told apart from any other.
        auto p = CreatePixmap(c.width, c.height, PIX_RGBA8888);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                p->WritePixel(
                    x, y,
                    static_cast<int32_t>(0xFF000000u | (x & 0xFF) << 16 | (y & 0xFF) << 8 | 0x40));
            }
        }
        auto frame = std::dynamic_pointer_cast<TGLImageFrame>(
            GLDraw2DDriver()->CreateFrameFromPixmap(p, IMG_FILTERED));
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->u0, 0);
        EXPECT_EQ(frame->u1, c.u1);
        EXPECT_EQ(frame->v1, c.v1);

        // Read the texture back in the shared context.
        auto gl = GLGraphicsDriver();
        gl->SwapSharedContext();
        glBindTexture(GL_TEXTURE_2D, frame->name);
        GLint tw = 0, th = 0, minFilter = 0, wrap = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &tw);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &th);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
        std::vector<uint8_t> texels(static_cast<size_t>(tw) * th * 4);
        // Packing alignment 1 for the read, then back to 4, the OpenGL default.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        gl->SwapSharedContext();
        // The texture size follows from the coordinates: 140 / (140 / 256) gives 256.
        EXPECT_EQ(tw, static_cast<int>(std::lround(c.width / c.u1)));
        EXPECT_EQ(th, static_cast<int>(std::lround(c.height / c.v1)));
        EXPECT_EQ(minFilter, GL_LINEAR);
        EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
        auto texel = [&](int x, int y) {
            const uint8_t* t = &texels[(static_cast<size_t>(y) * tw + x) * 4];
            return Rgb{t[0], t[1], t[2]};
        };
        auto same = [](const Rgb& a, const Rgb& b) {
            return a.r == b.r && a.g == b.g && a.b == b.b;
        };
        // The last real column must hold its own gradient value; padding columns and rows must
        // repeat the nearest edge texel, the padded corner repeating (w - 1, h - 1); checks are
        // skipped where a side has no padding.
        const int w = c.width, h = c.height;
        EXPECT_TRUE(same(texel(w - 1, 5 % h), {(w - 1) & 0xFF, 5 % h, 0x40}));
        if (w < tw) {
            EXPECT_TRUE(same(texel(w, 5 % h), texel(w - 1, 5 % h)));
            EXPECT_TRUE(same(texel(w, h - 1), texel(w - 1, h - 1)));
        }
        if (h < th) {
            EXPECT_TRUE(same(texel(3 % w, h), texel(3 % w, h - 1)));
            if (w < tw) {
                EXPECT_TRUE(same(texel(w, h), texel(w - 1, h - 1)));
            }
        }
    }
}

// An image between 1024 and 2048 texels on a side is made of pieces that hold far fewer texels
// than one texture padded to 2048, and drawn turned, scaled and translucent it gives the
// picture of one texture of its exact size: no seam shows and no pixel is drawn twice.
TEST_F(RendererTest, LargeFramesAreSeamlessPieces) {
    struct Case {
        int width, height;
        float rotation, scale;
        size_t pieces;
        int paddedTexels;
    };
    // 1100 x 40 in one texture would be padded to 2048 x 64; the test expects two pieces of at
    // most 1024 a side, holding under 60% of those texels.
    const Case cases[] = {{1100, 40, 12, 0.9f, 2, 2048 * 64},
                          {36, 1030, 80, 0.7f, 2, 64 * 2048},
                          {1090, 1030, 33, 0.6f, 4, 2048 * 2048}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        auto p = CreatePixmap(c.width, c.height, PIX_RGBA8888);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                p->WritePixel(x, y,
                              static_cast<int32_t>(0xFF000000u | ((x * 7) & 0xFF) << 16 |
                                                   ((y * 5) & 0xFF) << 8 | ((x + y) & 0xFF)));
            }
        }
        auto image = LoadImage(p, IMG_FILTERED);
        MidHandleImage(image);
        auto frame = std::dynamic_pointer_cast<TGLImageFrame>(image->Frame(0));
        ASSERT_TRUE(frame);
        ASSERT_EQ(frame->pieces.size(), c.pieces);
        int texels = 0;
        auto gl = GLGraphicsDriver();
        gl->SwapSharedContext();
        for (const auto& piece : frame->pieces) {
            GLint tw = 0, th = 0;
            glBindTexture(GL_TEXTURE_2D, piece.frame->name);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &tw);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &th);
            EXPECT_LE(tw, 1024);
            EXPECT_LE(th, 1024);
            texels += tw * th;
        }
        gl->SwapSharedContext();
        EXPECT_LT(texels, c.paddedTexels * 6 / 10);

        SetClsColor(90, 90, 90);
        Cls();
        SetBlend(BLEND_ALPHA);
        SetAlpha(0.6f);
        SetTransform(c.rotation, c.scale, c.scale);
        DrawImage(image, 512, 384);
        auto t = TDraw2DGraphics::Current();
        // The matrix actually used for the draw is read back so the reference quad below is turned
        // and scaled the same way.
        const float ix = t->tform_ix, iy = t->tform_iy, jx = t->tform_jx, jy = t->tform_jy;
        SetTransform(0, 1, 1);
        SetAlpha(1);
        auto drawn = GrabPixmap(0, 0, 1024, 768);

        // The same image as one texture of its exact size, clamped at its edges, as one quad.
        Cls();
        GrabPixmap(0, 0, 1, 1);  // leaves every earlier draw done
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        // Row length from the pitch, so rows wider than width x 4 bytes are read correctly; reset
        // to 0 after the upload.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, p->pitch / 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, c.width, c.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     p->pixels);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_ALPHA_TEST);
        // Alpha 0.6 x 255 = 153, the drawing alpha the renderer was given.
        glColor4ub(255, 255, 255, static_cast<GLubyte>(0.6f * 255.0f));
        // Corners relative to the mid handle, turned by the same matrix and placed at (512, 384),
        // as DrawImage places them.
        const float x0 = -image->handle_x, y0 = -image->handle_y;
        const float x1 = static_cast<float>(c.width) + x0, y1 = static_cast<float>(c.height) + y0;
        auto vertex = [&](float x, float y, float u, float v) {
            glTexCoord2f(u, v);
            glVertex2f(x * ix + y * iy + 512, x * jx + y * jy + 384);
        };
        glBegin(GL_QUADS);
        vertex(x0, y0, 0, 0);
        vertex(x1, y0, 1, 0);
        vertex(x1, y1, 1, 1);
        vertex(x0, y1, 0, 1);
        glEnd();
        auto whole = GrabPixmap(0, 0, 1024, 768);
        glDeleteTextures(1, &texture);
        // The renderer's view of the OpenGL state is reset after the raw calls above.
        GLDraw2DDriver()->ResetGLContext(TDraw2DGraphics::Current());
        SetClsColor(0, 0, 0);

        // Pixels on the image's outline may go either way: its edges are made of the pieces'
        // edges, each turned with its own rounding.
        const float det = ix * jy - iy * jx, margin = 1.5f / c.scale;
        // Maps a pixel centre back into image coordinates with the inverse matrix and tests
        // whether it lies within the margin of an edge; the margin is 1.5 / scale image units,
        // which is 1.5 screen pixels, about 2.5 units at scale 0.6.
        auto onOutline = [&](int x, int y) {
            const float sx = static_cast<float>(x) + 0.5f - 512;
            const float sy = static_cast<float>(y) + 0.5f - 384;
            const float lx = (jy * sx - iy * sy) / det, ly = (ix * sy - jx * sx) / det;
            auto across = [&](float v, float lo, float hi) {
                return v > lo - margin && v < hi + margin;
            };
            auto at = [&](float v, float edge) { return std::fabs(v - edge) < margin; };
            return (across(ly, y0, y1) && (at(lx, x0) || at(lx, x1))) ||
                   (across(lx, x0, x1) && (at(ly, y0) || at(ly, y1)));
        };
        int differing = 0;
        for (int y = 0; y < 768; ++y) {
            for (int x = 0; x < 1024; ++x) {
                // Pixels off the outline may differ by at most 2 per channel.
                if (!onOutline(x, y) && !Near(At(drawn, x, y), At(whole, x, y), 2)) ++differing;
            }
        }
        EXPECT_EQ(differing, 0);
        // The centre must differ from the grey background, so the image was drawn at all.
        EXPECT_FALSE(Near(At(drawn, 512, 384), {90, 90, 90}, 0));
    }
}

TEST_F(RendererTest, FlagsChooseFilteringAndMipmaps) {
    struct Case {
        int flags;
        GLint mag, min;
        int levels;
    };
    const Case cases[] = {
        {0, GL_NEAREST, GL_NEAREST, 1},
        {IMG_MASKED | IMG_DYNAMIC, GL_NEAREST, GL_NEAREST, 1},
        {IMG_FILTERED, GL_LINEAR, GL_LINEAR, 1},
        {IMG_MIPMAPPED, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST, 5},
        {IMG_FILTERED | IMG_MIPMAPPED, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, 5},
    };
    auto p = Filled(16, 4, 0xFF3060C0u);  // levels 16 x 4, 8 x 2, 4 x 1, 2 x 1, 1 x 1
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        auto frame = std::dynamic_pointer_cast<TGLImageFrame>(
            GLDraw2DDriver()->CreateFrameFromPixmap(p, c.flags));
        ASSERT_TRUE(frame);
        auto gl = GLGraphicsDriver();
        gl->SwapSharedContext();
        glBindTexture(GL_TEXTURE_2D, frame->name);
        GLint mag = 0, min = 0, lastW = 0, lastH = 0, beyond = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
        // Sizes are packed as width x 100 + height: mipmapped textures must end in a 1 x 1 level
        // (101), others have only their 16 x 4 level (1604); the level past the last must report
        // width 0.
        glGetTexLevelParameteriv(GL_TEXTURE_2D, c.levels - 1, GL_TEXTURE_WIDTH, &lastW);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, c.levels - 1, GL_TEXTURE_HEIGHT, &lastH);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, c.levels, GL_TEXTURE_WIDTH, &beyond);
        uint8_t texel[4] = {};
        if (c.levels > 1)
            glGetTexImage(GL_TEXTURE_2D, c.levels - 1, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        gl->SwapSharedContext();
        EXPECT_EQ(mag, c.mag);
        EXPECT_EQ(min, c.min);
        EXPECT_EQ(lastW * 100 + lastH, c.levels > 1 ? 101 : 1604);
        EXPECT_EQ(beyond, 0);
        if (c.levels > 1) {
            // The smallest level is the image shrunk, its colour kept.
            EXPECT_TRUE(Near({texel[0], texel[1], texel[2]}, {0x30, 0x60, 0xC0}, 0));
        }
    }
}

TEST_F(RendererTest, TexturesGoWithTheirFrames) {
    auto image = LoadImage(Filled(4, 4, 0xFFFFFFFFu), 0);
    DrawImage(image, 0, 0);
    auto frame = std::dynamic_pointer_cast<TGLImageFrame>(image->frames[0]);
    ASSERT_TRUE(frame);
    const GLuint name = frame->name;
    EXPECT_TRUE(glIsTexture(name));
    frame = nullptr;
    // Releasing the last references to the frame and image is expected to delete the texture at
    // once.
    image = nullptr;  // draws the waiting quad, then deletes the texture
    EXPECT_FALSE(glIsTexture(name));
    // A new texture may get the same name; drawing with it binds it afresh.
    auto other = LoadImage(Filled(4, 4, 0xFF00FF00u), 0);
    SetBlend(BLEND_SOLID);
    DrawImage(other, 50, 50);
    EXPECT_TRUE(Near(Screen(51, 51), {0, 255, 0}, 0));
}

TEST_F(RendererTest, FilteredEdgesDoNotBleed) {
    // 140 x 114 filtered and scaled 4 fills 560 x 456; its last column and row must keep the exact
    // colour, so the padding past 140 and 114 is not sampled into the edge.
    auto image = LoadImage(Filled(140, 114, 0xFF20C040u), IMG_FILTERED);
    SetBlend(BLEND_SOLID);
    SetScale(4, 4);
    DrawImage(image, 0, 0);
    auto p = GrabPixmap(0, 0, 560, 456);
    EXPECT_TRUE(Near(At(p, 559, 200), {0x20, 0xC0, 0x40}, 0));
    EXPECT_TRUE(Near(At(p, 300, 455), {0x20, 0xC0, 0x40}, 0));
    EXPECT_TRUE(Near(At(p, 559, 455), {0x20, 0xC0, 0x40}, 0));
}

TEST_F(RendererTest, DrawPixmapIgnoresOriginAndMatrixButNotTheScissor) {
    auto p = CreatePixmap(4, 3, PIX_RGB888);
    p->ClearPixels(static_cast<int32_t>(0xFF0000FFu));
    p->WritePixel(0, 0, static_cast<int32_t>(0xFFFF0000u));  // top-left marks the orientation
    SetOrigin(100, 100);
    SetRotation(45);
    SetScale(3, 3);
    SetColor(0, 0, 0);
    SetBlend(BLEND_ALPHA);
    // The pixmap lands unturned, unscaled, untinted and unblended at (10, 20), whatever origin,
    // rotation, scale, colour and blend are set.
    DrawPixmap(p, 10, 20);
    auto g = GrabPixmap(9, 19, 6, 5);
    // The grab starts at (9, 19): (1, 1) is the red top-left pixel, (4, 3) the last pixel at (13,
    // 22), and (5, 3) and (4, 4) lie just outside.
    EXPECT_TRUE(Near(At(g, 0, 0), {0, 0, 0}, 0));
    EXPECT_TRUE(Near(At(g, 1, 1), {255, 0, 0}, 0));
    EXPECT_TRUE(Near(At(g, 2, 1), {0, 0, 255}, 0));
    EXPECT_TRUE(Near(At(g, 4, 3), {0, 0, 255}, 0));
    EXPECT_TRUE(Near(At(g, 5, 3), {0, 0, 0}, 0));
    EXPECT_TRUE(Near(At(g, 4, 4), {0, 0, 0}, 0));
    // Drawing the pixmap leaves the chosen blend in place.
    EXPECT_EQ(GetBlend(), BLEND_ALPHA);

    // A viewport 11 wide leaves only column 10 of the pixmap visible, so (11, 41) stays black.
    SetViewport(0, 0, 11, 768);
    DrawPixmap(p, 10, 40);
    EXPECT_TRUE(Near(Screen(10, 40), {255, 0, 0}, 0));
    EXPECT_TRUE(Near(Screen(11, 41), {0, 0, 0}, 0));
}

// Every pixel lands unchanged, also where a pixmap wider than a texture tile is split.
TEST_F(RendererTest, DrawPixmapCopiesEveryPixelAcrossTiles) {
    // The pixmap starts 60 pixels left of the screen, so screen column sx shows pixmap column sx +
    // 60 and columns 60..1083 are checked.
    const int width = 1100, height = 3, x = -60, y = 30;
    auto p = CreatePixmap(width, height, PIX_RGB888);
    auto colour = [](int px, int py) {
        return Rgb{(px * 7 + py * 31) & 255, (px * 13) & 255, (px / 3 + py * 50) & 255};
    };
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) {
            const Rgb c = colour(px, py);
            p->WritePixel(px, py, static_cast<int32_t>(0xFF000000u | c.r << 16 | c.g << 8 | c.b));
        }
    DrawPixmap(p, x, y);
    auto g = GrabPixmap(0, y, 1024, height);
    int wrong = 0;
    for (int py = 0; py < height; ++py)
        for (int sx = 0; sx < 1024; ++sx)
            if (!Near(At(g, sx, py), colour(sx - x, py), 0)) ++wrong;
    EXPECT_EQ(wrong, 0);
}

// The game's way of cutting sprites: the sheet drawn with DrawPixmap, grabbed into images.
TEST_F(RendererTest, GrabbedSpritesAreMaskedAndDrawBack) {
    // The image made below takes these automatic flags.
    AutoImageFlags(IMG_MASKED | IMG_DYNAMIC);
    auto sheet = CreatePixmap(16, 8, PIX_RGB888);
    sheet->ClearPixels(static_cast<int32_t>(0xFF000000u));
    // Yellow pixels at x 2..5 on row 3 of an otherwise black sheet.
    for (int x = 2; x < 6; ++x) sheet->WritePixel(x, 3, static_cast<int32_t>(0xFFFFFF00u));
    DrawPixmap(sheet, 0, 0);
    auto image = CreateImage(8, 8, 1, -1);
    GrabImage(image, 0, 0, 0);
    AutoImageFlags(3);
    Cls();
    SetBlend(BLEND_SOLID);
    SetColor(0, 0, 128);
    DrawRect(0, 100, 20, 20);
    SetColor(255, 255, 255);
    SetBlend(BLEND_MASK);
    DrawImage(image, 0, 100);
    // (3, 103) is a yellow sheet pixel; (3, 104) was black on the sheet and is masked away, so the
    // blue rectangle shows through.
    EXPECT_TRUE(Near(Screen(3, 103), {255, 255, 0}, 0));
    EXPECT_TRUE(Near(Screen(3, 104), {0, 0, 128}, 0));  // black of the sheet cut away
}

// Draws through the batch must fill exactly the pixels that one OpenGL quad per image fills.
TEST_F(RendererTest, BatchedQuadsMatchImmediateQuads) {
    auto p = CreatePixmap(17, 13, PIX_RGBA8888);
    for (int y = 0; y < 13; ++y) {
        for (int x = 0; x < 17; ++x) {
            p->WritePixel(
                x, y,
                static_cast<int32_t>(((x * 15) << 24) | (x * 13) << 16 | (y * 19) << 8 | 0x80));
        }
    }
    auto image = LoadImage(p, IMG_FILTERED);
    MidHandleImage(image);
    auto frame = std::dynamic_pointer_cast<TGLImageFrame>(image->Frame(0));
    ASSERT_TRUE(frame);
    struct Sprite {
        float x, y, rot, scale, alpha;
        int r, g, b;
    };
    std::vector<Sprite> sprites;
    for (int i = 0; i < 60; ++i) {
        // Sixty sprites on a grid of 10 columns 13.7 apart and rows 17.1 apart, each with its own
        // rotation, scale, alpha from 0.3 to 0.89 and colour, so edges fall at varied sub-pixel
        // positions.
        sprites.push_back({37.3f + 13.7f * static_cast<float>(i % 10),
                           41.9f + 17.1f * static_cast<float>(i / 10), 7.3f * static_cast<float>(i),
                           0.6f + 0.09f * static_cast<float>(i % 7),
                           0.3f + 0.01f * static_cast<float>(i), 255 - i, 128 + i, 3 * i});
    }
    SetBlend(BLEND_ALPHA);
    for (const Sprite& s : sprites) {
        SetTransform(s.rot, s.scale, s.scale);
        SetAlpha(s.alpha);
        SetColor(s.r, s.g, s.b);
        DrawImage(image, s.x, s.y);
    }
    auto batched = GrabPixmap(0, 0, 200, 200);

    Cls();
    GrabPixmap(0, 0, 1, 1);  // leaves every earlier draw done
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, frame->name);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_ALPHA_TEST);
    for (const Sprite& s : sprites) {
        SetTransform(s.rot, s.scale, s.scale);
        auto t = TDraw2DGraphics::Current();
        // The reference draws each sprite as one quad with the frame's texture coordinates,
        // through the same matrix and handle as DrawImage.
        const float x0 = -image->handle_x, y0 = -image->handle_y;
        const float x1 = 17 - image->handle_x, y1 = 13 - image->handle_y;
        auto vertex = [&](float x, float y, float u, float v) {
            glTexCoord2f(u, v);
            glVertex2f(x * t->tform_ix + y * t->tform_iy + s.x,
                       x * t->tform_jx + y * t->tform_jy + s.y);
        };
        // Clamped like the renderer's own alpha; here every sprite's alpha already lies inside
        // 0..1.
        float a = std::min(std::max(s.alpha, 0.0f), 1.0f);
        glColor4ub(static_cast<GLubyte>(s.r), static_cast<GLubyte>(s.g), static_cast<GLubyte>(s.b),
                   static_cast<GLubyte>(a * 255.0f));
        glBegin(GL_QUADS);
        vertex(x0, y0, frame->u0, frame->v0);
        vertex(x1, y0, frame->u1, frame->v0);
        vertex(x1, y1, frame->u1, frame->v1);
        vertex(x0, y1, frame->u0, frame->v1);
        glEnd();
    }
    auto immediate = GrabPixmap(0, 0, 200, 200);
    // The renderer must not trust what it last sent after OpenGL was used behind its back.
    GLDraw2DDriver()->ResetGLContext(TDraw2DGraphics::Current());
    // The two pictures must match exactly, not within a tolerance.
    EXPECT_EQ(DifferingPixels(batched, immediate), 0);
    // Something was drawn at all.
    EXPECT_FALSE(Near(At(batched, 37, 42), {0, 0, 0}, 0));
}

// Alpha blending at full alpha of a texture whose texels are all clear or opaque (or of a flat
// rectangle) draws without blending: over a patterned background, the very picture of plain
// blending, also beside soft textures, lower alphas and light blending.
TEST_F(RendererTest, BlendShortcutsDrawThePictureOfPlainBlending) {
    auto binary = CreatePixmap(19, 15, PIX_RGBA8888);
    auto soft = CreatePixmap(19, 15, PIX_RGBA8888);
    for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 19; ++x) {
            const uint32_t rgb = static_cast<uint32_t>((x * 13) << 16 | (y * 17) << 8 | 90);
            // The binary texture is clear where (x + y) % 3 is 0 and opaque elsewhere; the soft
            // one has alphas (x y) % 5 x 60, from 0 to 240.
            binary->WritePixel(x, y, static_cast<int32_t>(((x + y) % 3 ? 0xFF000000u : 0) | rgb));
            soft->WritePixel(x, y, static_cast<int32_t>(uint32_t((x * y) % 5 * 60) << 24 | rgb));
        }
    }
    auto binaryImage = LoadImage(binary, 0);
    auto softImage = LoadImage(soft, 0);
    struct Draw {
        std::shared_ptr<TImage> image;  // none: a rectangle
        int blend;
        float alpha, x, y, rot, scale;
    };
    const std::vector<Draw> draws = {
        {binaryImage, BLEND_ALPHA, 1.0f, 20, 30, 0, 1},
        {binaryImage, BLEND_ALPHA, 1.0f, 60.3f, 25.7f, 33.0f, 1.7f},
        {binaryImage, BLEND_ALPHA, 0.6f, 100.1f, 40.2f, -71.0f, 1.3f},
        {softImage, BLEND_ALPHA, 1.0f, 30.7f, 80.9f, 12.0f, 2.1f},
        {softImage, BLEND_LIGHT, 0.8f, 90.2f, 90.1f, 57.0f, 1.6f},
        {binaryImage, BLEND_LIGHT, 1.0f, 140.6f, 70.3f, 0, 2},
        {nullptr, BLEND_ALPHA, 1.0f, 130.5f, 130.5f, 21.0f, 1},
        {nullptr, BLEND_ALPHA, 0.0f, 20.0f, 130.0f, 0, 1},
        {softImage, BLEND_ALPHA, 0.0f, 60.0f, 140.0f, 0, 2},
    };
    // A background of every shade, so that a pixel changed where it should not be shows.
    auto paint = [&] {
        // Paints a 20 x 20 grid of 10 x 10 squares coloured (x, y, x y % 256).
        SetBlend(BLEND_SOLID);
        SetAlpha(1);
        for (int y = 0; y < 200; y += 10) {
            for (int x = 0; x < 200; x += 10) {
                SetColor(x, y, (x * y) % 256);
                DrawRect(static_cast<float>(x), static_cast<float>(y), 10, 10);
            }
        }
    };
    paint();
    for (const Draw& d : draws) {
        SetBlend(d.blend);
        SetAlpha(d.alpha);
        SetColor(250, 200, 150);
        SetTransform(d.rot, d.scale, d.scale);
        if (d.image) {
            DrawImage(d.image, d.x, d.y);
        } else {
            DrawRect(d.x, d.y, 23, 17);
        }
    }
    SetTransform(0, 1, 1);
    auto drawn = GrabPixmap(0, 0, 200, 200);

    Cls();
    paint();
    GrabPixmap(0, 0, 1, 1);  // leaves every earlier draw done
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    for (const Draw& d : draws) {
        // The reference always blends plainly: source alpha with one minus source alpha, or with
        // one for light blending.
        glBlendFunc(GL_SRC_ALPHA, d.blend == BLEND_LIGHT ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        std::shared_ptr<TGLImageFrame> frame;
        float w = 23, h = 17;
        if (d.image) {
            frame = std::dynamic_pointer_cast<TGLImageFrame>(d.image->Frame(0));
            ASSERT_TRUE(frame);
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, frame->name);
            w = 19;
            h = 15;
        } else {
            glDisable(GL_TEXTURE_2D);
        }
        SetTransform(d.rot, d.scale, d.scale);
        auto t = TDraw2DGraphics::Current();
        auto vertex = [&](float x, float y, float u, float v) {
            glTexCoord2f(u, v);
            glVertex2f(x * t->tform_ix + y * t->tform_iy + d.x,
                       x * t->tform_jx + y * t->tform_jy + d.y);
        };
        glColor4ub(250, 200, 150, static_cast<GLubyte>(d.alpha * 255.0f));
        // Rectangles draw with texturing off, so their texture coordinates play no part.
        const float u1 = frame ? frame->u1 : 0, v1 = frame ? frame->v1 : 0;
        glBegin(GL_QUADS);
        vertex(0, 0, 0, 0);
        vertex(w, 0, u1, 0);
        vertex(w, h, u1, v1);
        vertex(0, h, 0, v1);
        glEnd();
    }
    SetTransform(0, 1, 1);
    auto plain = GrabPixmap(0, 0, 200, 200);
    GLDraw2DDriver()->ResetGLContext(TDraw2DGraphics::Current());
    EXPECT_EQ(DifferingPixels(drawn, plain), 0);
    // The first sprite is there: an opaque texel tinted, a clear one showing the background.
    EXPECT_TRUE(Near(At(drawn, 21, 30), {13, 0, 53}));
    // Texel (1, 0) of the first sprite is opaque, (13, 0, 90) tinted by (250, 200, 150) gives
    // about (13, 0, 53); texel (0, 0) is clear and shows the background square (20, 30, 600 % 256
    // = 88).
    EXPECT_TRUE(Near(At(drawn, 20, 30), {20, 30, 88}, 0));
}

// Quads regrouped by texture and blend where they do not overlap give the very picture of
// drawing them in order.
TEST_F(RendererTest, ReorderedQuadsDrawTheSamePicture) {
    std::vector<std::shared_ptr<TImage>> images;
    for (int t = 0; t < 4; ++t) {
        // Four textures 24, 32, 40 and 48 wide with varied alphas, filtered and unfiltered by
        // turns.
        auto p = CreatePixmap(24 + 8 * t, 20, PIX_RGBA8888);
        for (int y = 0; y < p->height; ++y) {
            for (int x = 0; x < p->width; ++x) {
                const uint32_t alpha = static_cast<uint32_t>((x * 37 + y * 11 + t * 50) % 256);
                p->WritePixel(
                    x, y,
                    static_cast<int32_t>(alpha << 24 | (60 * t) << 16 | (x * 9) << 8 | (y * 12)));
            }
        }
        images.push_back(LoadImage(p, t % 2 ? IMG_FILTERED : 0));
        MidHandleImage(images.back());
    }
    const int blends[] = {BLEND_ALPHA, BLEND_MASK, BLEND_LIGHT, BLEND_ALPHA, BLEND_SHADE};
    auto scene = [&] {
        // A fixed seed gives both passes of DrawRegrouped the very same 300 draws.
        uint32_t seed = 99;
        auto next = [&] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<int>(seed >> 16);
        };
        SetBlend(BLEND_SOLID);
        SetColor(40, 60, 80);
        DrawRect(0, 0, 320, 320);
        for (int i = 0; i < 300; ++i) {
            SetBlend(blends[next() % 5]);
            SetColor(128 + next() % 128, 128 + next() % 128, 128 + next() % 128);
            SetAlpha(0.2f + static_cast<float>(next() % 80) / 100.0f);
            SetTransform(static_cast<float>(next() % 360), 0.5f + (next() % 10) / 8.0f, 1);
            const float x = static_cast<float>(next() % 300), y = static_cast<float>(next() % 300);
            // Every 23rd draw is a flat rectangle, so rectangles are regrouped among textured
            // quads.
            if (i % 23 == 0) {
                DrawRect(x, y, 15, 9);
            } else {
                DrawImage(images[next() % 4], x, y);
            }
        }
        SetTransform(0, 1, 1);
        SetColor(255, 255, 255);
        SetAlpha(1);
        return GrabPixmap(0, 0, 320, 320);
    };
    const Regrouped regrouped = DrawRegrouped(scene);
    EXPECT_EQ(regrouped.differing, 0);
    // The centre must differ from the background, so the scene was drawn.
    EXPECT_FALSE(Near(At(regrouped.picture, 150, 150), {40, 60, 80}, 0));
}

// Tiles that only touch, with shared edges through pixel centres, are regrouped by texture,
// and the picture is still that of drawing them in order: no pixel on a shared edge is drawn
// by both tiles.
TEST_F(RendererTest, TouchingQuadsRegroupExactly) {
    std::vector<std::shared_ptr<TImage>> images;
    for (int t = 0; t < 4; ++t) {
        auto p = CreatePixmap(8, 8, PIX_RGBA8888);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                // Alphas run 96..223, never clear or opaque, so a pixel drawn by both tiles blends
                // twice and shows.
                const uint32_t alpha = static_cast<uint32_t>(96 + (x * 29 + y * 17 + t * 41) % 128);
                p->WritePixel(x, y,
                              static_cast<int32_t>(alpha << 24 | (50 + 60 * t) << 16 |
                                                   (x * 30) << 8 | (y * 30)));
            }
        }
        images.push_back(LoadImage(p, t % 2 ? IMG_FILTERED : 0));
    }
    auto scene = [&] {
        SetBlend(BLEND_SOLID);
        SetColor(30, 40, 50);
        DrawRect(0, 0, 200, 200);
        SetColor(255, 255, 255);
        SetBlend(BLEND_ALPHA);
        // Tiles 7.5 x 6.5 pixels: every other shared edge runs through pixel centres. A second
        // layer, half a tile off, covers the first.
        SetTransform(0, 0.9375f, 0.8125f);
        for (int layer = 0; layer < 2; ++layer) {
            for (int j = 0; j < 24; ++j) {
                for (int i = 0; i < 20; ++i) {
                    const float x = 0.5f + 7.5f * static_cast<float>(i) + 3.75f * layer;
                    const float y = 0.5f + 6.5f * static_cast<float>(j) + 3.25f * layer;
                    // Each layer alternates its two textures like a checkerboard; the second layer
                    // uses textures 2 and 3.
                    DrawImage(images[2 * layer + (i + j) % 2], x, y);
                }
            }
        }
        SetTransform(0, 1, 1);
        return GrabPixmap(0, 0, 200, 200);
    };
    const Regrouped regrouped = DrawRegrouped(scene);
    EXPECT_EQ(regrouped.differing, 0);
    EXPECT_FALSE(Near(At(regrouped.picture, 20, 20), {30, 40, 50}, 0));
}

// The scaled frame of a window larger than the field is made on the CPU where the GL is a
// software one: its filter must show the picture the GL's own filtered quad shows.
TEST_F(RendererTest, CpuScalerShowsWhatTheFilteredQuadShows) {
    const int srcW = 256, srcH = 192;
    std::vector<uint32_t> src(size_t(srcW) * srcH);
    uint32_t state = 5;
    // A fixed pseudo-random source so both scalers see the same varied picture.
    for (uint32_t& p : src) {
        state = state * 1664525u + 1013904223u;
        p = state ^ (state >> 13);
    }
    // The attribute and matrix stacks and the bound framebuffer are saved here and restored at the
    // end, so the renderer's state is as it was.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    GLint frameBefore = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frameBefore);
    for (GLenum stack : {GL_TEXTURE, GL_PROJECTION, GL_MODELVIEW}) {
        glMatrixMode(stack);
        glPushMatrix();
        // Identity matrices, so no matrix left by the renderer changes the quad.
        glLoadIdentity();
    }
    GLuint textures[2] = {}, frame = 0;
    glGenTextures(2, textures);
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, srcW, srcH, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 src.data());
    glGenFramebuffers(1, &frame);
    glBindFramebuffer(GL_FRAMEBUFFER, frame);
    for (GLenum cap : {GL_BLEND, GL_ALPHA_TEST, GL_SCISSOR_TEST, GL_DEPTH_TEST}) glDisable(cap);
    // Replace mode writes each texel without the current colour tinting it.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    FrameScaler scaler;
    struct Size {
        int width, height;
    };
    // Enlarged by the full-screen factor, by odd factors, and shrunk.
    for (Size d : {Size{360, 270}, Size{331, 263}, Size{517, 389}, Size{199, 151}}) {
        glBindTexture(GL_TEXTURE_2D, textures[1]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, d.width, d.height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     nullptr);
        // Each target size gets its own texture storage, attached to the framebuffer before
        // drawing into it.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[1], 0);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum{GL_FRAMEBUFFER_COMPLETE});
        glViewport(0, 0, d.width, d.height);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, textures[0]);
        testing::DrawViewportQuad();
        std::vector<uint32_t> gl(size_t(d.width) * d.height);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, d.width, d.height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, gl.data());
        std::vector<uint32_t> cpu(gl.size());
        scaler.Scale(src.data(), srcW, srcW, srcH, cpu.data(), d.width, d.width, d.height);
        int worst = 0, worstAt = 0;
        for (size_t i = 0; i < gl.size(); ++i) {
            // Every byte of the packed pixel is compared, alpha included, keeping the largest
            // difference and where it was.
            for (int shift = 0; shift < 32; shift += 8) {
                int diff = std::abs(int((gl[i] >> shift) & 0xFF) - int((cpu[i] >> shift) & 0xFF));
                if (diff > worst) {
                    worst = diff;
                    worstAt = int(i);
                }
            }
        }
        EXPECT_LE(worst, 1) << d.width << "x" << d.height << " at pixel " << worstAt % d.width
                            << ", " << worstAt / d.width;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(frameBefore));
    glDeleteFramebuffers(1, &frame);
    glDeleteTextures(2, textures);
    for (GLenum stack : {GL_TEXTURE, GL_PROJECTION, GL_MODELVIEW}) {
        glMatrixMode(stack);
        glPopMatrix();
    }
    glPopAttrib();
    // None of the raw calls above may leave an OpenGL error behind.
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

// Runs last in the suite: reopening the display makes a new context.
TEST_F(RendererTest, ZImagesSurviveClosingAndReopeningTheDisplay) {
    auto image = LoadImage(Filled(8, 8, 0xFFFFC000u), 0);
    DrawImage(image, 10, 10);
    EXPECT_TRUE(Near(Screen(12, 12), {255, 192, 0}, 0));
    // The image's sequence number from the first display; after reopening, drawing must give the
    // image the new display's GraphicsSeq.
    const int seq = image->seqs[0];
    EndGraphics();
    Open();
    // SetUp is called again to put the default state onto the new display.
    SetUp();
    DrawImage(image, 30, 10);
    EXPECT_NE(image->seqs[0], seq);
    EXPECT_EQ(image->seqs[0], GraphicsSeq());
    EXPECT_TRUE(Near(Screen(32, 12), {255, 192, 0}, 0));
    // The new display was cleared, so the image drawn before closing is gone.
    EXPECT_TRUE(Near(Screen(12, 12), {0, 0, 0}, 0));
}

// Runs after the others: shutting the display layer down ends the renderer's life. A texture
// freed while the renderer lives is deleted; one made in an earlier life is left to the
// process (its context may be gone by the time it is freed); one made after a new display
// opens is deleted again.
TEST_F(RendererTest, ZzTexturesOfAShutDownRendererAreLeftToTheProcess) {
    const auto textureOf = [](const std::shared_ptr<TImage>& image) {
        auto frame = std::dynamic_pointer_cast<TGLImageFrame>(image->Frame(0));
        return frame ? static_cast<GLuint>(frame->name) : 0u;
    };
    auto live = LoadImage(Filled(8, 8, 0xFFFFFFFFu), 0);
    const GLuint liveName = textureOf(live);
    ASSERT_NE(liveName, 0u);
    EXPECT_TRUE(glIsTexture(liveName));
    // Released while the renderer lives, the texture is deleted.
    live = nullptr;
    EXPECT_FALSE(glIsTexture(liveName));

    auto kept = LoadImage(Filled(8, 8, 0xFFFFFFFFu), 0);
    const GLuint keptName = textureOf(kept);
    ASSERT_NE(keptName, 0u);
    // Shutting down ends the renderer's life; the texture of kept, made before, must stay a
    // texture name when kept is released after reopening.
    ShutdownGraphics();
    Open();
    SetUp();
    kept = nullptr;
    EXPECT_TRUE(glIsTexture(keptName));

    auto fresh = LoadImage(Filled(8, 8, 0xFFFFFFFFu), 0);
    const GLuint freshName = textureOf(fresh);
    ASSERT_NE(freshName, 0u);
    // A texture made after reopening is deleted again on release.
    fresh = nullptr;
    EXPECT_FALSE(glIsTexture(freshName));
}

}  // namespace
}  // namespace zestrons::test
