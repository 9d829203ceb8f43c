// The space background and the start-up logo.
#include <algorithm>
#include <cmath>

#include "tools/assetgen/Art.h"
#include "tools/assetgen/Random.h"

namespace zestrons::assetgen {

namespace {

constexpr float kPi = 3.14159265358979f;

float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
float Smooth(float e0, float e1, float v) {
    float t = Clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

uint8_t To8(float v) {
    return uint8_t(std::clamp(int(std::lround(v * 255)), 0, 255));
}

// The canvas as 8-bit RGBA; fully transparent pixels are black, so they compress alike.
Picture ToRgbaPicture(const Canvas& c, int w, int h) {
    Picture pic = MakePicture(w, h, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba p = c.Pixel(x, y);
            uint8_t* d = pic.At(x, y);
            d[0] = To8(p.r);
            d[1] = To8(p.g);
            d[2] = To8(p.b);
            d[3] = To8(p.a);
            if (d[3] == 0) d[0] = d[1] = d[2] = 0;
        }
    return pic;
}

}  // namespace

// Covers the 1024 x 768 screen drawn centred at scale 1.2 under any rotation: the screen's
// half diagonal is 640 pixels, so the picture needs 2 * 640 / 1.2 = 1067 pixels a side.
Picture MakeBackground() {
    const int S = 1088;
    std::vector<float> rgb(size_t(S) * S * 3);
    // Deep blue-violet space with two veils of nebula, warped so they swirl.
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            float u = x / float(S), v = y / float(S);
            float wx = Fbm(u * 3 + 11, v * 3 + 7, 4, 5) - 0.5f;
            float wy = Fbm(u * 3 + 31, v * 3 + 17, 4, 6) - 0.5f;
            float n1 = Fbm(u * 2.6f + wx * 1.4f, v * 2.6f + wy * 1.4f, 6, 21);
            float n2 = Fbm(u * 3.4f - wy * 1.2f + 9, v * 3.4f + wx * 1.2f + 4, 6, 22);
            float dust = Fbm(u * 9 + wx, v * 9 + wy, 4, 23);
            float veil1 = std::pow(Smooth(0.42f, 0.82f, n1), 1.6f);
            float veil2 = std::pow(Smooth(0.45f, 0.85f, n2), 1.6f);
            float dark = Smooth(0.45f, 0.75f, dust) * 0.5f;  // dark lanes of dust
            float r = 0.020f + 0.010f * v, g = 0.024f, b = 0.070f + 0.025f * (1 - v);
            r += veil1 * 0.30f * (1 - dark) + veil2 * 0.03f;
            g += veil1 * 0.07f * (1 - dark) + veil2 * 0.16f * (1 - dark);
            b += veil1 * 0.36f * (1 - dark) + veil2 * 0.30f * (1 - dark);
            // A faint glow where the two veils meet.
            float meet = veil1 * veil2;
            r += meet * 0.25f;
            g += meet * 0.2f;
            b += meet * 0.3f;
            float* p = &rgb[(size_t(y) * S + x) * 3];
            p[0] = r;
            p[1] = g;
            p[2] = b;
        }
    auto add = [&](int x, int y, float r, float g, float b) {
        if (x < 0 || y < 0 || x >= S || y >= S) return;
        float* p = &rgb[(size_t(y) * S + x) * 3];
        p[0] += r;
        p[1] += g;
        p[2] += b;
    };
    Random rnd(2024);
    // Stars: many faint ones, fewer bright ones with a soft glow, a handful with spikes.
    auto star = [&](float sx, float sy, float bright, float size, Rgba tint, bool spikes) {
        int reach = int(size * 6 + (spikes ? 14 : 2));
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                float px = std::floor(sx) + dx + 0.5f - sx, py = std::floor(sy) + dy + 0.5f - sy;
                float r2 = px * px + py * py;
                float v = std::exp(-r2 / (size * size)) + 0.08f * std::exp(-r2 / (9 * size * size));
                if (spikes) {
                    float ax = std::fabs(px), ay = std::fabs(py);
                    v += 0.5f * std::exp(-ay * ay / 0.5f) * Clamp01(1 - ax / reach) +
                         0.5f * std::exp(-ax * ax / 0.5f) * Clamp01(1 - ay / reach);
                }
                v *= bright;
                add(int(std::floor(sx)) + dx, int(std::floor(sy)) + dy, v * tint.r, v * tint.g,
                    v * tint.b);
            }
    };
    static const Rgba tints[4] = {Rgb8(255, 255, 255), Rgb8(190, 215, 255), Rgb8(255, 235, 200),
                                  Rgb8(255, 200, 220)};
    for (int i = 0; i < 4200; ++i)
        star(rnd.Range(0, S), rnd.Range(0, S), rnd.Range(0.12f, 0.55f), rnd.Range(0.45f, 0.7f),
             tints[rnd.Int(0, 3)], false);
    for (int i = 0; i < 260; ++i)
        star(rnd.Range(0, S), rnd.Range(0, S), rnd.Range(0.5f, 0.95f), rnd.Range(0.8f, 1.3f),
             tints[rnd.Int(0, 3)], false);
    for (int i = 0; i < 14; ++i)
        star(rnd.Range(40, S - 40), rnd.Range(40, S - 40), rnd.Range(0.8f, 1.0f),
             rnd.Range(1.3f, 1.8f), tints[rnd.Int(0, 3)], true);
    // A distant ringed planet low in one corner, dim so sprites stay in front.
    {
        float pcx = 850, pcy = 830, pr = 70;
        for (int y = int(pcy - 170); y < int(pcy + 170); ++y)
            for (int x = int(pcx - 170); x < int(pcx + 170); ++x) {
                float dx = x + 0.5f - pcx, dy = y + 0.5f - pcy;
                float d = std::hypot(dx, dy);
                float* p = &rgb[(size_t(y) * S + x) * 3];
                // Ring: an ellipse tilted by 20 degrees, hidden behind the planet in its upper
                // half.
                float ca = std::cos(-20 * kPi / 180), sa = std::sin(-20 * kPi / 180);
                float rx = dx * ca - dy * sa, ry = (dx * sa + dy * ca) * 3.2f;
                float rd = std::hypot(rx, ry);
                float ring = Smooth(100, 106, rd) * (1 - Smooth(140, 150, rd)) *
                             (0.7f + 0.3f * std::sin(rd * 0.6f));
                bool behind = ry < 0 && d < pr;
                float cover = Clamp01(pr + 0.5f - d);
                if (cover > 0) {
                    float lx = (dx + 30) / pr, ly = (dy + 35) / pr;
                    float light = Clamp01(1.1f - std::sqrt(lx * lx + ly * ly) * 0.75f);
                    float bands =
                        0.5f + 0.5f * std::sin(dy * 0.22f + Fbm(dx / 20, dy / 6, 3, 90) * 4);
                    float r = (0.10f + 0.20f * bands) * light + 0.01f,
                          g = (0.05f + 0.10f * bands) * light + 0.01f,
                          b = (0.12f + 0.10f * bands) * light + 0.03f;
                    for (int k = 0; k < 3; ++k)
                        p[k] = p[k] * (1 - cover) + (k == 0 ? r : k == 1 ? g : b) * cover;
                }
                if (ring > 0 && !behind) {
                    float a = ring * 0.45f;
                    p[0] = p[0] * (1 - a) + 0.42f * a;
                    p[1] = p[1] * (1 - a) + 0.34f * a;
                    p[2] = p[2] * (1 - a) + 0.45f * a;
                }
            }
    }
    Picture pic = MakePicture(S, S, 3);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            const float* p = &rgb[(size_t(y) * S + x) * 3];
            uint8_t* d = pic.At(x, y);
            // Never pure black, so the background stays whole even when it is masked.
            d[0] = std::max<uint8_t>(To8(p[0]), 3);
            d[1] = std::max<uint8_t>(To8(p[1]), 4);
            d[2] = std::max<uint8_t>(To8(p[2]), 12);
        }
    return pic;
}

