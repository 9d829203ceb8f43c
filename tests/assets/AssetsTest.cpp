// Checks the generated pictures and sounds against what the game expects of them.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Both paths are fixed at build time: the asset directory holds the pictures and icons, and the
// data directory holds the WAV files.
const std::string kAssetDir = ZESTRONS_TEST_ASSET_DIR;
const std::string kDataDir = ZESTRONS_TEST_DATA_DIR;

// The image is decoded to 8-bit RGBA with rows packed tightly, so pixel (x, y) starts at byte (y*w
// + x)*4. At does no bounds checking, and Black looks only at RGB and ignores alpha.
struct Rgba {
    int w = 0, h = 0;
    std::vector<uint8_t> px;  // RGBA rows
    const uint8_t* At(int x, int y) const { return &px[(size_t(y) * w + x) * 4]; }
    bool Black(int x, int y) const {
        const uint8_t* p = At(x, y);
        return p[0] == 0 && p[1] == 0 && p[2] == 0;
    }
};

// On any libpng failure this records a test failure and returns an image with w == 0, which every
// caller catches with ASSERT_GT(w, 0). fileFormat receives the format stored in the file, before
// any conversion.
Rgba LoadPng(const std::string& path, png_uint_32* fileFormat = nullptr) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    Rgba out;
    if (!png_image_begin_read_from_file(&img, path.c_str())) {
        ADD_FAILURE() << "cannot read " << path;
        return out;
    }
    if (fileFormat) *fileFormat = img.format;
    // Setting the format after begin_read tells libpng to convert whatever the file stores into
    // RGBA, so PNG_IMAGE_SIZE comes out as w*h*4 bytes.
    img.format = PNG_FORMAT_RGBA;
    out.w = int(img.width);
    out.h = int(img.height);
    out.px.resize(PNG_IMAGE_SIZE(img));
    // A row stride of 0 means the rows are packed one after another with no padding.
    if (!png_image_finish_read(&img, nullptr, out.px.data(), 0, nullptr)) {
        ADD_FAILURE() << "cannot decode " << path;
        // Resetting the image brings w back to 0, so the caller's size assertion stops the test.
        out = {};
    }
    return out;
}

// The cut table: where the game grabs each picture from the sheet.
struct Cell {
    const char* name;
    int x, y, w, h, frames;
};
// Frames of a multi-frame cell sit side by side 29 pixels apart, which is 28 pixels of width plus
// a one-pixel gap. The ship's four frames start at x = 1, 30, 59 and 88.
const Cell kCells[] = {
    {"title", 1, 376, 580, 188, 1},     {"ship", 1, 1, 28, 68, 4},
    {"shot", 119, 1, 8, 18, 1},         {"icons", 159, 1, 28, 28, 12},
    {"burger", 1, 72, 140, 114, 1},     {"spark", 119, 22, 37, 33, 1},
    {"flame", 283, 64, 203, 123, 1},    {"ring", 488, 126, 256, 242, 1},
    {"explosion", 1, 272, 106, 100, 1}, {"gameover", 1, 190, 366, 44, 1},
    {"ufo", 146, 72, 96, 96, 1},        {"fry", 246, 72, 34, 54, 1},
};

struct Rect {
    std::string name;
    int x, y, w, h;
};

// Expands each cell into one rectangle per frame, named like "ship 2". The factor (c.frames > 1)
// is 0 for single-frame cells, although f is always 0 for them anyway.
std::vector<Rect> FrameRects() {
    std::vector<Rect> out;
    for (const Cell& c : kCells)
        for (int f = 0; f < c.frames; ++f)
            out.push_back({std::string(c.name) + " " + std::to_string(f),
                           c.x + 29 * f * (c.frames > 1), c.y, c.w, c.h});
    return out;
}

