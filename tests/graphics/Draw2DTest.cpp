// The drawing state and the driver calls the drawing functions make, checked headless through
// the recording driver.
#include <cmath>

#include "graphics/Collision.h"
#include "graphics/ImageFont.h"
#include "tests/graphics/RecordingFixture.h"

namespace zestrons::test {
namespace {

using Draw2DTest = RecordingFixture;

// The fixture has already made a 1024 x 768 graphics current, and this checks what that left
// behind. The colour is packed as 255255255 so one comparison covers all three channels; the
// others are a black clear colour, alpha 1, mask blend in both the state and the driver, a
// viewport of the whole graphics, and a selected font.
TEST_F(Draw2DTest, DefaultsAfterGraphicsAndBothBuffersClearedOnce) {
    int r, g, b;
    GetColor(r, g, b);
    EXPECT_EQ(r * 1000000 + g * 1000 + b, 255255255);
    GetClsColor(r, g, b);
    EXPECT_EQ(r + g + b, 0);
    EXPECT_EQ(GetAlpha(), 1.0f);
    EXPECT_EQ(GetBlend(), BLEND_MASK);
    EXPECT_EQ(driver->Blend(), BLEND_MASK);
    int vx, vy, vw, vh;
    GetViewport(vx, vy, vw, vh);
    EXPECT_EQ(vx, 0);
    EXPECT_EQ(vy, 0);
    EXPECT_EQ(vw, 1024);
    EXPECT_EQ(vh, 768);
    EXPECT_TRUE(GetImageFont());

    // The first MakeCurrent cleared and flipped twice; making it current again does not.
    auto t = TDraw2DGraphics::Current();
    ASSERT_TRUE(t);
    // `_setup` counts completed first-time setups, so 1 means the fixture's MakeCurrent ran the
    // double clear exactly once.
    EXPECT_EQ(t->_setup, 1);
    driver->SetGraphics(t);
    EXPECT_EQ(driver->Count(DrawKind::Cls), 0);
    EXPECT_EQ(driver->Count(DrawKind::Flip), 0);
}

// driver->Clear() drops the records made so far, so the counts of 2 come only from this first
// SetGraphics of a new 640 x 480 graphics. The width and viewport then follow the new size.
TEST_F(Draw2DTest, FirstMakeCurrentClearsBothBuffers) {
    auto other = driver->CreateGraphics(640, 480, 0, 0, 0);
    ASSERT_TRUE(other);
    driver->Clear();
    SetGraphics(other);
    EXPECT_EQ(driver->Count(DrawKind::Cls), 2);
    EXPECT_EQ(driver->Count(DrawKind::Flip), 2);
    EXPECT_EQ(GraphicsWidth(), 640);
    int vx, vy, vw, vh;
    GetViewport(vx, vy, vw, vh);
    EXPECT_EQ(vw, 640);
    EXPECT_EQ(vh, 480);
}

// The state set through the drawing functions is kept in the graphics. The driver's blend and
// alpha are overwritten directly, and re-selecting the same graphics must send the kept values
// again.
TEST_F(Draw2DTest, StateSurvivesAndIsResentWhenMadeCurrentAgain) {
    SetColor(10, 20, 30);
    SetAlpha(0.25f);
    SetBlend(BLEND_ALPHA);
    SetRotation(30);
    auto t = TDraw2DGraphics::Current();
    driver->SetBlend(0);
    driver->SetAlpha(1);
    driver->SetGraphics(t);
    EXPECT_EQ(driver->Blend(), BLEND_ALPHA);
    EXPECT_EQ(driver->Alpha(), 0.25f);
    DrawRect(0, 0, 1, 1);
    auto rects = RecordsOf(DrawKind::Rect);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].red, 10);
    // jx is the sine of the 30 degree rotation, 0.5, so the rotation matrix survived as well as
    // the colour.
    EXPECT_NEAR(rects[0].jx, 0.5f, 1e-6);
}

