// Images: creation flags, handles, loading cells, masking, lazy frames and grabbing, checked
// headless through the recording driver.
#include "platform/RuntimeError.h"
#include "tests/graphics/RecordingFixture.h"

namespace zestrons::test {
namespace {

using ImageTest = RecordingFixture;

// Opaque black and red in ARGB, cast to the signed 32-bit type the pixel calls take so the 0xFF
// alpha byte survives in a constant.
constexpr int32_t kBlack = static_cast<int32_t>(0xFF000000u);
constexpr int32_t kRed = static_cast<int32_t>(0xFFFF0000u);

// Reads as unsigned so results compare directly with hex ARGB literals such as 0xFFFF0000u.
uint32_t Pixel(const std::shared_ptr<TPixmap>& p, int x, int y) {
    return static_cast<uint32_t>(p->ReadPixel(x, y));
}

TEST_F(ImageTest, CreateImageFlagsAndAutomaticMidHandle) {
    struct Case {
        int autoFlags;
        int flags;
        int expected;
    };
    // Each row holds automatic flags, requested flags and expected flags. A request of -1 takes
    // the automatic flags, and every expected value is the chosen flags with 8 set, e.g. 3 with -1
    // gives 3 | 8 = 11 and 6 gives 6 | 8 = 14.
    const Case cases[] = {{9, -1, 9}, {9, 0, 8}, {3, -1, 11}, {-1, -1, 11}, {0, 6, 14}};
    // Seeds the automatic flags with 3, so the row passing -1 for both still expects 11.
    AutoImageFlags(3);
    for (const Case& c : cases) {
        AutoImageFlags(c.autoFlags);  // -1 keeps what was set before
        auto image = CreateImage(28, 68, 4, c.flags);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->flags, c.expected) << c.autoFlags << " " << c.flags;
    }
    AutoImageFlags(IMG_MASKED | IMG_DYNAMIC);
    SetMaskColor(1, 2, 3);
    // Without AutoMidHandle the handle stays at the origin, and the image copies the mask colour
    // set by SetMaskColor when it is created.
    auto plain = CreateImage(37, 33);
    EXPECT_EQ(plain->handle_x, 0);
    EXPECT_EQ(plain->mask_g, 2);
    AutoMidHandle(1);
    auto mid = CreateImage(37, 33, 2);
    // The mid handle is half the size, kept fractional: 37 / 2 = 18.5 and 33 / 2 = 16.5.
    EXPECT_EQ(mid->handle_x, 18.5f);
    EXPECT_EQ(mid->handle_y, 16.5f);
    EXPECT_EQ(mid->FrameCount(), 2);
    EXPECT_EQ(ImageWidth(mid), 37);
    EXPECT_EQ(ImageHeight(mid), 33);
}

TEST_F(ImageTest, GrabImageFillsOnlyItsFrameAndMasksBlack) {
    AutoImageFlags(IMG_MASKED | IMG_DYNAMIC);
    auto sheet = Solid(64, 32, kBlack, PIX_RGB888);
    sheet->WritePixel(30, 2, kRed);  // inside frame 2's cut at (29, 1)
    // GrabImage copies from the display, so the sheet is drawn at the origin first; the red pixel
    // at (30, 2) lands at (1, 1) in a frame cut from (29, 1).
    DrawPixmap(sheet, 0, 0);
    auto image = CreateImage(28, 20, 4, -1);
    GrabImage(image, 29, 1, 2);
    // Only the grabbed frame gets a pixmap; the others stay empty.
    EXPECT_FALSE(image->pixmaps[0]);
    EXPECT_FALSE(image->pixmaps[1]);
    EXPECT_FALSE(image->pixmaps[3]);
    auto p = image->pixmaps[2];
    ASSERT_TRUE(p);
    EXPECT_EQ(p->width, 28);
    EXPECT_EQ(Pixel(p, 1, 1), 0xFFFF0000u);
    // Black became transparent, coloured by its solid neighbours.
    EXPECT_EQ(Pixel(p, 0, 0), 0x00FF0000u);
    // A black pixel with only black neighbours ends up with no colour at all.
    EXPECT_EQ(Pixel(p, 10, 10), 0x00000000u);
}

TEST_F(ImageTest, SetPixmapMasksOnlyPixmapsWithoutAlpha) {
    struct Case {
        int format;
        int flags;
        uint32_t blackAfter;
    };
    // Masking needs IMG_MASKED and a format without its own alpha: black in RGB888 or I8 turns
    // fully transparent, while RGBA8888 and unflagged images stay opaque.
    const Case cases[] = {
        {PIX_RGB888, IMG_MASKED, 0x00000000u},
        {PIX_I8, IMG_MASKED, 0x00000000u},
        {PIX_RGBA8888, IMG_MASKED, 0xFF000000u},  // own alpha kept, not masked
        {PIX_RGB888, 0, 0xFF000000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        auto image = LoadImage(Solid(2, 2, kBlack, c.format), c.flags);
        ASSERT_TRUE(image);
        EXPECT_EQ(Pixel(image->pixmaps[0], 1, 1), c.blackAfter);
    }
    // The mask colour is not fixed to black: red under a red mask colour loses its alpha, and the
    // image records that colour.
    SetMaskColor(255, 0, 0);
    auto red = LoadImage(Solid(2, 2, kRed, PIX_RGB888), IMG_MASKED);
    EXPECT_EQ(Pixel(red->pixmaps[0], 0, 0) >> 24, 0u);
    EXPECT_EQ(red->mask_r, 255);
}

TEST_F(ImageTest, LoadAnimImageCutsCellsLeftToRightThenDown) {
    // Four 25-pixel columns by two rows make eight cells, numbered across then down; each pixel's
    // low byte is its cell plus one, e.g. (60, 30) is cell 1 * 4 + 2 = 6 and holds 7.
    auto strip = CreatePixmap(100, 50, PIX_RGBA8888);
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 100; ++x) {
            const int cell = (y / 25) * 4 + x / 25;
            strip->WritePixel(x, y, static_cast<int32_t>(0xFF000000u | (cell + 1)));
        }
    }
    // With eight cells, 9 frames from cell 0, 8 frames from cell 1 and a zero cell width are all
    // refused.
    EXPECT_FALSE(LoadAnimImage(strip, 25, 25, 0, 9));
    EXPECT_FALSE(LoadAnimImage(strip, 25, 25, 1, 8));
    EXPECT_FALSE(LoadAnimImage(strip, 0, 25, 0, 1));
    auto image = LoadAnimImage(strip, 25, 25, 2, 5, 0);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->FrameCount(), 5);
    EXPECT_EQ(image->width, 25);
    for (int i = 0; i < 5; ++i) {
        // Starting at cell 2, frame i comes from cell i + 2 and so holds i + 3.
        EXPECT_EQ(Pixel(image->pixmaps[i], 24, 24) & 0xFF, static_cast<uint32_t>(i + 3));
    }
    EXPECT_TRUE(LoadAnimImage(strip, 25, 25, 0, 8));
    EXPECT_FALSE(LoadImage(std::string("no/such/file.png")));
    EXPECT_FALSE(LoadAnimImage(std::string("no/such/file.png"), 1, 1, 0, 1));
}