// Every frame must fit inside the sheet and have more than a twentieth of its area non-black. For
// the 8x18 shot that means more than 7 pixels. After that, no non-black pixel may lie outside
// every frame.
TEST(SpriteSheet, EveryCellHasOpaqueContentAndNothingLiesOutside) {
    Rgba sheet = LoadPng(kAssetDir + "/burger_sf1.png");
    ASSERT_GT(sheet.w, 0);
    std::vector<Rect> rects = FrameRects();
    for (const Rect& r : rects) {
        // Asserting here stops the test before the pixel scan below can read past the sheet's
        // edge.
        ASSERT_LE(r.x + r.w, sheet.w) << r.name;
        ASSERT_LE(r.y + r.h, sheet.h) << r.name;
        int opaque = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) opaque += !sheet.Black(x, y);
        // A picture that is mostly cut away would be invisible in play.
        EXPECT_GT(opaque, r.w * r.h / 20) << r.name << " has almost no opaque pixels";
    }
    // Frames that overlap just mark the same pixels again, which is harmless.
    std::vector<uint8_t> inside(size_t(sheet.w) * sheet.h, 0);
    for (const Rect& r : rects)
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) inside[size_t(y) * sheet.w + x] = 1;
    int stray = 0;
    for (int y = 0; y < sheet.h; ++y)
        for (int x = 0; x < sheet.w; ++x)
            if (!inside[size_t(y) * sheet.w + x] && !sheet.Black(x, y)) ++stray;
    EXPECT_EQ(stray, 0) << "non-black pixels outside every cell";
}

// The game opens a 16-bit display and grabs the sprites back from it: a kept pixel so dark that
// it rounds to black in 5-6-5 colour would be cut away too.
TEST(SpriteSheet, KeptPixelsSurviveA16BitBackBuffer) {
    Rgba sheet = LoadPng(kAssetDir + "/burger_sf1.png");
    ASSERT_GT(sheet.w, 0);
    int lost = 0;
    for (int y = 0; y < sheet.h; ++y)
        for (int x = 0; x < sheet.w; ++x) {
            const uint8_t* p = sheet.At(x, y);
            // In 5-6-5 colour, red and blue keep their top 5 bits and green its top 6. A kept
            // pixel such as (5, 3, 0) therefore becomes all zero and would be masked away.
            if (!sheet.Black(x, y) && (p[0] >> 3 | p[1] >> 2 | p[2] >> 3) == 0) ++lost;
        }
    EXPECT_EQ(lost, 0);
}

// Pure black inside a shape becomes a see-through speck when the sprite is masked. Black areas
// enclosed by a picture are fine when large (the ring's centre, letter counters), not as pinholes.
TEST(SpriteSheet, NoPinholesOfPureBlackInsideShapes) {
    // Flood-fills each frame's 4-connected black regions one label at a time. A region that
    // touches the frame's edge is the transparent surround, while an enclosed region must have at
    // least 12 pixels.
    Rgba sheet = LoadPng(kAssetDir + "/burger_sf1.png");
    ASSERT_GT(sheet.w, 0);
    for (const Rect& r : FrameRects()) {
        std::vector<int> label(size_t(r.w) * r.h, 0);
        auto black = [&](int x, int y) { return sheet.Black(r.x + x, r.y + y); };
        int next = 0;
        for (int sy = 0; sy < r.h; ++sy)
            for (int sx = 0; sx < r.w; ++sx) {
                // Pixels that are not black, or already belong to a region, do not start a new
                // fill.
                if (!black(sx, sy) || label[size_t(sy) * r.w + sx]) continue;
                ++next;
                std::vector<std::pair<int, int>> stack = {{sx, sy}};
                // A pixel is labelled when it is pushed, not when it is popped, so it is never
                // pushed twice and size ends up as the exact region size.
                label[size_t(sy) * r.w + sx] = next;
                int size = 0;
                bool border = false;
                while (!stack.empty()) {
                    auto [x, y] = stack.back();
                    stack.pop_back();
                    ++size;
                    // Touching any edge of the frame means the region joins the outside
                    // background.
                    if (x == 0 || y == 0 || x == r.w - 1 || y == r.h - 1) border = true;
                    const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                    for (const auto& o : d) {
                        int nx = x + o[0], ny = y + o[1];
                        if (nx < 0 || ny < 0 || nx >= r.w || ny >= r.h) continue;
                        int& l = label[size_t(ny) * r.w + nx];
                        if (l || !black(nx, ny)) continue;
                        l = next;
                        stack.push_back({nx, ny});
                    }
                }
                // An enclosed 3x3 black patch (9 pixels) fails here, while a 4x3 patch (12 pixels)
                // passes.
                EXPECT_TRUE(border || size >= 12)
                    << r.name << ": a hole of " << size << " black pixels near (" << sx << ", "
                    << sy << ")";
            }
    }
}

