/*
 * Tests font loading, glyph caching, text width and glyph placement. A fake loader, registered
 * once, serves a fixed three-glyph font through LoadImageFont, so width truncation, caching and
 * draw placement are checked without any font file. The built-in bitmap font is checked by its
 * bitmap layout and by the images it produces. FreeType is exercised with a one-size BDF written
 * to a temp file and, when installed, DejaVu loaded both from disk and from an embedded copy. The
 * drawing test runs under the recording fixture and compares glyph records with pen positions
 * computed through the matrix.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "graphics/DefaultFont.h"
#include "graphics/FreeTypeFont.h"
#include "graphics/Image.h"
#include "graphics/ImageFont.h"
#include "graphics/Pixmap.h"
#include "platform/EmbeddedFiles.h"
#include "tests/graphics/RecordingFixture.h"

namespace zestrons {
namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The TrueType test skips itself when this system font cannot be opened.
bool HaveDejaVu() {
    std::ifstream f(kDejaVu);
    return f.good();
}

// Returns an empty path if the file cannot be created; the whole string is written in binary mode.
std::string WriteTempFile(const std::string& name, const std::string& text) {
    const std::string path = ::testing::TempDir() + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return {};
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return path;
}

// A source font of fixed glyphs: 'a' .. 'c' exist with advance 10.5 and a 3 x 5 pixmap placed
// at (1, 2); every other character is missing.
class FakeGlyph : public TGlyph {
  public:
    // Each call builds a fresh 3 x 5 A8 pixmap with every pixel set to 0xff000000.
    std::shared_ptr<TPixmap> Pixels() override {
        auto p = CreatePixmap(3, 5, PIX_A8);
        p->ClearPixels(static_cast<int32_t>(0xff000000u));
        return p;
    }
    // The fractional advance makes TextWidth's truncation after each character visible.
    float Advance() override { return 10.5f; }
    // The offset (1, 2) is what the drawing test expects to see added to the pen through the
    // matrix.
    void GetRect(int& x, int& y, int& w, int& h) override {
        x = 1;
        y = 2;
        w = 3;
        h = 5;
    }
};

class FakeFont : public TFont {
  public:
    int style = 0;
    int Style() override { return style; }
    int Height() override { return 12; }
    int CountGlyphs() override { return 3; }
    // Maps 'a' .. 'c' to glyphs 0 .. 2 and everything else to -1, meaning no glyph.
    int CharToGlyph(int c) override { return c >= 'a' && c <= 'c' ? c - 'a' : -1; }
    std::shared_ptr<TGlyph> LoadGlyph(int index) override {
        ++loads;
        return index >= 0 && index < 3 ? std::make_shared<FakeGlyph>() : nullptr;
    }
    // Counts LoadGlyph calls so the image font's caching can be observed.
    int loads = 0;
};

class FakeLoader : public TFontLoader {
  public:
    std::shared_ptr<TFont> LoadFont(const std::string& url, int, int style) override {
        // Only this exact name yields a font; the requested style is passed through to it.
        if (url != "fake::font") return nullptr;
        auto f = std::make_shared<FakeFont>();
        f->style = style;
        return f;
    }
};

std::shared_ptr<TImageFont> FakeImageFont(int style = 0) {
    // The static initializer adds the loader on the first call only, so later calls never register
    // it twice.
    static const bool added = [] {
        AddFontLoader(std::make_shared<FakeLoader>());
        return true;
    }();
    (void)added;
    return LoadImageFont("fake::font", 12, style);
}

TEST(ImageFont, WidthTruncatesAfterEveryCharacterAndSkipsMissingGlyphs) {
    auto font = FakeImageFont();
    ASSERT_TRUE(font);
    // Each advance of 10.5 is truncated as it is added, giving 10, 20, 30 rather than 31 from
    // 31.5.
    EXPECT_EQ(font->TextWidth("abc"), 30);  // 10, 20, 30: not 31
    EXPECT_EQ(font->TextWidth("a?b"), 20);  // '?' has no glyph: no advance
    EXPECT_EQ(font->TextWidth(""), 0);
    EXPECT_EQ(font->Height(), 12);
    EXPECT_EQ(font->CountGlyphs(), 3);
}

TEST(ImageFont, GlyphImagesAreMadeOnceOnFirstUse) {
    auto font = FakeImageFont(FONT_SMOOTH);
    // The cast works because this image font was built from the fake loader's FakeFont.
    auto* src = static_cast<FakeFont*>(font->_src_font.get());
    EXPECT_EQ(src->loads, 0);
    auto g = font->LoadGlyph(1);
    ASSERT_TRUE(g && g->Pixels());
    EXPECT_EQ(src->loads, 1);
    // The second request returns the same glyph object and leaves the load count at 1.
    EXPECT_EQ(font->LoadGlyph(1), g);
    EXPECT_EQ(src->loads, 1);
    // FONT_SMOOTH makes glyph images filtered and mipmapped; a style of 0 sets neither flag.
    EXPECT_EQ(g->Pixels()->flags & (IMG_FILTERED | IMG_MIPMAPPED), IMG_FILTERED | IMG_MIPMAPPED);
    EXPECT_EQ(g->Pixels()->handle_x, 0);
    EXPECT_EQ(FakeImageFont(0)->LoadGlyph(0)->Pixels()->flags & (IMG_FILTERED | IMG_MIPMAPPED), 0);
    // Indices outside 0 .. 2 give null.
    EXPECT_FALSE(font->LoadGlyph(3));
    EXPECT_FALSE(font->LoadGlyph(-1));
}

TEST(ImageFont, UnreadableFontsGiveNull) {
    const std::string notFont = WriteTempFile("zestrons_not_a_font.ttf", "this is not a font");
    // A non-font file, an empty name, a missing file and a missing embedded name all give null.
    EXPECT_FALSE(LoadImageFont(notFont, 16));
    EXPECT_FALSE(LoadImageFont("", 16));
    EXPECT_FALSE(LoadImageFont(::testing::TempDir() + "zestrons_missing.ttf", 16));
    EXPECT_FALSE(LoadImageFont("incbin::tests/no/such/font.ttf", 16));
    std::remove(notFont.c_str());
}

TEST(DefaultFont, BitmapLayoutAndGlyphs) {
    const auto& bits = DefaultFontBitmap();
    // 'A' (glyph 33): row 3 has only pixel 3 set, least significant bit leftmost.
    EXPECT_EQ(bits[3 * 96 + 33], 0x08);
    // Every printable glyph is drawn and no two are alike; the space is empty.
    std::set<std::vector<uint8_t>> seen;
    for (int g = 0; g < 96; ++g) {
        std::vector<uint8_t> glyph;
        for (int r = 0; r < 16; ++r) glyph.push_back(bits[r * 96 + g]);
        const bool empty = std::all_of(glyph.begin(), glyph.end(), [](uint8_t b) { return !b; });
        EXPECT_EQ(empty, g == 0) << "glyph " << g;
        EXPECT_TRUE(seen.insert(glyph).second) << "glyph " << g << " repeats another";
    }
    auto font = TImageFont::CreateDefault();
    EXPECT_EQ(font->Height(), 16);
    EXPECT_EQ(font->Style(), 0);
    EXPECT_EQ(font->TextWidth("xyz"), 24);
    // Characters below the space or above the 96 glyphs have none, so the 0xC8 byte in "a\xc8z"
    // adds nothing and the width is 2 * 8.
    EXPECT_EQ(font->CharToGlyph(200), -1);
    EXPECT_EQ(font->CharToGlyph(31), -1);
    EXPECT_EQ(font->CharToGlyph('A'), 33);
    EXPECT_EQ(font->TextWidth("a\xc8z"), 16);
    // The glyph image is white where the artwork is set and transparent elsewhere.
    auto image = font->LoadGlyph(33)->Pixels();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 8);
    EXPECT_EQ(image->height, 16);
    // IMG_DYNAMIC is the only flag the glyph image may carry.
    EXPECT_EQ(image->flags & ~IMG_DYNAMIC, 0);
    auto p = image->Lock(0, 1, 0);
    EXPECT_EQ(static_cast<uint32_t>(p->ReadPixel(3, 3)), 0xffffffffu);
    EXPECT_EQ(p->ReadPixel(2, 3), 0);
}

// A one-bit font with a single 8-pixel size: FreeType refuses any other size, so the loader
// steps down to it. 'A' is a 4 x 3 block pattern.
const char* const kTinyBdf =
    "STARTFONT 2.1\n"
    "FONT -zestrons-tiny-medium-r-normal--8-80-75-75-c-60-iso10646-1\n"
    "SIZE 8 75 75\n"
    "FONTBOUNDINGBOX 6 8 0 -1\n"
    "STARTPROPERTIES 3\n"
    "PIXEL_SIZE 8\n"
    "FONT_ASCENT 7\n"
    "FONT_DESCENT 1\n"
    "ENDPROPERTIES\n"
    "CHARS 1\n"
    "STARTCHAR A\n"
    "ENCODING 65\n"
    "SWIDTH 750 0\n"
    "DWIDTH 6 0\n"
    "BBX 4 3 1 2\n"
    "BITMAP\n"
    "90\n"
    "60\n"
    "F0\n"
    "ENDCHAR\n"
    "ENDFONT\n";

TEST(FreeTypeFont, BitmapFontFallsBackToItsSizeAndExpandsOneBitGlyphs) {
    const std::string path = WriteTempFile("zestrons_tiny.bdf", kTinyBdf);
    // Size 12 is not in the BDF, so both loads step down to its single 8 pixel size. From 7 there
    // is nothing below to fall to.
    auto plain = TFreeTypeFont::Load(path, 12, 0);
    auto smooth = TFreeTypeFont::Load(path, 12, FONT_SMOOTH);
    EXPECT_FALSE(TFreeTypeFont::Load(path, 7, 0)) << "no size from 7 down exists";
    std::remove(path.c_str());
    ASSERT_TRUE(plain && smooth);
    // The ascent comes from FONT_ASCENT 7.
    EXPECT_EQ(plain->Ascend(), 7);

    const int index = plain->CharToGlyph('A');
    ASSERT_GE(index, 0);
    auto g = plain->LoadGlyph(index);
    int x, y, w, h;
    g->GetRect(x, y, w, h);
    EXPECT_EQ(g->Advance(), 6);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(x, 1);
    // The bitmap sits 2 above the baseline and is 3 high, so its top is 5 above it and 7 - 5 = 2
    // below the line's top.
    EXPECT_EQ(y, 7 - 5);  // ascent minus the bitmap's top (2 + 3 above the baseline)
    auto p = g->Pixels();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->format, PIX_A8);
    const char* rows[] = {"#..#", ".##.", "####"};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            // One-bit rows are expanded to A8 bytes of 255 where set and 0 elsewhere.
            EXPECT_EQ(p->PixelPtr(c, r)[0], rows[r][c] == '#' ? 255 : 0) << r << "," << c;
        }
    }

    // Smooth: the same glyph with a transparent border, one pixel up and left.
    auto sg = smooth->LoadGlyph(index);
    int sx, sy, sw, sh;
    sg->GetRect(sx, sy, sw, sh);
    EXPECT_EQ(sx, x - 1);
    EXPECT_EQ(sy, y - 1);
    EXPECT_EQ(sw, w + 2);
    EXPECT_EQ(sh, h + 2);
    auto sp = sg->Pixels();
    ASSERT_TRUE(sp);
    EXPECT_EQ(sp->width, 6);
    EXPECT_EQ(sp->height, 5);
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 6; ++c) {
            // The original 4 x 3 pattern sits at offset (1, 1) inside the 6 x 5 smooth pixmap,
            // with zero all around.
            const bool inside = r >= 1 && r <= 3 && c >= 1 && c <= 4;
            const int expect = inside && rows[r - 1][c - 1] == '#' ? 255 : 0;
            EXPECT_EQ(sp->PixelPtr(c, r)[0], expect) << r << "," << c;
        }
    }
    // The BDF holds only 'A'.
    EXPECT_EQ(plain->CharToGlyph('B'), -1);
}

std::vector<uint8_t> ReadAll(const char* path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

TEST(FreeTypeFont, TrueTypeFromFileAndFromEmbeddedMemory) {
    if (!HaveDejaVu()) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    // Static so the buffer passed by pointer to AddEmbeddedFile stays alive for the rest of the
    // run.
    static const std::vector<uint8_t> bytes = ReadAll(kDejaVu);
    AddEmbeddedFile("tests/graphics/DejaVuSans.ttf", bytes.data(), bytes.size());

    auto fromFile = LoadImageFont(kDejaVu, 32, 0);
    auto fromMemory = LoadImageFont("incbin::tests/graphics/DejaVuSans.ttf", 32, FONT_SMOOTH);
    ASSERT_TRUE(fromFile && fromMemory);
    EXPECT_EQ(fromFile->Height(), fromMemory->Height());
    EXPECT_GT(fromFile->Height(), 30);
    EXPECT_LT(fromFile->Height(), 45);
    EXPECT_EQ(fromMemory->Style(), FONT_SMOOTH);
    EXPECT_EQ(fromFile->CharToGlyph(1), -1) << "a control character has no glyph";

    const int a = fromFile->CharToGlyph('A');
    ASSERT_GE(a, 0);
    EXPECT_EQ(fromMemory->CharToGlyph('A'), a);
    auto plain = fromFile->LoadGlyph(a);
    auto smooth = fromMemory->LoadGlyph(a);
    ASSERT_TRUE(plain->Pixels() && smooth->Pixels());
    // The smooth TrueType glyph gets the same one-pixel border as the BDF glyph: 2 larger and 1 up
    // and left.
    EXPECT_EQ(smooth->Pixels()->width, plain->Pixels()->width + 2);
    EXPECT_EQ(smooth->Pixels()->height, plain->Pixels()->height + 2);
    EXPECT_EQ(smooth->_x, plain->_x - 1);
    EXPECT_EQ(smooth->_y, plain->_y - 1);
    EXPECT_GT(plain->Advance(), 15);
    // The space has an advance but no image.
    auto space = fromFile->LoadGlyph(fromFile->CharToGlyph(' '));
    EXPECT_FALSE(space->Pixels());
    EXPECT_GT(space->Advance(), 5);
    // The width is the sum of each glyph's truncated advance.
    EXPECT_EQ(fromFile->TextWidth("A A"),
              static_cast<int>(plain->Advance()) * 2 + static_cast<int>(space->Advance()));
}

class ImageFontDraw : public test::RecordingFixture {};

// Glyph offsets and the pen both follow the matrix: turned a quarter clockwise and scaled by
// two, the text runs down the screen.
TEST_F(ImageFontDraw, GlyphsArePlacedAndAdvancedThroughTheMatrix) {
    auto font = FakeImageFont();
    struct Case {
        float ix, iy, jx, jy;
    };
    // The cases are the identity, a quarter turn scaled by two, and a mirror in x.
    const Case cases[] = {{1, 0, 0, 1}, {0, -2, 2, 0}, {-1, 0, 0, 1}};
    for (const auto& m : cases) {
        driver->Clear();
        font->Draw("a?b", 100, 50, m.ix, m.iy, m.jx, m.jy);
        std::vector<TDrawRecord> glyphs = RecordsOf(DrawKind::Image);
        ASSERT_EQ(glyphs.size(), 2u) << "the missing glyph draws nothing";
        for (int k = 0; k < 2; ++k) {
            // Pen after k glyphs of 10.5, plus the glyph offset (1, 2) through the matrix.
            const float penX = 100 + m.ix * 10.5f * k;
            const float penY = 50 + m.jx * 10.5f * k;
            EXPECT_FLOAT_EQ(glyphs[k].tx, penX + 1 * m.ix + 2 * m.iy);
            EXPECT_FLOAT_EQ(glyphs[k].ty, penY + 1 * m.jx + 2 * m.jy);
            // The glyph offset goes into the translation, so the local corners are just the
            // glyph's 3 x 5 size.
            EXPECT_EQ(glyphs[k].x0, 0);
            EXPECT_EQ(glyphs[k].y0, 0);
            EXPECT_EQ(glyphs[k].x1, 3);
            EXPECT_EQ(glyphs[k].y1, 5);
        }
    }
}

}  // namespace
}  // namespace zestrons
