// Preview pictures for looking at the generated art the way the game will show it.
#include "tools/assetgen/Preview.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/Art.h"
#include "tools/assetgen/PngFile.h"

namespace zestrons::assetgen {

namespace {

// Per-channel multiplier applied to sprite colours; the default of white leaves colours unchanged.
struct Tint {
    float r = 1, g = 1, b = 1;
};

// Cuts a rectangle out of the sheet and masks pure black away, as GrabImage does.
Picture Cut(const Picture& sheet, int x0, int y0, int w, int h) {
    Picture p = MakePicture(w, h, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* s = sheet.At(x0 + x, y0 + y);
            uint8_t* d = p.At(x, y);
            d[0] = s[0], d[1] = s[1], d[2] = s[2];
            // Only pure black becomes fully transparent. Any nonzero channel, even 1, makes the
            // pixel fully opaque.
            d[3] = (s[0] | s[1] | s[2]) ? 255 : 0;
        }
    return p;
}

// Plain "over" blend of an RGB colour into the first three channels. Out-of-bounds and
// non-positive alpha are skipped, and alpha above 1 is clamped. Example: r=1, a=0.5, d[0]=100
// gives 127.5+50=177.5, stored as 177.
void BlendPixel(Picture& dst, int x, int y, float r, float g, float b, float a) {
    if (x < 0 || y < 0 || x >= dst.width || y >= dst.height || a <= 0) return;
    uint8_t* d = dst.At(x, y);
    a = std::min(a, 1.0f);
    d[0] = uint8_t(std::clamp(r * 255 * a + d[0] * (1 - a), 0.0f, 255.0f));
    d[1] = uint8_t(std::clamp(g * 255 * a + d[1] * (1 - a), 0.0f, 255.0f));
    d[2] = uint8_t(std::clamp(b * 255 * a + d[2] * (1 - a), 0.0f, 255.0f));
}

// Renders the string into a coverage mask and uses each mask value as blend alpha. The mask width
// is the text advance plus 8 and its height is 1.5 times the size.
void Text(Picture& dst, const Lettering& font, const std::string& s, float size, int x, int y,
          Tint c, bool shadow) {
    Lettering::Style st;
    st.size = size;
    int w = int(font.Advance(s, st)) + 8, h = int(size * 1.5f);
    Mask m = font.Draw(w, h, s, st, 2, size * 1.05f);
    // With shadow, pass 0 first draws dark grey at (x, y+2), then pass 1 draws the colour at (x-2,
    // y), so the shadow sits 2 px right and 2 px below the text.
    for (int pass = shadow ? 0 : 1; pass < 2; ++pass) {
        int ox = pass == 0 ? 2 : 0;
        Tint t = pass == 0 ? Tint{20 / 255.0f, 20 / 255.0f, 20 / 255.0f} : c;
        for (int yy = 0; yy < h; ++yy)
            for (int xx = 0; xx < w; ++xx)
                BlendPixel(dst, x + xx + ox - 2, y + yy + ox, t.r, t.g, t.b, m.At(xx, yy));
    }
}

// Draws a sprite centred at (cx, cy) turned and scaled like DrawImage, sampled nearest.
// With alphaBlend the sprite is mixed in by alpha; otherwise masked pixels are cut (BLEND_MASK).
void DrawSprite(Picture& dst, const Picture& spr, float cx, float cy, float rotDeg, float sx,
                float sy, float alpha, Tint tint, bool alphaBlend) {
    // The scan box reaches half the scaled sprite's diagonal plus 2 px, so every rotation stays
    // inside it. A 64x64 sprite at scale 1 gives about 45.3+2, or 47 px.
    float a = rotDeg * 3.14159265f / 180, ca = std::cos(a), sa = std::sin(a);
    float reach = std::hypot(spr.width * sx, spr.height * sy) / 2 + 2;
    for (int y = int(cy - reach); y <= int(cy + reach); ++y)
        for (int x = int(cx - reach); x <= int(cx + reach); ++x) {
            // Inverse mapping: each destination pixel centre is rotated back by the angle and
            // divided by the scale into sprite coordinates. This leaves no gaps when the sprite is
            // enlarged.
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            float u = (dx * ca + dy * sa) / sx + spr.width / 2.0f;
            float v = (-dx * sa + dy * ca) / sy + spr.height / 2.0f;
            int iu = int(std::floor(u)), iv = int(std::floor(v));
            if (iu < 0 || iv < 0 || iu >= spr.width || iv >= spr.height) continue;
            const uint8_t* s = spr.At(iu, iv);
            // Transparent sprite pixels are skipped in both modes. In alphaBlend mode the single
            // alpha argument is used, not the sprite's own alpha.
            if (s[3] == 0) continue;
            BlendPixel(dst, x, y, s[0] / 255.0f * tint.r, s[1] / 255.0f * tint.g,
                       s[2] / 255.0f * tint.b, alphaBlend ? alpha : 1.0f);
        }
}

// The background is centred on (512, 384), the middle of a 1024x768 screen, whatever the size of
// dst. Destination pixels that map outside bg are painted magenta.
void Background(Picture& dst, const Picture& bg, float rotDeg, float scale) {
    float a = rotDeg * 3.14159265f / 180, ca = std::cos(a), sa = std::sin(a);
    for (int y = 0; y < dst.height; ++y)
        for (int x = 0; x < dst.width; ++x) {
            float dx = x + 0.5f - 512, dy = y + 0.5f - 384;
            int u = int(std::floor((dx * ca + dy * sa) / scale + bg.width / 2.0f));
            int v = int(std::floor((-dx * sa + dy * ca) / scale + bg.height / 2.0f));
            uint8_t* d = dst.At(x, y);
            if (u < 0 || v < 0 || u >= bg.width || v >= bg.height) {
                d[0] = 255, d[1] = 0, d[2] = 255;  // a hole shows as magenta
                continue;
            }
            const uint8_t* s = bg.At(u, v);
            d[0] = s[0], d[1] = s[1], d[2] = s[2];
        }
}

// Animation frames sit side by side with a 1-px gap; for example, w=32 puts frame 2 at c.x+66. An
// unknown name yields a 1x1 all-zero picture, whose alpha of 0 makes DrawSprite draw nothing.
Picture Frame(const Picture& sheet, const char* name, int frame = 0) {
    for (const SheetCell& c : SheetCells())
        if (c.name == name) return Cut(sheet, c.x + (c.w + 1) * frame, c.y, c.w, c.h);
    return MakePicture(1, 1, 4);
}

Picture ContactSheet(const Picture& sheet, const Lettering& font) {
    const int W = 1500, pad = 14, labelH = 22;
    struct Item {
        std::string label;
        Picture pic;
    };
    std::vector<Item> items;
    for (const SheetCell& c : SheetCells())
        for (int f = 0; f < c.frames; ++f)
            items.push_back({c.frames > 1 ? c.name + " " + std::to_string(f) : c.name,
                             Cut(sheet, c.x + (c.w + 1) * f, c.y, c.w, c.h)});
    // Flow layout: first pass finds the height.
    auto layout = [&](Picture* out) {
        int x = pad, y = pad, rowH = 0;
        for (const Item& it : items) {
            // Each item is shown at twice its size, at least 60 px wide, with a label strip below
            // it.
            int w = std::max(it.pic.width * 2, 60), h = it.pic.height * 2 + labelH;
            // Wrap to a new row when the item and its right padding would pass W.
            if (x + w + pad > W) x = pad, y += rowH + pad, rowH = 0;
            if (out) {
                for (int yy = 0; yy < it.pic.height * 2; ++yy)
                    for (int xx = 0; xx < it.pic.width * 2; ++xx) {
                        uint8_t* d = out->At(x + xx, y + yy);
                        // Transparent pixels show an 8-px checkerboard of grey 96 and 140.
                        bool dark = ((xx / 8) + (yy / 8)) % 2;
                        const uint8_t* s = it.pic.At(xx / 2, yy / 2);
                        uint8_t g = dark ? 96 : 140;
                        d[0] = s[3] ? s[0] : g;
                        d[1] = s[3] ? s[1] : g;
                        d[2] = s[3] ? s[2] : g;
                    }
                Text(*out, font, it.label, 15, x, y + it.pic.height * 2 + 2, {0.9f, 0.9f, 0.9f},
                     false);
            }
            x += w + pad;
            rowH = std::max(rowH, h);
        }
        // Both passes run the same arithmetic, so the height measured with nullptr matches the
        // positions drawn later.
        return y + rowH + pad;
    };
    // The output must be allocated before drawing, so the first pass only measures.
    int h = layout(nullptr);
    Picture out = MakePicture(W, h, 3);
    std::fill(out.pixels.begin(), out.pixels.end(), uint8_t(40));
    layout(&out);
    return out;
}

Picture FontSample(const Picture& bg, const Lettering& font) {
    Picture out = MakePicture(1024, 420, 3);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // Takes a 1024-wide window centred horizontally on bg, starting (bg.height-768)/2 rows
            // down. bg must therefore be at least 1024 wide and tall enough for 420 rows from that
            // offset.
            const uint8_t* s = bg.At(x + (bg.width - 1024) / 2, y + (bg.height - 768) / 2);
            std::copy(s, s + 3, out.At(x, y));
        }
    const Tint green{0, 245 / 255.0f, 0}, dim{0, 100 / 255.0f, 0},
        yellow{245 / 255.0f, 245 / 255.0f, 0};
    Text(out, font, "Score:01250", 32, 0, 0, green, true);
    Text(out, font, "Best:25000", 32, 430, 0, green, true);
    Text(out, font, "Level:03", 32, 880, 0, green, true);
    Text(out, font, "Start New Game", 32, 400, 60, green, false);
    Text(out, font, "Sound Volume: 100%", 32, 370, 95, dim, false);
    Text(out, font, "Music Track: Zestron", 32, 360, 130, dim, false);
    Text(out, font, "LEVEL COMPLETE! - BONUS: 500", 32, 250, 190, {0, 250 / 255.0f, 0}, true);
    Text(out, font, "LEVEL: 2 - Warping... Prepare For Arrival!", 32, 150, 240,
         {250 / 255.0f, 250 / 255.0f, 0}, true);
    Text(out, font, "- Toggle this menu during PLAY by pressing SPACE -", 32, 70, 300, yellow,
         false);
    Text(out, font, "Power-Up: [ Auto: Shield ]  [ Trigger: Mines 3 ]", 32, 250, 370, green, true);
    return out;
}

Picture Scene(const Picture& sheet, const Picture& bg, const Lettering& font) {
    // Left: the title screen. Right: a moment of play with the background turned and scaled.
    Picture out = MakePicture(2048, 768, 3);
    Picture left = MakePicture(1024, 768, 3), right = MakePicture(1024, 768, 3);
    Background(left, bg, 0, 1);
    DrawSprite(left, Frame(sheet, "title"), 532, 180, 0, 1, 1, 1, {}, false);
    const char* menu[] = {"Start New Game",     "Resume Current Game", "Quit Current Game",
                          "Sound Volume: 100%", "Music Volume: 100%",  "Music Track: Zestron",
                          "Exit Zestrons"};
    Lettering::Style st;
    st.size = 32;
    for (int i = 0; i < 7; ++i) {
        Tint c = i == 0   ? Tint{0, 245 / 255.0f, 0}
                 : i == 5 ? Tint{125 / 255.0f, 0, 0}
                          : Tint{0, 100 / 255.0f, 0};
        // Each menu line is centred on x=512 by subtracting half its advance at the same size of
        // 32.
        Text(left, font, menu[i], 32, 512 - int(font.Advance(menu[i], st)) / 2, 300 + 35 * i, c,
             false);
    }
    DrawSprite(left, Frame(sheet, "ship"), 600, 320, 330, 0.8f, 0.8f, 1, {}, false);

    Background(right, bg, 37, 1.2f);
    DrawSprite(right, Frame(sheet, "flame"), 300 - 60 * 0.7f, 300 + 0, 90 + 90, 1.4f, 1.4f / 1.9f,
               0.4f, {}, true);
    DrawSprite(right, Frame(sheet, "burger"), 300, 300, 20, 0.7f, 0.7f, 1, {}, false);
    DrawSprite(right, Frame(sheet, "burger"), 780, 520, -40, 0.45f, 0.45f, 1, {}, false);
    DrawSprite(right, Frame(sheet, "burger"), 150, 600, 75, 0.25f, 0.25f, 1, {}, false);
    DrawSprite(right, Frame(sheet, "ship", 2), 512, 420, 30, 1, 0.6f, 1, {}, false);
    DrawSprite(right, Frame(sheet, "shot"), 545, 360, 30, 1, 1, 1, {}, false);
    DrawSprite(right, Frame(sheet, "ufo"), 820, 180, 15, 0.6f, 0.6f, 1, {}, false);
    DrawSprite(right, Frame(sheet, "fry"), 720, 260, 200, 0.6f, 0.6f, 1, {}, false);
    DrawSprite(right, Frame(sheet, "icons", 5), 200, 180, 0, 1, 1, 1, {}, false);
    DrawSprite(right, Frame(sheet, "ring"), 200, 180, 0, 0.22f, 0.22f, 0.6f, {1, 0, 0}, true);
    DrawSprite(right, Frame(sheet, "icons", 2), 420, 560, 40, 1, 1, 1, {}, false);
    DrawSprite(right, Frame(sheet, "icons", 3), 600, 600, -20, 1, 1, 1, {}, false);
    DrawSprite(right, Frame(sheet, "icons", 0), 512 + 45 * 0.7f, 420 - 45 * 0.7f, 45, 1, 1, 1, {},
               false);
    // Six copies are placed at angle i radians on a 28-px circle around (512, 420), with alpha
    // falling from 0.9 to 0.3 for i=5.
    for (int i = 0; i < 6; ++i)
        DrawSprite(right, Frame(sheet, "icons", 1), 512 + 28 * std::sin(i), 420 - 28 * std::cos(i),
                   i * 57.0f, 1, 1, 0.9f - i * 0.12f, {1, 1, 1}, true);
    DrawSprite(right, Frame(sheet, "icons", 4), 470, 470, 10, 1.3f, 1.3f, 0.5f, {0.8f, 0.8f, 1},
               true);
    DrawSprite(right, Frame(sheet, "explosion"), 860, 600, 30, 0.8f, 0.8f, 0.7f, {}, true);
    DrawSprite(right, Frame(sheet, "spark"), 330, 420, 20, 1, 1, 0.8f, {}, true);
    DrawSprite(right, Frame(sheet, "spark"), 360, 470, 60, 0.7f, 0.7f, 0.6f, {}, true);
    DrawSprite(right, Frame(sheet, "ring"), 650, 300, 0, 1.6f, 1.6f, 0.5f, {}, true);
    DrawSprite(right, Frame(sheet, "gameover"), 512, 320, 0, 1, 1, 0.8f, {}, true);
    Text(right, font, "Score:01250", 32, 0, 0, {0, 245 / 255.0f, 0}, true);
    // Ships centred at x=27 and x=55, y=770, so rows past 768 are clipped by BlendPixel.
    for (int i = 0; i < 2; ++i)
        DrawSprite(right, Frame(sheet, "ship"), 13 + 28 * i + 14, 750 + 20, 0, 1, 0.6f, 1, {},
                   false);

    // Both halves have 3 channels, so each row is 1024*3 contiguous bytes, copied into the left
    // and right halves of out.
    for (int y = 0; y < 768; ++y) {
        std::copy(left.At(0, y), left.At(0, y) + 1024 * 3, out.At(0, y));
        std::copy(right.At(0, y), right.At(0, y) + 1024 * 3, out.At(1024, y));
    }
    return out;
}

}  // namespace