TEST(SpriteSheet, RingIsABandWithATransparentCentre) {
    Rgba sheet = LoadPng(kAssetDir + "/burger_sf1.png");
    ASSERT_GT(sheet.w, 0);
    // The centre of the ring cell, which is x 488 with width 256 and y 126 with height 242.
    const int cx = 488 + 128, cy = 126 + 121;
    int opaqueCentre = 0;
    // The 80x80 square around the centre must be entirely black, so it is fully cut away.
    for (int y = cy - 40; y < cy + 40; ++y)
        for (int x = cx - 40; x < cx + 40; ++x) opaqueCentre += !sheet.Black(x, y);
    EXPECT_EQ(opaqueCentre, 0);
    // Every ray from the centre crosses the band.
    for (int a = 0; a < 360; a += 15) {
        bool hit = false;
        // Each ray is walked from radius 40 up to 119, which keeps it inside the cell, and the
        // walk stops at the first non-black pixel.
        for (int r = 40; r < 120 && !hit; ++r) {
            int x = cx + int(std::lround(r * std::cos(a * M_PI / 180)));
            int y = cy + int(std::lround(r * std::sin(a * M_PI / 180)));
            hit = !sheet.Black(x, y);
        }
        EXPECT_TRUE(hit) << "ring has a gap at " << a << " degrees";
    }
}

TEST(SpriteSheet, ThrustFramesDifferFromTheShipAtRest) {
    Rgba sheet = LoadPng(kAssetDir + "/burger_sf1.png");
    ASSERT_GT(sheet.w, 0);
    // Collects the RGB of every pixel in ship frame i, rows 1 to 68 and 28 columns starting at 1 +
    // 29i. Alpha is dropped.
    auto frame = [&](int i) {
        std::vector<uint8_t> v;
        for (int y = 1; y < 69; ++y)
            for (int x = 0; x < 28; ++x)
                v.insert(v.end(), sheet.At(1 + 29 * i + x, y), sheet.At(1 + 29 * i + x, y) + 3);
        return v;
    };
    // Frames 1 to 3 must each differ from the resting frame 0 and from each other. Each call
    // extracts its frame afresh.
    for (int i = 1; i < 4; ++i) {
        EXPECT_NE(frame(0), frame(i)) << "frame " << i;
        for (int j = i + 1; j < 4; ++j)
            EXPECT_NE(frame(i), frame(j)) << "frames " << i << " and " << j;
    }
}

TEST(Background, CoversTheScreenUnderAnyRotationAtScale1_2) {
    png_uint_32 format = 0;
    Rgba bg = LoadPng(kAssetDir + "/burger_bg.png", &format);
    ASSERT_GT(bg.w, 0);
    // Drawn centred at 1.2, turning: the screen's half diagonal must stay inside the picture.
    double need = 2 * std::hypot(512.0, 384.0) / 1.2;
    EXPECT_GE(bg.w, int(std::ceil(need)));
    EXPECT_GE(bg.h, int(std::ceil(need)));
    // Loaded masked: pure black pixels would turn into holes in the picture.
    int black = 0;
    for (int y = 0; y < bg.h; ++y)
        for (int x = 0; x < bg.w; ++x) black += bg.Black(x, y) || bg.At(x, y)[3] != 255;
    EXPECT_EQ(black, 0);
}