// The emblem of the logo and the program's icon: a burger planet, with an orbit ring when
// `ring` is set. Sizes are those of the logo times k; strokes never get thinner than a
// pixel can show.
void DrawEmblem(Canvas& c, float cx, float cy, float k, bool ring) {
    const int W = c.Width(), H = c.Height();
    Mask front = RoundRect(W, H, 0, cy, W, H, 0);
    Mask glow = Circle(W, H, cx, cy, 92 * k).Blurred(22 * k);
    c.Glow(glow, Rgb8(90, 140, 255), 0.55f);
    if (ring) {
        // Orbit ring behind the planet.
        Mask orbitBack = Ellipse(W, H, cx, cy, 150 * k, 38 * k, -12);
        orbitBack.Subtract(Ellipse(W, H, cx, cy, 143 * k, 32 * k, -12));
        Mask back = orbitBack;
        back.Subtract(front);
        c.Fill(back, Rgb8(120, 200, 255), 0.7f);
    }
    // The planet: a round burger.
    Mask planet = Circle(W, H, cx, cy, 80 * k);
    c.Fill(planet.Dilated(std::max(3 * k, 0.8f)), Ink());
    c.Fill(planet, Rgb8(120, 60, 30));
    auto band = [&](float y0, float y1, const Paint& p) {
        Mask m = planet;
        m.Intersect(RoundRect(W, H, 0, y0, W, y1, 0));
        c.Fill(m, p);
    };
    band(0, cy - 8 * k,
         Radial({cx - 30 * k, cy - 60 * k}, 130 * k, 110 * k,
                {{0, Rgb8(255, 225, 150)}, {0.4f, Rgb8(245, 165, 70)}, {1, Rgb8(170, 90, 30)}}));
    band(cy - 8 * k, cy + 6 * k,
         Linear({0, cy - 8 * k}, {0, cy + 6 * k},
                {{0, Rgb8(160, 240, 90)}, {1, Rgb8(50, 150, 40)}}));
    band(cy + 6 * k, cy + 14 * k, Solid(Rgb8(255, 205, 40)));
    band(cy + 14 * k, cy + 40 * k,
         Linear({0, cy + 14 * k}, {0, cy + 40 * k},
                {{0, Rgb8(140, 75, 40)}, {1, Rgb8(80, 40, 22)}}));
    band(cy + 40 * k, H,
         Linear({0, cy + 40 * k}, {0, cy + 80 * k},
                {{0, Rgb8(240, 160, 70)}, {1, Rgb8(160, 85, 30)}}));
    // Dark lines between the layers, where they are wide enough not to swallow the layers.
    for (float y : {cy - 8 * k, cy + 6 * k, cy + 14 * k, cy + 40 * k}) {
        if (k < 0.25f) break;
        Mask line = planet;
        line.Intersect(RoundRect(W, H, 0, y - 1.2f * k, W, y + 1.2f * k, 0));
        c.Fill(line, Ink(), 0.8f);
    }
    Random rnd(99);
    // Sesame seeds spread over the top bun, kept apart from each other.
    std::vector<Vec2> seeds;
    for (int tries = 0; tries < 400 && seeds.size() < 16; ++tries) {
        Vec2 p{cx + rnd.Range(-66, 66) * k, cy + rnd.Range(-74, -18) * k};
        if (std::hypot(p.x - cx, p.y - cy) > 70 * k) continue;
        bool clear = true;
        for (Vec2 q : seeds) clear = clear && std::hypot(p.x - q.x, p.y - q.y) > 17 * k;
        if (!clear) continue;
        seeds.push_back(p);
        Mask seed = Ellipse(W, H, p.x, p.y, 5 * k, 2.6f * k, rnd.Range(-40, 40));
        c.Fill(seed.Dilated(1.0f * k), Rgb8(150, 80, 30), 0.7f);
        c.Fill(seed, Rgb8(255, 248, 225));
    }
    // Shade the sphere: light from the upper left.
    Mask shade = planet;
    shade.Subtract(Circle(W, H, cx - 22 * k, cy - 24 * k, 92 * k).Blurred(14 * k));
    c.Fill(shade, Rgb8(20, 10, 40), 0.55f);
    if (ring) {
        Mask orbitFront = Ellipse(W, H, cx, cy, 150 * k, 38 * k, -12);
        orbitFront.Subtract(Ellipse(W, H, cx, cy, 143 * k, 32 * k, -12));
        orbitFront.Intersect(front);
        c.Fill(orbitFront.Dilated(std::max(1.5f * k, 0.5f)), Ink(), 0.8f);
        c.Fill(orbitFront, Linear({cx - 150 * k, 0}, {cx + 150 * k, 0},
                                  {{0, Rgb8(80, 160, 255)},
                                   {0.5f, Rgb8(220, 250, 255)},
                                   {1, Rgb8(80, 160, 255)}}));
    }
}