TEST_F(ImageTest, FramesAreMadeOnceAndRebuiltWhenTheDisplayIsReopened) {
    auto image = LoadImage(Solid(4, 4, kRed), 0);
    // The driver makes a frame on first request, and the frame is cached with the graphics
    // sequence it was made under.
    auto first = image->Frame(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(driver->FramesMade(), 1);
    EXPECT_EQ(image->Frame(0), first);
    EXPECT_EQ(image->seqs[0], GraphicsSeq());
    EXPECT_EQ(driver->FramesMade(), 1);

    // Reopening bumps GraphicsSeq, so the cached frame's seq no longer matches and the next draw
    // makes a new frame.
    EndGraphics();
    ASSERT_TRUE(Graphics(1024, 768, 0, 0, 0));
    DrawImage(image, 0, 0);
    EXPECT_EQ(driver->FramesMade(), 2);
    auto images = RecordsOf(DrawKind::Image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].frame, image->frames[0].get());
    EXPECT_EQ(image->seqs[0], GraphicsSeq());

    // A writing lock drops the frame; a reading one keeps it.
    auto kept = image->Frame(0);
    LockImage(image, 0, 1, 0);
    EXPECT_EQ(image->frames[0], kept);
    LockImage(image, 0, 1, 1);
    EXPECT_FALSE(image->frames[0]);
    // The seq returns to 0, so the next Frame call rebuilds, as the count of three shows.
    EXPECT_EQ(image->seqs[0], 0);
    EXPECT_TRUE(image->Frame(0));
    EXPECT_EQ(driver->FramesMade(), 3);
}