TEST(Logo, HasAlphaAndFitsTheScreen) {
    png_uint_32 format = 0;
    Rgba logo = LoadPng(kAssetDir + "/logo.png", &format);
    ASSERT_GT(logo.w, 0);
    // Checks the format stored in the file, since the decoded copy always has alpha after
    // conversion.
    EXPECT_TRUE(format & PNG_FORMAT_FLAG_ALPHA);
    EXPECT_LE(logo.w, 1024);
    EXPECT_LE(logo.h, 768);
    int transparent = 0, opaque = 0;
    for (int y = 0; y < logo.h; ++y)
        for (int x = 0; x < logo.w; ++x) {
            transparent += logo.At(x, y)[3] == 0;
            opaque += logo.At(x, y)[3] == 255;
        }
    // Partly transparent edge pixels count toward neither total. So more than a quarter must be
    // fully clear and more than a twentieth fully solid.
    EXPECT_GT(transparent, logo.w * logo.h / 4);
    EXPECT_GT(opaque, logo.w * logo.h / 20);
}

// Declared here because the definition comes later, in the reproducibility section.
std::vector<char> Bytes(const fs::path& p);

// The icons: each size square with transparent corners and the burger planet filling the
// middle; even at 16 pixels the bun's orange and the lettuce's green stay apart instead of
// blurring into one colour, and the window's icon is the 64-pixel one.
TEST(Icons, EverySizeShowsTheBurgerPlanet) {
    // A pixel matches a colour when it is mostly opaque and the sum of its absolute channel
    // differences from that colour is under 120.
    auto near = [](const uint8_t* p, int r, int g, int b) {
        return p[3] > 200 && std::abs(p[0] - r) + std::abs(p[1] - g) + std::abs(p[2] - b) < 120;
    };
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        SCOPED_TRACE(size);
        std::string name = std::to_string(size) + "x" + std::to_string(size) + ".png";
        Rgba icon = LoadPng(kAssetDir + "/icons/" + name);
        ASSERT_EQ(icon.w, size);
        ASSERT_EQ(icon.h, size);
        for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
            EXPECT_LT(icon.At(x, y)[3], 40) << "corner " << x << "," << y;
        const uint8_t* centre = icon.At(size / 2, size / 2);
        EXPECT_EQ(centre[3], 255);
        int opaque = 0, bun = 0, lettuce = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                opaque += icon.At(x, y)[3] == 255;
                bun += near(icon.At(x, y), 245, 165, 70);
                lettuce += near(icon.At(x, y), 110, 200, 60);
            }
        // At 16 pixels these thresholds require more than 42 opaque pixels, more than 6 bun pixels
        // and at least 2 lettuce pixels. At 512 pixels lettuce needs at least 655.
        EXPECT_GT(opaque, size * size / 6);
        EXPECT_GT(bun, size * size / 40) << "no orange top bun";
        EXPECT_GE(lettuce, std::max(2, size * size / 400)) << "no green lettuce";
    }
    // The window icon must be byte-for-byte the same file as the 64-pixel icon.
    EXPECT_TRUE(Bytes(fs::path(kAssetDir) / "icons/icon.png") ==
                Bytes(fs::path(kAssetDir) / "icons/64x64.png"));
}

// ---- sounds ---------------------------------------------------------------------------------

struct Wav {
    // format is the WAVE format tag, and 1 is the value the tests require for PCM. ok is set only
    // once a data chunk has been read.
    bool ok = false;
    std::string error;
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<float> samples;  // interleaved, -1..1
    // With zero channels this returns 0 instead of dividing by zero.
    size_t Frames() const { return channels ? samples.size() / channels : 0; }
};