TEST_F(Draw2DTest, HandleIsStoredNegatedAndMovesRectangles) {
    SetHandle(10, 20);
    float hx, hy;
    GetHandle(hx, hy);
    EXPECT_EQ(hx, 10);
    EXPECT_EQ(hy, 20);
    // The handle is kept as an offset to add, so SetHandle(10, 20) stores (-10, -20) and GetHandle
    // negates it back.
    EXPECT_EQ(TDraw2DGraphics::Current()->handle_x, -10);
    EXPECT_EQ(TDraw2DGraphics::Current()->handle_y, -20);

    DrawRect(100, 100, 50, 50);
    auto rects = RecordsOf(DrawKind::Rect);
    ASSERT_EQ(rects.size(), 1u);
    float x0, y0, x1, y1;
    // Map applies the record's matrix and translation. The rectangle at (100, 100) of size 50 is
    // shifted by the handle to run from (90, 80) to (140, 130).
    rects[0].Map(rects[0].x0, rects[0].y0, x0, y0);
    rects[0].Map(rects[0].x1, rects[0].y1, x1, y1);
    EXPECT_FLOAT_EQ(x0, 90);
    EXPECT_FLOAT_EQ(y0, 80);
    EXPECT_FLOAT_EQ(x1, 140);
    EXPECT_FLOAT_EQ(y1, 130);
}

TEST_F(Draw2DTest, MatrixFollowsRotationAndScaleAndReachesCollision) {
    struct Case {
        float rot, sx, sy;
        float ix, iy, jx, jy;
    };
    // Each row follows ix = cos·sx, iy = -sin·sy, jx = sin·sx, jy = cos·sy; for 180 degrees with
    // scale (2, 3) that gives (-2, 0, 0, -3).
    const Case cases[] = {
        {0, 1, 1, 1, 0, 0, 1},
        {90, 1, 1, 0, -1, 1, 0},  // (1, 0) goes to (0, 1): clockwise on screen
        {180, 2, 3, -2, 0, 0, -3},
        {-90, 1, 0.5f, 0, 0.5f, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rot);
        SetTransform(c.rot, c.sx, c.sy);
        auto t = TDraw2DGraphics::Current();
        EXPECT_NEAR(t->tform_ix, c.ix, 1e-6);
        EXPECT_NEAR(t->tform_iy, c.iy, 1e-6);
        EXPECT_NEAR(t->tform_jx, c.jx, 1e-6);
        EXPECT_NEAR(t->tform_jy, c.jy, 1e-6);
        float cix, ciy, cjx, cjy;
        // The collision transform must be the very same four numbers the drawing matrix holds,
        // compared exactly.
        GetCollisionTransform(cix, ciy, cjx, cjy);
        EXPECT_EQ(cix, t->tform_ix);
        EXPECT_EQ(ciy, t->tform_iy);
        EXPECT_EQ(cjx, t->tform_jx);
        EXPECT_EQ(cjy, t->tform_jy);
    }
    // Rotation and scale set separately read back unchanged.
    SetRotation(45);
    SetScale(2, 4);
    EXPECT_EQ(GetRotation(), 45);
    float sx, sy;
    GetScale(sx, sy);
    EXPECT_EQ(sx, 2);
    EXPECT_EQ(sy, 4);
}

