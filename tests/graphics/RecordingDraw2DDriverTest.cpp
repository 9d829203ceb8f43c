// The recording driver itself: per-frame records, counting, the pasted screen and the state it
// records with each call.
#include "tests/graphics/RecordingFixture.h"

namespace zestrons::test {
namespace {

using RecordingDriverTest = RecordingFixture;

// After the flip the frame's records and texts sit in LastFrame and LastFrameTexts and the live
// lists are empty; record [2] having tx 2 shows the rectangles come first, in call order.
TEST_F(RecordingDriverTest, FlipMovesTheFrameAsideAndReusesTheBuffers) {
    for (int i = 0; i < 3; ++i) DrawRect(static_cast<float>(i), 0, 1, 1);
    DrawText("hi", 0, 0);
    Flip(0);
    ASSERT_EQ(driver->LastFrame().size(), 4u + 2u);
    EXPECT_EQ(driver->LastFrame()[2].tx, 2);
    ASSERT_EQ(driver->LastFrameTexts().size(), 1u);
    EXPECT_EQ(driver->LastFrameTexts()[0], "hi");
    EXPECT_TRUE(driver->Records().empty());
    EXPECT_TRUE(driver->Texts().empty());

    DrawRect(7, 0, 1, 1);
    Flip(0);
    ASSERT_EQ(driver->LastFrame().size(), 1u);
    // The storage of this one-record frame is remembered; two more one-record frames later
    // LastFrame points at it again, so the driver swaps between two buffers instead of allocating
    // a new one each frame.
    const TDrawRecord* storage = driver->LastFrame().data();
    // Two more frames of the same size land in the same two buffers.
    DrawRect(8, 0, 1, 1);
    Flip(0);
    DrawRect(9, 0, 1, 1);
    Flip(0);
    EXPECT_EQ(driver->LastFrame().data(), storage);
    EXPECT_EQ(driver->LastFrame()[0].tx, 9);
    // Counts are not reset by Flip: 3 + 1 + 1 + 1 rectangles and four flips since the fixture's
    // Clear.
    EXPECT_EQ(driver->Count(DrawKind::Rect), 6);
    EXPECT_EQ(driver->Count(DrawKind::Flip), 4);
}

TEST_F(RecordingDriverTest, CountsWithoutKeepingRecords) {
    // With records off the driver still counts each call but stores nothing in Records or Texts.
    driver->SetKeepRecords(false);
    auto image = LoadImage(Solid(2, 2, static_cast<int32_t>(0xFFFFFFFF)), 0);
    for (int i = 0; i < 100; ++i) DrawImage(image, 0, 0);
    DrawText("abc", 0, 0);
    EXPECT_TRUE(driver->Records().empty());
    EXPECT_TRUE(driver->Texts().empty());
    // 100 DrawImage calls plus 3 more from DrawText("abc"), one per letter, give 103: text is
    // drawn as one image per glyph.
    EXPECT_EQ(driver->Count(DrawKind::Image), 103);
    EXPECT_EQ(driver->Count(DrawKind::Text), 1);
    // Clear resets the counts as well.
    driver->Clear();
    EXPECT_EQ(driver->Count(DrawKind::Image), 0);
}

TEST_F(RecordingDriverTest, RecordsCarryTheStateOfTheirCall) {
    auto image = LoadImage(Solid(2, 2, static_cast<int32_t>(0xFFFFFFFF)), 0);
    // The colour is recorded as given, even outside 0..255, and with it the current alpha, blend
    // and scale.
    SetColor(300, -5, 7);
    SetAlpha(0.5f);
    SetBlend(BLEND_LIGHT);
    // With no rotation, scale (2, 3) appears in the record as the matrix diagonal: ix 2 and jy 3.
    SetScale(2, 3);
    DrawImage(image, 1, 2);
    // Each record keeps the blend of its own call, so changing the blend afterwards leaves r[0] as
    // BLEND_LIGHT.
    SetBlend(BLEND_SOLID);
    DrawImage(image, 1, 2);
    const auto& r = driver->Records();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].kind, DrawKind::Image);
    EXPECT_EQ(r[0].blend, BLEND_LIGHT);
    EXPECT_EQ(r[0].red, 300);  // as given; renderers clamp
    EXPECT_EQ(r[0].green, -5);
    EXPECT_EQ(r[0].alpha, 0.5f);
    EXPECT_EQ(r[0].ix, 2);
    EXPECT_EQ(r[0].jy, 3);
    EXPECT_EQ(r[1].blend, BLEND_SOLID);
}

TEST_F(RecordingDriverTest, ClsAndPastesKeepToTheViewport) {
    SetClsColor(10, 20, 30);
    SetViewport(100, 100, 10, 10);
    // Cls fills only the 10 x 10 viewport at (100, 100) with (10, 20, 30), read back as
    // 0xFF0A141E; (99, 99) stays black.
    Cls();
    // The 50 x 50 pixmap at (105, 95) is clipped to the viewport: columns 105..109 and rows
    // 100..109 only, so (110, 100) stays black.
    DrawPixmap(Solid(50, 50, static_cast<int32_t>(0x80FFFFFF)), 105, 95);
    auto screen = driver->Screen();
    ASSERT_TRUE(screen);
    EXPECT_EQ(static_cast<uint32_t>(screen->ReadPixel(99, 99)), 0xFF000000u);
    EXPECT_EQ(static_cast<uint32_t>(screen->ReadPixel(100, 100)), 0xFF0A141Eu);
    EXPECT_EQ(static_cast<uint32_t>(screen->ReadPixel(104, 109)), 0xFF0A141Eu);
    // The pasted pixels read back opaque, as from a display without alpha.
    EXPECT_EQ(static_cast<uint32_t>(screen->ReadPixel(105, 100)), 0xFFFFFFFFu);
    EXPECT_EQ(static_cast<uint32_t>(screen->ReadPixel(109, 109)), 0xFFFFFFFFu);
    EXPECT_EQ(static_cast<uint32_t>(screen->ReadPixel(110, 100)), 0xFF000000u);

    // A grab reaching past the 1024 x 768 display keeps the asked 8 x 16 size; its pixels outside
    // the display read opaque black.
    auto outside = GrabPixmap(1020, 760, 8, 16);
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->width, 8);
    EXPECT_EQ(outside->height, 16);
    EXPECT_EQ(static_cast<uint32_t>(outside->ReadPixel(7, 15)), 0xFF000000u);
    // A negative width gives an empty pixmap, not a null one.
    auto empty = GrabPixmap(0, 0, -3, 0);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->width, 0);
}

TEST_F(RecordingDriverTest, ImagesKeepTheirPixmapInTheFrame) {
    auto p = Solid(3, 3, static_cast<int32_t>(0xFF00FF00));
    // On this driver the image frame holds the very pixmap passed in, not a copy, with the flags
    // given.
    auto image = LoadImage(p, 0);
    auto frame = std::dynamic_pointer_cast<TRecordingImageFrame>(image->Frame(0));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->pixmap, p);
    EXPECT_EQ(frame->flags, 0);
    EXPECT_EQ(driver->ToString(), "Recording");
    // Both calls fail on the recording driver with these arguments.
    EXPECT_FALSE(driver->AttachGraphics(0, 0));
    EXPECT_FALSE(driver->CreateGraphics(0, 768, 0, 0, 0));
}

}  // namespace
}  // namespace zestrons::test