// Reads a little-endian unsigned value of 1 to 4 bytes with no bounds check, so callers must make
// sure the bytes exist. For example, bytes 0x44 0xAC give 44100.
uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint32_t(b[at + i]) << (8 * i);
    return v;
}

// Reads a WAV the way the game's loader does: "fmt " right after "WAVE", then chunks to "data".
Wav ReadWav(const std::string& path) {
    Wav w;
    std::ifstream f(path, std::ios::binary);
    // The whole file is read into memory. A missing file gives an empty buffer, which then fails
    // the RIFF check.
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // Returns an empty string when fewer than 4 bytes remain, so tag comparisons fail instead of
    // reading out of range.
    auto tag = [&](size_t at) {
        return at + 4 <= b.size() ? std::string(b.begin() + long(at), b.begin() + long(at) + 4)
                                  : "";
    };
    // The comma operator stores the error message and then returns w.
    if (tag(0) != "RIFF" || tag(8) != "WAVE") return w.error = "not RIFF/WAVE", w;
    // The RIFF size counts everything after its own 8-byte header, so a file with extra trailing
    // bytes or a truncated file is rejected.
    if (Le(b, 4, 4) + 8 != b.size()) return w.error = "RIFF size does not match the file", w;
    if (tag(12) != "fmt ") return w.error = "first chunk is not fmt", w;
    // The fmt body starts at offset 20, holding the format tag at 20, channels at 22, sample rate
    // at 24 and bits per sample at 34.
    uint32_t fmtSize = Le(b, 16, 4);
    w.format = int(Le(b, 20, 2));
    w.channels = int(Le(b, 22, 2));
    w.rate = int(Le(b, 24, 4));
    w.bits = int(Le(b, 34, 2));
    // The next chunk starts right after the fmt body, at 36 for the usual 16-byte fmt chunk.
    size_t at = 20 + fmtSize;
    while (at + 8 <= b.size()) {
        std::string t = tag(at);
        uint32_t size = Le(b, at + 4, 4);
        if (t == "data") {
            if (at + 8 + size > b.size()) return w.error = "data chunk runs past the end", w;
            // 16-bit samples are signed and divided by 32768, while any other width is read as
            // unsigned 8-bit centred on 128, so 0 becomes -1.0. A trailing partial sample is
            // ignored.
            int bytes = w.bits / 8;
            for (size_t i = 0; i + bytes <= size; i += bytes) {
                if (bytes == 2)
                    w.samples.push_back(int16_t(Le(b, at + 8 + i, 2)) / 32768.0f);
                else
                    w.samples.push_back((int(b[at + 8 + i]) - 128) / 128.0f);
            }
            w.ok = true;
            return w;
        }
        at += 8 + size;
    }
    w.error = "no data chunk";
    return w;
}

// The effect and music file names under the data directory. ufoloop is the one looping effect.
const char* const kEffects[] = {"thrust", "burghit",   "newlvl",      "smartbomb",  "hyperspc",
                                "death",  "shootmine", "shootrocket", "armageddon", "hscore",
                                "shield", "ufoloop",   "shoot",       "powerup"};
const char* const kMusic[] = {"title", "panic", "zestron", "horizon"};

// Returns the largest absolute normalised sample, or 0 for a file with no samples.
float Peak(const Wav& w) {
    float p = 0;
    for (float v : w.samples) p = std::max(p, std::fabs(v));
    return p;
}