TEST_F(Draw2DTest, ImageUsesItsOwnHandleAndTheOriginWithoutRotatingIt) {
    // The 20 x 10 image, once mid-handled, spans (-10, -5) to (10, 5) around the drawing point.
    auto image = LoadImage(Solid(20, 10, static_cast<int32_t>(0xFFFF0000)), 0);
    ASSERT_TRUE(image);
    MidHandleImage(image);
    SetHandle(100, 100);  // not used by DrawImage
    SetOrigin(512, 384);
    SetRotation(90);
    DrawImage(image, 10, 20);
    auto images = RecordsOf(DrawKind::Image);
    ASSERT_EQ(images.size(), 1u);
    const TDrawRecord& r = images[0];
    EXPECT_EQ(r.frame, image->frames[0].get());
    EXPECT_EQ(r.x0, -10);
    EXPECT_EQ(r.y0, -5);
    EXPECT_EQ(r.x1, 10);
    EXPECT_EQ(r.y1, 5);
    // The translation is the origin plus the drawing point, not turned: 512 + 10 = 522 and 384 +
    // 20 = 404.
    EXPECT_EQ(r.tx, 522);
    EXPECT_EQ(r.ty, 404);
    // Mid-handled: the corners are symmetric about the drawing point whatever the rotation.
    float ax, ay, bx, by;
    // At 90 degrees, Map gives x = 522 + 0·(-10) + (-1)·(-5) = 527 for the corner (-10, -5).
    r.Map(r.x0, r.y0, ax, ay);
    r.Map(r.x1, r.y1, bx, by);
    EXPECT_NEAR((ax + bx) / 2, 522, 1e-4);
    EXPECT_NEAR((ay + by) / 2, 404, 1e-4);
    EXPECT_NEAR(ax, 527, 1e-4);  // top-left corner turned a quarter clockwise: now top-right

    // The image's mid handle (10, 5) still applies when stretched to 40 x 30, so the far corner is
    // (40 - 10, 30 - 5) = (30, 25).
    DrawImageRect(image, 0, 0, 40, 30);
    images = RecordsOf(DrawKind::Image);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[1].x1, 30);
    EXPECT_EQ(images[1].y1, 25);
}

TEST_F(Draw2DTest, LineAndItsLastPixel) {
    SetOrigin(1, 2);
    SetRotation(90);
    // With last-pixel flag 0 only the line is recorded, starting at origin plus start point (11,
    // 12) and ending at the offset (10, 0).
    DrawLine(10, 10, 20, 10, 0);
    EXPECT_EQ(RecordsOf(DrawKind::Line).size(), 1u);
    EXPECT_TRUE(RecordsOf(DrawKind::Plot).empty());

    // Flag 1 adds a Plot at the line's end point, placed through the rotation.
    DrawLine(10, 10, 20, 10, 1);
    auto plots = RecordsOf(DrawKind::Plot);
    ASSERT_EQ(plots.size(), 1u);
    // End point (10, 0) from the start, turned a quarter clockwise: (0, 10).
    EXPECT_NEAR(plots[0].x0, 11, 1e-4);
    EXPECT_NEAR(plots[0].y0, 22, 1e-4);
    auto lines = RecordsOf(DrawKind::Line);
    EXPECT_EQ(lines[1].x1, 10);
    EXPECT_EQ(lines[1].tx, 11);
    EXPECT_EQ(lines[1].ty, 12);
}

TEST_F(Draw2DTest, ShapesPassHandleAndOrigin) {
    // Plot uses only the origin: (1, 2) becomes (101, 202). Ovals and polygons subtract the handle
    // (3, 4) from their local corners, so the oval spans -3 to 30 - 3 = 27 and up to 40 - 4 = 36.
    // Their translations are the origin plus the position, 100 + 10 = 110.
    SetHandle(3, 4);
    SetOrigin(100, 200);
    Plot(1, 2);
    DrawOval(10, 20, 30, 40);
    DrawPoly({0, 0, 10, 0, 5, 5});
    auto plots = RecordsOf(DrawKind::Plot);
    ASSERT_EQ(plots.size(), 1u);
    EXPECT_EQ(plots[0].x0, 101);
    EXPECT_EQ(plots[0].y0, 202);
    auto ovals = RecordsOf(DrawKind::Oval);
    ASSERT_EQ(ovals.size(), 1u);
    EXPECT_EQ(ovals[0].x0, -3);
    EXPECT_EQ(ovals[0].x1, 27);
    EXPECT_EQ(ovals[0].y1, 36);
    EXPECT_EQ(ovals[0].tx, 110);
    auto polys = RecordsOf(DrawKind::Poly);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0].x0, -3);
    EXPECT_EQ(polys[0].ty, 200);
}

