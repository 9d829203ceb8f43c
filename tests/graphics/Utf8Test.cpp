#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "graphics/Draw2D.h"
#include "graphics/ImageFont.h"
#include "graphics/Pixmap.h"
#include "graphics/Utf8.h"
#include "tests/graphics/RecordingFixture.h"

namespace zestrons {
namespace {

// Collects the characters of the whole string; the position check stops a decoder that does not
// advance from looping forever.
std::vector<char32_t> Decode(const std::string& text) {
    std::vector<char32_t> out;
    for (size_t pos = 0; pos < text.size();) {
        const size_t before = pos;
        out.push_back(NextUtf8(text, pos));
        if (pos <= before) {
            ADD_FAILURE() << "decoding did not move forward";
            break;
        }
    }
    return out;
}

constexpr char32_t R = UTF8_REPLACEMENT;

// A cut-off sequence followed by a new character gives one U+FFFD for the whole prefix
// ("\xE4\xB8z" gives U+FFFD, 'z'), while overlong, surrogate and out-of-range sequences give one
// per byte, as "\xE0\x80\x80" giving three.
TEST(Utf8, DecodesCharactersAndReplacesEveryInvalidPart) {
    const struct {
        const char* name;
        std::string bytes;
        std::vector<char32_t> want;
    } cases[] = {
        {"ASCII", "Az~", {'A', 'z', '~'}},
        {"two bytes", "\xC3\xA9", {0xE9}},
        {"three bytes", "\xE4\xB8\xAD", {0x4E2D}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"mixed", "a\xC3\xA9\xE4\xB8\xAD!", {'a', 0xE9, 0x4E2D, '!'}},
        {"largest", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
        {"lone continuation byte", "a\x80z", {'a', R, 'z'}},
        {"two continuation bytes", "\xBF\x80", {R, R}},
        {"cut-off two-byte character at the end", "a\xC3", {'a', R}},
        {"cut-off three-byte character before ASCII", "\xE4\xB8z", {R, 'z'}},
        {"cut-off four-byte character at the end", "\xF0\x9F\x98", {R}},
        {"overlong slash", "\xC0\xAF", {R, R}},
        {"overlong three-byte NUL", "\xE0\x80\x80", {R, R, R}},
        {"surrogate", "\xED\xA0\x80", {R, R, R}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"bytes never used", "\xF5\xFE\xFF", {R, R, R}},
        {"lead byte followed by a new character", "\xC3\xC3\xA9", {R, 0xE9}},
        {"NUL is a character", std::string("a\0b", 3), {'a', 0, 'b'}},
    };
    for (const auto& c : cases) EXPECT_EQ(Decode(c.bytes), c.want) << c.name;
}

// A source font with glyphs for a few characters beyond ASCII, each of its own advance, and
// optionally the replacement character.
class CharacterGlyph : public TGlyph {
  public:
    // Every glyph is the same 2 x 2 opaque A8 pixmap; only its advance tells the glyphs apart.
    explicit CharacterGlyph(float advance) : _advance(advance) {}
    std::shared_ptr<TPixmap> Pixels() override {
        auto p = CreatePixmap(2, 2, PIX_A8);
        p->ClearPixels(static_cast<int32_t>(0xff000000u));
        return p;
    }
    float Advance() override { return _advance; }
    void GetRect(int& x, int& y, int& w, int& h) override {
        x = y = 0;
        w = h = 2;
    }

  private:
    float _advance;
};

class CharacterFont : public TFont {
  public:
    // The map is sorted by code point, so glyph indices follow that order: 'a', U+00E9, U+4E2D,
    // then U+FFFD if present, then U+1F600.
    explicit CharacterFont(bool replacement) {
        _advances = {{'a', 10}, {0xE9, 11}, {0x4E2D, 16}, {0x1F600, 20}};
        if (replacement) _advances[UTF8_REPLACEMENT] = 7;
        for (const auto& [c, advance] : _advances) _chars.push_back(c);
    }
    int Style() override { return 0; }
    int Height() override { return 16; }
    int CountGlyphs() override { return static_cast<int>(_chars.size()); }
    // A linear search; any character outside the map gives -1.
    int CharToGlyph(int c) override {
        for (size_t i = 0; i < _chars.size(); ++i) {
            if (static_cast<int>(_chars[i]) == c) return static_cast<int>(i);
        }
        return -1;
    }
    std::shared_ptr<TGlyph> LoadGlyph(int index) override {
        // An index outside the glyph list gives null.
        if (index < 0 || index >= CountGlyphs()) return nullptr;
        return std::make_shared<CharacterGlyph>(_advances[_chars[size_t(index)]]);
    }

  private:
    std::map<char32_t, float> _advances;
    std::vector<char32_t> _chars;
};

class CharacterLoader : public TFontLoader {
  public:
    // The size and style arguments are ignored; any other URL gives null.
    std::shared_ptr<TFont> LoadFont(const std::string& url, int, int) override {
        if (url == "chars::plain") return std::make_shared<CharacterFont>(false);
        if (url == "chars::replacement") return std::make_shared<CharacterFont>(true);
        return nullptr;
    }
};

std::shared_ptr<TImageFont> CharacterImageFont(bool replacement) {
    // A function-local static runs its initialiser once, so the loader is added only on the first
    // call however many fonts are made.
    static const bool added = [] {
        AddFontLoader(std::make_shared<CharacterLoader>());
        return true;
    }();
    (void)added;
    return LoadImageFont(replacement ? "chars::replacement" : "chars::plain", 16);
}

// Width sums the advances of each decoded character: "a\xC3\xA9" is 10 + 11 = 21, not a width per
// byte.
TEST(Utf8, TextWidthCountsCharactersNotBytes) {
    auto plain = CharacterImageFont(false);
    auto withReplacement = CharacterImageFont(true);
    ASSERT_TRUE(plain && withReplacement);
    const struct {
        const char* name;
        std::string text;
        int plainWidth;
        int replacementWidth;
    } cases[] = {
        {"ASCII", "aa", 20, 20},
        {"two-byte e acute is one glyph", "a\xC3\xA9", 21, 21},
        {"a CJK character", "\xE4\xB8\xAD", 16, 16},
        {"a four-byte character", "\xF0\x9F\x98\x80", 20, 20},
        {"a character the font lacks",
         "a\xC3\xBC"
         "a",
         20, 20},
        {"invalid bytes: skipped, or drawn as U+FFFD", "a\xFF\xC3", 10, 24},
        {"only invalid bytes", "\x80\x80\x80", 0, 21},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plain->TextWidth(c.text), c.plainWidth) << c.name;
        EXPECT_EQ(withReplacement->TextWidth(c.text), c.replacementWidth) << c.name;
    }
}

TEST(Utf8, TheBuiltInFontKeepsItsAsciiGlyphsOnly) {
    auto font = TImageFont::CreateDefault();
    // Three ASCII glyphs make 24, so each is 8 wide; the two bytes of e acute count as one missing
    // character, not two glyphs.
    EXPECT_EQ(font->TextWidth("abc"), 24);
    EXPECT_EQ(font->TextWidth("a\xC3\xA9"), 8) << "e acute has no glyph: skipped whole";
    EXPECT_EQ(font->TextWidth("\xE4\xB8\xAD\xFF"), 0);
    // Index 95 for 127 and -1 for 128: the built-in font ends at 127.
    EXPECT_EQ(font->CharToGlyph(127), 95);
    EXPECT_EQ(font->CharToGlyph(128), -1);
}

TEST(Utf8, ATrueTypeFontMeasuresAccentedLettersAsOneGlyph) {
    const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    auto font = LoadImageFont(path, 20);
    // The test is skipped where this system font cannot be loaded.
    if (!font) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    // Looks up one character's advance, failing the test and giving 0 if the font lacks it.
    const auto advance = [&](int c) {
        const int index = font->CharToGlyph(c);
        EXPECT_NE(index, -1) << "the font has U+" << std::hex << c;
        return index == -1 ? 0 : static_cast<int>(font->LoadGlyph(index)->Advance());
    };
    EXPECT_EQ(font->TextWidth("\xC3\xA9"), advance(0xE9));
    // Measuring the bytes 0xC3 and 0xA9 as two Latin-1 characters would give this sum instead.
    EXPECT_NE(font->TextWidth("\xC3\xA9"), advance(0xC3) + advance(0xA9))
        << "not two Latin-1 glyphs";
    EXPECT_EQ(font->TextWidth("\xCE\xA9"), advance(0x3A9)) << "Greek capital omega";
}

class Utf8Draw : public test::RecordingFixture {};

TEST_F(Utf8Draw, EachCharacterDrawsOneGlyphAtItsPen) {
    auto font = CharacterImageFont(true);
    SetImageFont(font);
    // The trailing \x80 is a lone continuation byte and draws as U+FFFD, the fifth glyph.
    DrawText("a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\x80", 0, 0);
    const auto glyphs = RecordsOf(DrawKind::Image);
    ASSERT_EQ(glyphs.size(), 5u) << "a, e acute, the CJK character, the emoji, U+FFFD";
    // Each pen is the sum of the advances before it: 0, 10, 10 + 11 = 21, 21 + 16 = 37, 37 + 20 =
    // 57.
    const float pens[] = {0, 10, 21, 37, 57};
    for (size_t k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(glyphs[k].tx, pens[k]) << "glyph " << k;

    driver->Clear();
    SetImageFont(CharacterImageFont(false));
    // Without a U+FFFD glyph, \xFF and the three surrogate bytes draw nothing and move no pen, so
    // the second 'a' lands at 10.
    DrawText(
        "\xFF"
        "a\xED\xA0\x80"
        "a",
        0, 0);
    const auto plain = RecordsOf(DrawKind::Image);
    ASSERT_EQ(plain.size(), 2u) << "invalid bytes without a U+FFFD glyph draw nothing";
    EXPECT_FLOAT_EQ(plain[1].tx, 10);
    SetImageFont(nullptr);
}

}  // namespace
}  // namespace zestrons