// Minimum length is rate/20 frames, i.e. 50 ms, which is more than 1102 frames at 22050. All the
// files together must come in under 30 MiB.
TEST(Sounds, EveryFileIsAPcmWavTheLoaderAccepts) {
    std::vector<std::string> names(std::begin(kEffects), std::end(kEffects));
    names.insert(names.end(), std::begin(kMusic), std::end(kMusic));
    uintmax_t total = 0;
    for (const std::string& n : names) {
        std::string path = kDataDir + "/" + n + ".wav";
        Wav w = ReadWav(path);
        ASSERT_TRUE(w.ok) << path << ": " << w.error;
        EXPECT_EQ(w.format, 1) << n;
        EXPECT_TRUE(w.channels == 1 || w.channels == 2) << n;
        EXPECT_TRUE(w.bits == 8 || w.bits == 16) << n;
        EXPECT_TRUE(w.rate == 22050 || w.rate == 44100) << n;
        EXPECT_GT(w.Frames(), size_t(w.rate / 20)) << n << " is too short to hear";
        total += fs::file_size(path);
    }
    EXPECT_LT(total, uintmax_t(30) * 1024 * 1024);
}

// Effects and music peak well below full scale, since the game sums many sounds at unity
// gain. How loud the whole mix gets, and that the effects stand clearly above the music, is
// measured on a played game in tests/reliability/MixLevelTest.cpp.
TEST(Sounds, EffectsAndMusicPeakWellBelowFullScale) {
    // Amplitude is 10^(dB/20), so the allowed peak lies between about 0.126 (-18 dB) and 0.251
    // (-12 dB).
    const float minus12 = std::pow(10.0f, -12.0f / 20), minus18 = std::pow(10.0f, -18.0f / 20);
    for (const char* n : kEffects) {
        Wav w = ReadWav(kDataDir + "/" + n + ".wav");
        ASSERT_TRUE(w.ok) << n;
        float p = Peak(w);
        EXPECT_LT(p, minus12) << n << " leaves too little room for the others";
        EXPECT_GT(p, minus18) << n << " is too quiet";
    }
    for (const char* n : kMusic) {
        Wav w = ReadWav(kDataDir + "/" + n + ".wav");
        ASSERT_TRUE(w.ok) << n;
        // At 44100 Hz a minute is 2,646,000 frames.
        EXPECT_GE(w.Frames(), size_t(60 * w.rate)) << n << " is shorter than a minute";
        float p = Peak(w);
        EXPECT_LT(p, minus12) << n << " leaves too little room for the effects";
        EXPECT_GT(p, minus18) << n << " is too quiet";
    }
}

// A loop joins without a click when the step from its last frame to its first is no bigger
// than the steps the signal itself takes around the join, and it carries no DC offset.
void ExpectSeamlessLoop(const std::string& name) {
    // The join step must be at most 4 times the RMS of the 255 sample steps on each side of the
    // join, plus 0.002 so that near-silent joins pass. Needing more than 2048 frames keeps the two
    // 1024-frame loudness windows from overlapping.
    Wav w = ReadWav(kDataDir + "/" + name + ".wav");
    ASSERT_TRUE(w.ok) << name << ": " << w.error;
    size_t n = w.Frames();
    ASSERT_GT(n, size_t(2048));
    for (int c = 0; c < w.channels; ++c) {
        auto s = [&](size_t i) { return w.samples[i * w.channels + c]; };
        double sum = 0, sq = 0;
        int count = 0;
        for (size_t i = 1; i < 256; ++i) {
            // d2 walks backwards from the last step, s(n-1) - s(n-2), so both windows sit right
            // against the join.
            double d1 = s(i) - s(i - 1), d2 = s(n - i) - s(n - i - 1);
            sq += d1 * d1 + d2 * d2;
            count += 2;
        }
        // The mean over every frame must stay under 0.005 for each channel.
        for (size_t i = 0; i < n; ++i) sum += s(i);
        double typical = std::sqrt(sq / count);
        double join = std::fabs(double(s(0)) - s(n - 1));
        EXPECT_LE(join, 4 * typical + 0.002)
            << name << " channel " << c << " clicks at the loop point";
        EXPECT_LT(std::fabs(sum / n), 0.005) << name << " channel " << c << " has a DC offset";
        // Nor does the level jump: the loudness just before and just after the join agree.
        double before = 0, after = 0;
        for (size_t i = 0; i < 1024; ++i) {
            before += double(s(n - 1 - i)) * s(n - 1 - i);
            after += double(s(i)) * s(i);
        }
        // The RMS of the last 1024 frames and of the first 1024 must differ by less than 0.08.
        EXPECT_LT(std::fabs(std::sqrt(before / 1024) - std::sqrt(after / 1024)), 0.08) << name;
    }
}