TEST_F(ImageTest, AnImageWithAPixmapSourceLetsThePixmapGoOnceItsFrameIsMade) {
    AutoImageFlags(9);
    int reads = 0;
    auto picture = [&reads] {
        reads++;
        auto p = Solid(4, 4, kBlack, PIX_RGB888);
        p->WritePixel(1, 1, kRed);
        return p;
    };
    // The source is attached after this first load, so reads counts only the calls the image makes
    // from here on.
    auto image = LoadImage(picture(), -1);
    auto masked = image->pixmaps[0];
    image->pixmap_source = picture;
    // Making the frame uses the pixmap already held, so the source is not read, and the pixmap is
    // then dropped.
    ASSERT_TRUE(image->Frame(0));
    EXPECT_FALSE(image->pixmaps[0]);
    EXPECT_EQ(reads, 1);

    // Read again, masked with the image's mask colour: the pixels it had before.
    auto again = LockImage(image, 0, 1, 0);
    // Locking with no pixmap held calls the source again.
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(again->format, masked->format);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel(again, x, y), Pixel(masked, x, y));
    EXPECT_TRUE(image->frames[0]);

    // Rebuilt from the source after the display is reopened, and let go again.
    EndGraphics();
    ASSERT_TRUE(Graphics(1024, 768, 0, 0, 0));
    // Clearing the pixmap makes the rebuilt frame come from the source.
    image->pixmaps[0] = nullptr;
    DrawImage(image, 0, 0);
    EXPECT_EQ(reads, 3);
    EXPECT_FALSE(image->pixmaps[0]);
    EXPECT_EQ(RecordsOf(DrawKind::Image).size(), 1u);

    // A writing lock keeps the image's own pixmap from then on, and so does SetPixmap.
    auto written = LockImage(image, 0, 1, 1);
    ASSERT_TRUE(image->Frame(0));
    EXPECT_EQ(image->pixmaps[0], written);
    image->pixmap_source = picture;
    image->SetPixmap(0, Solid(4, 4, kRed));
    ASSERT_TRUE(image->Frame(0));
    EXPECT_TRUE(image->pixmaps[0]);
    // The pixmap given to SetPixmap made the frame and stayed, so the count stays at four even
    // with the source attached again.
    EXPECT_EQ(reads, 4);
}

TEST_F(ImageTest, LockMakesAMissingPixmapAndBadIndicesAreRefused) {
    auto image = CreateImage(5, 3, 2, 0);
    // Locking frame 1, which has no pixmap yet, makes a zeroed RGBA8888 pixmap of the image's size
    // and stores it in the image.
    auto p = LockImage(image, 1);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->format, PIX_RGBA8888);
    EXPECT_EQ(p->width, 5);
    EXPECT_EQ(image->pixmaps[1], p);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(ReadPixel(p, x, y), 0) << x << "," << y;
    // With two frames, indices 2 and -1 throw here, while Frame and DrawImage only return or draw
    // nothing for a bad index.
    EXPECT_THROW(image->Lock(2, 1, 0), RuntimeError);
    EXPECT_THROW(image->SetPixmap(-1, p), RuntimeError);
    EXPECT_FALSE(image->Frame(2));
    DrawImage(image, 0, 0, 7);
    EXPECT_TRUE(RecordsOf(DrawKind::Image).empty());
    // These calls accept a null image without throwing.
    EXPECT_FALSE(LockImage(nullptr));
    GrabImage(nullptr, 0, 0);
    MidHandleImage(nullptr);
}

TEST_F(ImageTest, ImagesLoadWithoutAnyDisplay) {
    // With no display open, the pixmap still loads, but no frame can be made and the seq stays 0.
    EndGraphics();
    auto image = LoadImage(Solid(3, 3, kRed), -1);
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->Frame(0));  // nothing to make frames with
    EXPECT_EQ(image->seqs[0], 0);
}

}  // namespace
}  // namespace zestrons::test