// Tile positions along one axis for TileImage with image size 10 and a viewport of 0..35.
TEST_F(Draw2DTest, TileImageCoversTheViewportAlignedWithThePosition) {
    auto image = LoadImage(Solid(10, 10, static_cast<int32_t>(0xFF00FF00)), 0);
    struct Case {
        float x;
        float firstColumn;  // including the fractional offset
        int columns;
    };
    // The first column is x wrapped into (-10, 0], such as 3 becoming -7 or -19 becoming -9. The
    // column count is enough to pass 35, so -7 needs 5 columns (-7 .. 33) while -3 needs 4.
    const Case cases[] = {
        {0, 0, 4},        {3, -7, 5},  {10, 0, 4},  {-10, 0, 4},  {-3, -3, 4},
        {2.5f, -7.5f, 5}, {47, -3, 4}, {-20, 0, 4}, {-19, -9, 5},  // a whole number of tiles left
                                                                   // of the first column: no gap at
                                                                   // x = 0
    };
    SetViewport(0, 0, 35, 10);
    // The 30 degree rotation is set only to show that tiles ignore it and that it applies again to
    // the rectangle drawn after the loop.
    SetRotation(30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        driver->Clear();
        TileImage(image, c.x, 0);
        auto tiles = RecordsOf(DrawKind::Image);
        ASSERT_EQ(static_cast<int>(tiles.size()), c.columns);
        EXPECT_FLOAT_EQ(tiles[0].tx, c.firstColumn);
        EXPECT_FLOAT_EQ(tiles.back().tx, c.firstColumn + 10.0f * (c.columns - 1));
        // Tiles are drawn unturned; afterwards the rotation is in force again.
        EXPECT_EQ(tiles[0].ix, 1);
        EXPECT_EQ(tiles[0].iy, 0);
        EXPECT_GT(driver->Records().size(), tiles.size() - 1);
        // The whole viewport is covered: first tile starts at or before its left edge.
        EXPECT_LE(tiles[0].tx, 0);
        EXPECT_GT(tiles[0].tx, -10);
    }
    DrawRect(0, 0, 1, 1);
    EXPECT_NEAR(RecordsOf(DrawKind::Rect)[0].jx, 0.5f, 1e-6);
}

TEST_F(Draw2DTest, TileImageRowsFollowTheViewport) {
    auto image = LoadImage(Solid(8, 6, static_cast<int32_t>(0xFF00FF00)), 0);
    SetImageHandle(image, 2, 1);
    SetViewport(100, 50, 16, 13);
    // Tiles are aligned to the position minus the image handle (2, 1) and start at or before the
    // viewport corner (100, 50). That gives 3 columns for width 16 and 3 rows for height 13.
    TileImage(image, 0, 0);
    auto tiles = RecordsOf(DrawKind::Image);
    // Columns 94, 102, 110 (x = -2 mod 8) and rows 47, 53, 59 (y = -1 mod 6).
    ASSERT_EQ(tiles.size(), 9u);
    EXPECT_EQ(tiles[0].tx, 94);
    EXPECT_EQ(tiles[0].ty, 47);
    EXPECT_EQ(tiles[8].tx, 110);
    EXPECT_EQ(tiles[8].ty, 59);
}

TEST_F(Draw2DTest, TextIsDrawnGlyphByGlyphAlongTheMatrix) {
    // The built-in font is 16 high with an 8 pixel advance, so "abc" is 24 wide and the second
    // glyph of "AB" starts at 108. Each DrawText call is also recorded once as a whole string.
    EXPECT_EQ(TextHeight(), 16);
    EXPECT_EQ(TextWidth("abc"), 24);
    DrawText("AB", 100, 50);
    auto glyphs = RecordsOf(DrawKind::Image);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].tx, 100);
    EXPECT_EQ(glyphs[1].tx, 108);
    EXPECT_EQ(glyphs[1].ty, 50);
    ASSERT_EQ(driver->Texts().size(), 1u);
    EXPECT_EQ(driver->Texts()[0], "AB");

    driver->Clear();
    SetRotation(90);
    SetHandle(0, 4);
    DrawText("AB", 100, 50);
    glyphs = RecordsOf(DrawKind::Image);
    ASSERT_EQ(glyphs.size(), 2u);
    // Handle (0, -4) turned a quarter clockwise moves the start by (4, 0); the pen goes down.
    EXPECT_NEAR(glyphs[0].tx, 104, 1e-4);
    EXPECT_NEAR(glyphs[0].ty, 50, 1e-4);
    EXPECT_NEAR(glyphs[1].tx, 104, 1e-4);
    EXPECT_NEAR(glyphs[1].ty, 58, 1e-4);
}

