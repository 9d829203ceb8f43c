// Small frames on shared atlas pages (Xvfb, llvmpipe): drawn filtered, turned and scaled they
// give the pixels of a texture of their own, and their space goes back when freed.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/Draw2D.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/Pixmap.h"
#include "graphics/opengl/GLDraw2DDriver.h"
#include "platform/Backend.h"
#include "platform/sdl/SdlBackend.h"

namespace zestrons::test {
namespace {

std::shared_ptr<TPixmap> Filled(int width, int height, uint32_t argb) {
    auto p = CreatePixmap(width, height, PIX_RGBA8888);
    p->ClearPixels(static_cast<int32_t>(argb));
    return p;
}

// Colour and alpha change from texel to texel, and every edge has its own colour, so that a
// texel read from anywhere else shows.
std::shared_ptr<TPixmap> Gradient(int width, int height) {
    auto p = CreatePixmap(width, height, PIX_RGBA8888);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t a = 120u + static_cast<uint32_t>((x * 5 + y * 3) % 136);
            const uint32_t r = x == 0 ? 250u : static_cast<uint32_t>(x * 9);
            const uint32_t g = y == 0 ? 240u : static_cast<uint32_t>(y * 11);
            const uint32_t b = x == width - 1 || y == height - 1 ? 255u : 40u;
            p->WritePixel(x, y, static_cast<int32_t>(a << 24 | r << 16 | g << 8 | b));
        }
    }
    return p;
}

// The pixels whose channels differ by more than `tolerance` between two pictures.
int DifferingPixels(const std::shared_ptr<TPixmap>& a, const std::shared_ptr<TPixmap>& b,
                    int tolerance) {
    int differing = 0;
    for (int y = 0; y < a->height; ++y) {
        for (int x = 0; x < a->width; ++x) {
            const uint8_t* p = a->PixelPtr(x, y);
            const uint8_t* q = b->PixelPtr(x, y);
            for (int k = 0; k < 3; ++k) {
                if (std::abs(p[k] - q[k]) > tolerance) {
                    ++differing;
                    break;
                }
            }
        }
    }
    return differing;
}

// Where two pictures first differ, for the failure message.
std::string FirstDifference(const std::shared_ptr<TPixmap>& a, const std::shared_ptr<TPixmap>& b) {
    for (int y = 0; y < a->height; ++y) {
        for (int x = 0; x < a->width; ++x) {
            const uint8_t* p = a->PixelPtr(x, y);
            const uint8_t* q = b->PixelPtr(x, y);
            if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2]) {
                return "at " + std::to_string(x) + ", " + std::to_string(y) + ": " +
                       std::to_string(p[0]) + " " + std::to_string(p[1]) + " " +
                       std::to_string(p[2]) + " against " + std::to_string(q[0]) + " " +
                       std::to_string(q[1]) + " " + std::to_string(q[2]);
            }
        }
    }
    return "none";
}

class TextureAtlasTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string error;
        auto backend = CreateSdlBackend(&error);
        ASSERT_TRUE(backend) << error;
        SetBackend(std::move(backend));
        SetGraphicsDriver(GLDraw2DDriver(), GFX_BACKBUFFER);
        ASSERT_TRUE(Graphics(1024, 768, 0, 0, 0));
    }

    static void TearDownTestSuite() {
        GLDraw2DDriver()->SetTextureAtlas(false);
        ShutdownGraphics();
    }

    void SetUp() override {
        ASSERT_TRUE(TDraw2DGraphics::Current());
        // Pages left by an earlier test go with its images at the flip.
        Flip(0);
        ASSERT_EQ(GLDraw2DDriver()->AtlasPageCount(), 0);
        SetClsColor(30, 60, 90);
        Cls();
        SetColor(255, 255, 255);
        SetAlpha(1);
        SetTransform(0, 1, 1);
        SetOrigin(0, 0);
        SetHandle(0, 0);
    }

    void TearDown() override { GLDraw2DDriver()->SetTextureAtlas(false); }

    static std::shared_ptr<TGLImageFrame> FrameOf(const std::shared_ptr<TImage>& image) {
        return std::dynamic_pointer_cast<TGLImageFrame>(image->Frame(0));
    }
};