TEST(Sounds, UfoHumLoopsWithoutAClick) {
    ExpectSeamlessLoop("ufoloop");
}

TEST(Sounds, MusicTracksLoopWithoutAClick) {
    // A failed ASSERT inside the helper only returns from the helper, so the remaining tracks are
    // still checked.
    for (const char* n : kMusic) ExpectSeamlessLoop(n);
}

TEST(Sounds, OneShotEffectsStartAndEndInSilence) {
    for (const char* n : kEffects) {
        // The loop gets the seamless-join check instead, since it is never meant to fall silent.
        if (std::string(n) == "ufoloop") continue;
        Wav w = ReadWav(kDataDir + "/" + n + ".wav");
        ASSERT_TRUE(w.ok) << n;
        // These are the first stored sample and the last stored sample, which for stereo files
        // means the left channel first and the right channel last.
        EXPECT_LT(std::fabs(w.samples.front()), 0.01f) << n;
        EXPECT_LT(std::fabs(w.samples.back()), 0.01f) << n;
    }
}

// ---- reproducibility ------------------------------------------------------------------------

std::vector<char> Bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Each argument is wrapped in single quotes for the shell, so an argument must not itself contain
// one. The result is std::system's raw status, where 0 means success.
int RunCommand(const std::vector<std::string>& args) {
    std::string cmd;
    for (const std::string& a : args) cmd += "'" + a + "' ";
    return std::system(cmd.c_str());
}

// Regenerates into a fresh folder and compares with what the build made: every picture and
// effect, and one music track (the tracks share one renderer; all four would be slow).
TEST(Generator, SameSourcesGiveTheSameBytes) {
    // Naming the folder after the process id keeps separate test runs from writing into the same
    // folder.
    fs::path dir = fs::temp_directory_path() / ("zestrons_assets_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string gen = ZESTRONS_TEST_GENERATOR;
    ASSERT_EQ(RunCommand({gen, "images", ZESTRONS_TEST_FONT, dir.string()}), 0);
    ASSERT_EQ(RunCommand({gen, "effects", dir.string()}), 0);
    // Only "panic" is rendered, and the check near the end confirms that naming a track limits the
    // output to that track.
    ASSERT_EQ(RunCommand({gen, "music", ZESTRONS_TEST_SCORES, dir.string(), "panic"}), 0);
    ASSERT_EQ(RunCommand({gen, "icons", (dir / "icons").string()}), 0);
    for (const char* f : {"burger_sf1.png", "burger_bg.png", "logo.png", "icons/16x16.png",
                          "icons/512x512.png", "icons/icon.png"})
        EXPECT_TRUE(Bytes(dir / f) == Bytes(fs::path(kAssetDir) / f)) << f << " differs";
    std::vector<std::string> sounds(std::begin(kEffects), std::end(kEffects));
    sounds.push_back("panic");
    for (const std::string& n : sounds) {
        std::vector<char> again = Bytes(dir / (n + ".wav"));
        // Checking for an empty file first gives a clear message when the generator wrote nothing.
        EXPECT_FALSE(again.empty()) << n;
        EXPECT_TRUE(again == Bytes(fs::path(kDataDir) / (n + ".wav"))) << n << ".wav differs";
    }
    EXPECT_FALSE(fs::exists(dir / "title.wav")) << "only the named track is rendered";
    // This is reached only if no ASSERT above has stopped the test.
    fs::remove_all(dir);
}

}  // namespace