TEST_F(Draw2DTest, NullsAndNoContextDrawNothing) {
    // Null images and pixmaps are ignored before any driver call, and a null font falls back to
    // the built-in one.
    DrawImage(nullptr, 0, 0);
    DrawImageRect(nullptr, 0, 0, 1, 1);
    TileImage(nullptr);
    DrawPixmap(nullptr, 0, 0);
    SetImageFont(nullptr);  // selects the built-in font
    EXPECT_TRUE(GetImageFont());
    EXPECT_TRUE(driver->Records().empty());

    auto image = LoadImage(Solid(4, 4, static_cast<int32_t>(0xFFFFFFFF)), 0);
    // After EndGraphics there is no current graphics. Every drawing, clearing and grabbing call
    // then records nothing, GrabPixmap returns null and TextWidth returns 0.
    EndGraphics();
    EXPECT_FALSE(TDraw2DGraphics::Current());
    driver->Clear();
    SetColor(1, 2, 3);
    Cls();
    Plot(0, 0);
    DrawRect(0, 0, 1, 1);
    DrawLine(0, 0, 1, 1);
    DrawOval(0, 0, 1, 1);
    DrawPoly({0, 0, 1, 0, 1, 1});
    DrawImage(image, 0, 0);
    TileImage(image);
    DrawText("x", 0, 0);
    DrawPixmap(Solid(2, 2, 0), 0, 0);
    GrabImage(image, 0, 0);
    EXPECT_FALSE(GrabPixmap(0, 0, 1, 1));
    EXPECT_EQ(TextWidth("abc"), 0);
    EXPECT_TRUE(driver->Records().empty());
    int r, g, b;
    GetColor(r, g, b);
    // GetColor still reports 255, so SetColor(1, 2, 3) made without a current graphics left no
    // colour behind.
    EXPECT_EQ(r, 255);
}

TEST_F(Draw2DTest, DrawPixmapIgnoresOriginHandleAndMatrix) {
    SetOrigin(100, 100);
    SetHandle(5, 5);
    SetRotation(45);
    auto p = Solid(3, 2, static_cast<int32_t>(0xFF102030));
    // DrawPixmap writes pixels straight to (10, 20) despite the origin, handle and rotation set
    // above.
    DrawPixmap(p, 10, 20);
    // The grab starts one pixel up and left, so the 3 x 2 pixmap fills local (1, 1) to (3, 2) and
    // the cleared black border surrounds it.
    auto grabbed = GrabPixmap(9, 19, 5, 4);
    ASSERT_TRUE(grabbed);
    EXPECT_EQ(static_cast<uint32_t>(grabbed->ReadPixel(0, 0)), 0xFF000000u);
    EXPECT_EQ(static_cast<uint32_t>(grabbed->ReadPixel(1, 1)), 0xFF102030u);
    EXPECT_EQ(static_cast<uint32_t>(grabbed->ReadPixel(3, 2)), 0xFF102030u);
    EXPECT_EQ(static_cast<uint32_t>(grabbed->ReadPixel(4, 2)), 0xFF000000u);
    EXPECT_EQ(static_cast<uint32_t>(grabbed->ReadPixel(3, 3)), 0xFF000000u);
}

}  // namespace
}  // namespace zestrons::test