// The start-up logo: an emblem of a burger planet in orbit and the crew's name, on transparency.
Picture MakeLogo(const Lettering& font) {
    const int W = 640, H = 360;
    Canvas c(W, H);
    const float cx = 320;
    DrawEmblem(c, cx, 130, 1, true);
    // Name and tag line.
    Lettering::Style st;
    st.tracking = 6;
    Mask name = font.Fit(W, H, "ZESTRONS CREW", st, cx, 262, 520, 44);
    c.Fill(name.Dilated(2.5f), Ink());
    c.Fill(name,
           Linear({0, 240}, {0, 284},
                  {{0, Rgb8(255, 250, 200)}, {0.5f, Rgb8(255, 200, 60)}, {1, Rgb8(240, 110, 30)}}));
    Lettering::Style small;
    small.size = 26;
    small.tracking = 4;
    Mask presents = font.Text(W, H, "presents", small, cx, 318);
    c.Fill(presents.Dilated(1.5f), Ink(), 0.8f);
    c.Fill(presents, Rgb8(170, 220, 255));

    return ToRgbaPicture(c, W, H);
}

// The program's icon at size x size: the logo's emblem filling the square. Below 48 pixels
// the orbit ring is left out and the planet drawn larger, so the burger reads at 16.
Picture MakeIcon(int size) {
    Canvas c(size, size);
    float centre = size / 2.0f;
    bool ring = size >= 48;
    float k = ring ? size / 310.0f : size * 0.46f / 80.0f;
    DrawEmblem(c, centre, centre, k, ring);
    return ToRgbaPicture(c, size, size);
}

}  // namespace zestrons::assetgen