// The frame sits on a page amid opaque magenta neighbours on every side: only its border of
// edge texels keeps them out of filtered and turned drawing.
TEST_F(TextureAtlasTest, AtlasedFramesDrawLikeLoneTextures) {
    struct Case {
        int flags, blend;
        float rotation, scale, alpha;
    };
    const Case cases[] = {
        {IMG_FILTERED, BLEND_ALPHA, 33, 2.7f, 1},
        {IMG_FILTERED, BLEND_ALPHA, -71, 0.63f, 0.8f},
        {IMG_FILTERED, BLEND_SOLID, 0, 9.25f, 1},
        {IMG_FILTERED, BLEND_LIGHT, 190, 4.4f, 0.7f},
        {0, BLEND_MASK, 17, 3.1f, 1},
        {0, BLEND_ALPHA, 0, 1, 1},
        {IMG_MASKED | IMG_DYNAMIC, BLEND_ALPHA, 45, 5.5f, 0.9f},
        // Mipmapped: from the page where only the first level is read, else from a texture
        // of the frame's own.
        {IMG_FILTERED | IMG_MIPMAPPED, BLEND_ALPHA, 0, 1, 1},
        {IMG_FILTERED | IMG_MIPMAPPED, BLEND_ALPHA, 30, 2.5f, 1},
        {IMG_FILTERED | IMG_MIPMAPPED, BLEND_ALPHA, 40, 1.2f, 1},
        {IMG_FILTERED | IMG_MIPMAPPED, BLEND_ALPHA, 25, 0.45f, 0.9f},
        {IMG_MIPMAPPED, BLEND_ALPHA, -60, 0.3f, 1},
    };
    const int w = 23, h = 17;
    auto pixels = Gradient(w, h);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        auto draw = [&](const std::shared_ptr<TImage>& image) {
            Cls();
            SetBlend(c.blend);
            SetAlpha(c.alpha);
            SetTransform(c.rotation, c.scale, c.scale);
            for (int i = 0; i < 4; ++i) {
                DrawImage(image, 180.0f + 230.0f * static_cast<float>(i) + 0.37f * i,
                          200.0f + 0.29f * static_cast<float>(i));
            }
            SetTransform(0, 1, 1);
            SetAlpha(1);
            return GrabPixmap(0, 0, 1024, 400);
        };
        auto lone = LoadImage(pixels, c.flags);
        MidHandleImage(lone);
        auto loneFrame = FrameOf(lone);
        ASSERT_TRUE(loneFrame);
        ASSERT_FALSE(loneFrame->page);
        const auto want = draw(lone);

        GLDraw2DDriver()->SetTextureAtlas(true);
        // A full shelf of neighbours below, one on each side and more above.
        std::vector<std::shared_ptr<TImage>> neighbours;
        auto neighbour = [&] {
            neighbours.push_back(LoadImage(Filled(w, h, 0xFFFF00FFu), c.flags));
            ASSERT_TRUE(FrameOf(neighbours.back())->page);
        };
        for (int i = 0; i < TGLDraw2DDriver::kAtlasPageSize / (w + 2) + 1; ++i) neighbour();
        auto image = LoadImage(pixels, c.flags);
        MidHandleImage(image);
        auto frame = FrameOf(image);
        ASSERT_TRUE(frame);
        ASSERT_TRUE(frame->page);
        for (int i = 0; i < TGLDraw2DDriver::kAtlasPageSize / (w + 2) + 1; ++i) neighbour();
        EXPECT_EQ(frame->slotX, w + 2);
        EXPECT_EQ(frame->slotY, h + 2);
        EXPECT_EQ(FrameOf(neighbours.front())->name, frame->name);
        EXPECT_EQ(FrameOf(neighbours.back())->name, frame->name);
        GLDraw2DDriver()->SetTextureAtlas(false);

        const auto got = draw(image);
        // Unfiltered, the same texels are read. Filtered, the weights come from texture
        // coordinates interpolated at another place and scale of the texture, whose float
        // rounding can move a weight by one step: a pixel may be one level off, no more.
        const int tolerance = (c.flags & IMG_FILTERED) ? 1 : 0;
        EXPECT_EQ(DifferingPixels(want, got, tolerance), 0) << FirstDifference(want, got);
        EXPECT_LT(DifferingPixels(want, got, 0), 20);
        neighbours.clear();
        image = nullptr;
        frame = nullptr;
        Flip(0);
    }
}