// Reads the sprite sheet, background and logo from imageDir; ReadPng throws if any is missing.
// Writes four previews into outDir.
void MakePreview(const std::string& imageDir, const Lettering& font, const std::string& outDir) {
    Picture sheet = ReadPng(imageDir + "/burger_sf1.png");
    Picture bg = ReadPng(imageDir + "/burger_bg.png");
    Picture logo = ReadPng(imageDir + "/logo.png");
    WritePng(outDir + "/contact_sheet.png", ContactSheet(sheet, font));
    WritePng(outDir + "/font_sample.png", FontSample(bg, font));
    Picture scene = Scene(sheet, bg, font);
    WritePng(outDir + "/scene.png", scene);
    // The logo over the background as the start-up screen shows it.
    Picture start = MakePicture(1024, 768, 3);
    Background(start, bg, 0, 1);
    for (int y = 0; y < logo.height; ++y)
        for (int x = 0; x < logo.width; ++x) {
            const uint8_t* s = logo.At(x, y);
            // Centres the logo on (512, 350), using its fourth channel as alpha; pixels falling
            // off the screen are clipped.
            BlendPixel(start, 512 - logo.width / 2 + x, 350 - logo.height / 2 + y, s[0] / 255.0f,
                       s[1] / 255.0f, s[2] / 255.0f, s[3] / 255.0f);
        }
    WritePng(outDir + "/logo_screen.png", start);
}

}  // namespace zestrons::assetgen