// Freed frames give their place back at the next flip, a page left empty is deleted, and an
// image given new pixels (SetPixmap, or written through Lock) shows them from its new place.
TEST_F(TextureAtlasTest, FreedSpaceGoesBackAndNewPixelsShow) {
    GLDraw2DDriver()->SetTextureAtlas(true);
    auto red = LoadImage(Filled(40, 30, 0xFFFF0000u), 0);
    auto green = LoadImage(Filled(40, 30, 0xFF00FF00u), 0);
    auto redFrame = FrameOf(red), greenFrame = FrameOf(green);
    ASSERT_TRUE(redFrame && greenFrame && redFrame->page);
    EXPECT_EQ(redFrame->name, greenFrame->name);
    EXPECT_EQ(GLDraw2DDriver()->AtlasPageCount(), 1);
    const int redX = redFrame->slotX, redY = redFrame->slotY;
    const GLuint page = redFrame->name;
    redFrame = nullptr;

    // New pixels: the old place is kept until the flip, so quads waiting for it still show red.
    SetBlend(BLEND_SOLID);
    DrawImage(red, 10, 10);
    red->SetPixmap(0, Filled(40, 30, 0xFF0000FFu));
    DrawImage(red, 60, 10);
    auto shot = GrabPixmap(0, 0, 120, 50);
    auto rgb = [&](int x, int y) {
        const uint8_t* p = shot->PixelPtr(x, y);
        return (p[0] << 16) | (p[1] << 8) | p[2];
    };
    EXPECT_EQ(rgb(20, 20), 0xFF0000);
    EXPECT_EQ(rgb(70, 20), 0x0000FF);
    EXPECT_NE(FrameOf(red)->slotX, redX);
    Flip(0);

    // Written through Lock: the frame is made again on the next draw, in the place red left.
    auto locked = LockImage(green);
    locked->ClearPixels(static_cast<int32_t>(0xFFFFFF00u));
    UnlockImage(green);
    Cls();
    DrawImage(green, 10, 10);
    shot = GrabPixmap(0, 0, 120, 50);
    EXPECT_EQ(rgb(20, 20), 0xFFFF00);
    EXPECT_EQ(FrameOf(green)->slotX, redX);
    EXPECT_EQ(FrameOf(green)->slotY, redY);

    // All gone: the page is deleted at the flip.
    red = green = nullptr;
    greenFrame = nullptr;
    EXPECT_TRUE(glIsTexture(page));
    Flip(0);
    EXPECT_EQ(GLDraw2DDriver()->AtlasPageCount(), 0);
    EXPECT_FALSE(glIsTexture(page));
}

// Filtered and unfiltered frames take pages of their own; large or mipmapped ones keep a
// texture of their own.
TEST_F(TextureAtlasTest, WhatGoesOnAPage) {
    GLDraw2DDriver()->SetTextureAtlas(true);
    struct Case {
        int width, height, flags;
        bool atlased;
    };
    const Case cases[] = {{16, 16, 0, true},
                          {256, 256, IMG_FILTERED, true},
                          {257, 10, 0, false},
                          {10, 300, IMG_FILTERED, false},
                          {16, 16, IMG_MIPMAPPED, true},
                          {1, 1, IMG_FILTERED, true}};
    std::vector<std::shared_ptr<TImage>> images;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width * 1000 + c.height);
        images.push_back(LoadImage(Filled(c.width, c.height, 0xFF102030u), c.flags));
        auto frame = FrameOf(images.back());
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->page != nullptr, c.atlased);
    }
    EXPECT_EQ(GLDraw2DDriver()->AtlasPageCount(), 2);
    EXPECT_EQ(FrameOf(images[5])->name, FrameOf(images[1])->name);
    EXPECT_NE(FrameOf(images[0])->name, FrameOf(images[1])->name);

    // A mipmapped frame gets a texture of its own, with the smaller levels, once it is drawn
    // shrunk.
    auto mipmapped = FrameOf(images[4]);
    DrawImage(images[4], 10, 10);
    EXPECT_FALSE(mipmapped->mipFrame);
    SetTransform(0, 0.5f, 0.5f);
    DrawImage(images[4], 10, 10);
    SetTransform(0, 1, 1);
    ASSERT_TRUE(mipmapped->mipFrame);
    EXPECT_FALSE(mipmapped->mipFrame->page);
}

// A new display (its context made anew) makes the frames again; they draw as before.
TEST_F(TextureAtlasTest, FramesAreMadeAgainForANewDisplay) {
    GLDraw2DDriver()->SetTextureAtlas(true);
    auto image = LoadImage(Filled(12, 12, 0xFF20A0E0u), 0);
    SetBlend(BLEND_SOLID);
    DrawImage(image, 5, 5);
    Flip(0);
    EndGraphics();
    ASSERT_TRUE(Graphics(1024, 768, 0, 0, 0));
    Cls();
    DrawImage(image, 30, 30);
    auto shot = GrabPixmap(35, 35, 1, 1);
    const uint8_t* p = shot->PixelPtr(0, 0);
    EXPECT_EQ((p[0] << 16) | (p[1] << 8) | p[2], 0x20A0E0);
    image = nullptr;
    Flip(0);
    EXPECT_EQ(GLDraw2DDriver()->AtlasPageCount(), 0);
}

}  // namespace
}  // namespace zestrons::test
