// The sprite sheet: every picture the game cuts, drawn at its place on pure black.
#include <algorithm>
#include <cmath>

#include "tools/assetgen/Art.h"
#include "tools/assetgen/Random.h"

namespace zestrons::assetgen {

namespace {

// The sheet's size in pixels; every cell in SheetCells must fit inside it, e.g. the ring at 488 +
// 256 = 744 wide and the title at 376 + 188 = 564 high.
constexpr float kPi = 3.14159265358979f;
constexpr int kSheetW = 768;
constexpr int kSheetH = 576;

float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
// Hermite step 3t² - 2t³ of v's position between the two edges, clamped to 0..1; e.g. Smooth(0, 1,
// 0.5) gives 0.5.
float Smooth(float e0, float e1, float v) {
    float t = Clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Palette for fire and light: 0 dark red through orange and yellow to white.
Rgba FireColour(float t) {
    static const std::vector<std::pair<float, Rgba>> stops = {
        {0.0f, Rgb8(60, 0, 10)},     {0.25f, Rgb8(190, 30, 20)},  {0.5f, Rgb8(255, 120, 20)},
        {0.72f, Rgb8(255, 210, 60)}, {0.9f, Rgb8(255, 250, 200)}, {1.0f, Rgb8(255, 255, 255)}};
    // Samples a horizontal gradient that runs from x = 0 to x = 1 at (t, 0), so the gradient
    // position equals t, which is clamped to the stops' range first.
    return Linear({0, 0}, {1, 0}, stops)(Clamp01(t), 0);
}

// Light image from a function giving intensity 0..1 per pixel, coloured by the palette.
Canvas LightField(int w, int h, const std::function<float(float, float)>& intensity,
                  const std::function<Rgba(float)>& palette) {
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Intensity is sampled at the pixel centre.
            float v = Clamp01(intensity(x + 0.5f, y + 0.5f));
            if (v <= 0) continue;
            Rgba col = palette(v);
            // Alpha saturates at v = 0.4, so only the faint outskirts fade; e.g. v = 0.2 gives
            // alpha 0.5.
            float a = Clamp01(v * 2.5f);
            float* p = c.Raw(x, y);
            // Colour is stored times alpha (premultiplied). PlaceSprite divides by alpha for
            // cutouts and reads these values directly for glows.
            p[0] = col.r * a;
            p[1] = col.g * a;
            p[2] = col.b * a;
            p[3] = a;
        }
    return c;
}

// A glossy highlight: a soft ellipse of white.
void Highlight(Canvas& c, const Mask& clip, float cx, float cy, float rx, float ry, float angle,
               float strength) {
    // The blur is 0.6 times the smaller radius, which softens the edge. Intersecting with clip
    // keeps the highlight inside the shape it lights.
    Mask m = Ellipse(c.Width(), c.Height(), cx, cy, rx, ry, angle).Blurred(std::min(rx, ry) * 0.6f);
    m.Intersect(clip);
    c.Fill(m, Rgb8(255, 255, 255), strength);
}

// ---- Ship ------------------------------------------------------------------------------------

Canvas DrawShip(int frame) {
    // The canvas matches the ship cell's 28 x 68. The game squashes the height, so the drawing is
    // made tall.
    const int W = 28, H = 68;
    Canvas c(W, H);
    // Thrust flame under the engine, drawn first so the hull overlaps its root.
    if (frame > 0) {
        // Indexed by frame, so frame must be 0 to 3; entry 0 is never read because frame 0 draws
        // no flame.
        static const float lengths[4] = {0, 12.5f, 15.5f, 10.0f};
        static const float widths[4] = {0, 4.6f, 4.0f, 5.0f};
        float len = lengths[frame], wid = widths[frame];
        // The flame starts at y 51, inside the nozzle (48 to 53), so the nozzle drawn later hides
        // the flame's root.
        float top = 51.0f;
        // The outer flame is a pentagon: full width at the top, narrowing to 0.55 of the width at
        // 45% of the length, and ending in a point.
        Mask outer = Polygon(W, H,
                             {{14 - wid, top},
                              {14 + wid, top},
                              {14 + wid * 0.55f, top + len * 0.45f},
                              {14, top + len},
                              {14 - wid * 0.55f, top + len * 0.45f}});
        Mask mid = Polygon(W, H,
                           {{14 - wid * 0.62f, top},
                            {14 + wid * 0.62f, top},
                            {14 + wid * 0.3f, top + len * 0.45f},
                            {14, top + len * 0.72f},
                            {14 - wid * 0.3f, top + len * 0.45f}});
        Mask core = Ellipse(W, H, 14, top + 2.5f, wid * 0.35f, len * 0.22f);
        // The flame is painted outer, then mid, then core, so each hotter and smaller layer lies
        // over the cooler one.
        c.Fill(outer,
               Linear({0, top}, {0, top + len}, {{0, Rgb8(255, 170, 40)}, {1, Rgb8(230, 40, 30)}}));
        c.Fill(mid, Linear({0, top}, {0, top + len * 0.7f},
                           {{0, Rgb8(255, 250, 190)}, {1, Rgb8(255, 200, 50)}}));
        c.Fill(core, Rgb8(235, 250, 255));
    }
    // Hull: a slim dart with swept wings; heights are doubled since the game squashes it to 0.6.
    std::vector<Vec2> hull = {{14, 2},     {17.2f, 13}, {18.6f, 30}, {19, 38},   {17.6f, 50},
                              {10.4f, 50}, {9, 38},     {9.4f, 30},  {10.8f, 13}};
    // Only the left wing is listed; the right wing is its mirror image.
    std::vector<Vec2> wingL = {{10, 27}, {2.2f, 43}, {2.2f, 52}, {5, 52}, {10.4f, 46}};
    std::vector<Vec2> wingR;
    // Mirrors about x = 14, the ship's centre line; e.g. a wing point at x 2.2 goes to 25.8.
    for (Vec2 p : wingL) wingR.push_back({28 - p.x, p.y});
    Mask hullM = Polygon(W, H, hull);
    Mask wings = Polygon(W, H, wingL);
    wings.Union(Polygon(W, H, wingR));
    Mask nozzle = RoundRect(W, H, 10.5f, 48, 17.5f, 53, 1.2f);
    Mask all = hullM;
    all.Union(wings).Union(nozzle);
    // The dark outline is the union grown by 1.1 pixels, painted first so the parts cover all of
    // it except a rim.
    c.Fill(all.Dilated(1.1f), Ink());
    // The nozzle is painted before the wings and hull, so the hull overlaps its top.
    c.Fill(nozzle,
           Linear({10.5f, 0}, {17.5f, 0},
                  {{0, Rgb8(70, 75, 90)}, {0.5f, Rgb8(170, 175, 190)}, {1, Rgb8(60, 65, 80)}}));
    c.Fill(wings, Linear({2, 0}, {26, 0},
                         {{0, Rgb8(150, 20, 40)},
                          {0.3f, Rgb8(235, 50, 55)},
                          {0.5f, Rgb8(255, 110, 90)},
                          {0.7f, Rgb8(235, 50, 55)},
                          {1, Rgb8(150, 20, 40)}}));
    // Dark seam between wings and hull.
    c.Fill(hullM.Dilated(0.7f), Rgb8(40, 30, 50));
    // The lightest stop sits at 0.42 rather than the middle, so the hull looks lit slightly from
    // the left.
    c.Fill(hullM, Linear({9, 0}, {19, 0},
                         {{0, Rgb8(120, 130, 165)},
                          {0.42f, Rgb8(248, 250, 255)},
                          {0.6f, Rgb8(215, 222, 240)},
                          {1, Rgb8(105, 112, 150)}}));
    // Red stripe down the spine and a cyan canopy.
    c.Fill(RoundRect(W, H, 13.2f, 31, 14.8f, 47, 0.8f), Rgb8(230, 50, 60));
    // The canopy gets a dark rim 0.8 pixels wide, then a gradient running from pale cyan at the
    // top to deep blue.
    Mask canopy = Ellipse(W, H, 14, 19.5f, 2.6f, 7.5f);
    c.Fill(canopy.Dilated(0.8f), Rgb8(30, 40, 80));
    c.Fill(canopy,
           Linear({0, 12}, {0, 27},
                  {{0, Rgb8(200, 255, 255)}, {0.4f, Rgb8(60, 200, 255)}, {1, Rgb8(20, 90, 200)}}));
    // A small white glint on the canopy's left side.
    c.Fill(Ellipse(W, H, 13.2f, 16.5f, 0.9f, 2.6f), Rgb8(255, 255, 255), 0.9f);
    // Engine glow at rest, a plain metal ring while thrusting.
    if (frame == 0) c.Fill(Ellipse(W, H, 14, 52.2f, 2.6f, 1.2f), Rgb8(120, 200, 255));
    // The returned canvas is premultiplied RGBA, ready for PlaceSprite with the Cutout finish.
    return c;
}

// ---- Shot ------------------------------------------------------------------------------------

Canvas DrawShot() {
    // Matches the shot cell, 8 x 18.
    const int W = 8, H = 18;
    Canvas c(W, H);
    // Three nested capsules, each narrower and shorter than the last, go from an orange glow to a
    // white core.
    c.Fill(Capsule(W, H, {4, 3.6f}, {4, 14.4f}, 2.9f),
           Linear({0, 1}, {0, 17}, {{0, Rgb8(255, 200, 80)}, {1, Rgb8(255, 70, 30)}}));
    c.Fill(Capsule(W, H, {4, 3.8f}, {4, 13}, 1.8f), Rgb8(255, 240, 150));
    c.Fill(Capsule(W, H, {4, 3.8f}, {4, 10}, 0.9f), Rgb8(255, 255, 255));
    return c;
}

// ---- Icons -----------------------------------------------------------------------------------

Canvas DrawGunSatellite() {
    // Icons are 28 x 28, the size of each frame in the icons cell.
    const int S = 28;
    Canvas c(S, S);
    Mask panelL = RoundRect(S, S, 2, 12, 8.5f, 20, 0.8f);
    Mask panelR = RoundRect(S, S, 19.5f, 12, 26, 20, 0.8f);
    Mask struts = RoundRect(S, S, 6, 15, 22, 17, 0.5f);
    Mask barrel = RoundRect(S, S, 12.3f, 2.2f, 15.7f, 12, 0.8f);
    Mask body = Circle(S, S, 14, 16, 6.6f);
    Mask all = panelL;
    all.Union(panelR).Union(struts).Union(barrel).Union(body);
    // One outline around the union of all parts, so where parts touch no dark line shows.
    c.Fill(all.Dilated(1.1f), Ink());
    c.Fill(struts, Rgb8(150, 155, 170));
    Paint panel = Linear({0, 12}, {0, 20}, {{0, Rgb8(110, 170, 255)}, {1, Rgb8(30, 60, 170)}});
    c.Fill(panelL, panel);
    c.Fill(panelR, panel);
    // Four dark grooves, two on each solar panel.
    for (float x : {4.2f, 6.3f, 21.7f, 23.8f})
        c.Fill(RoundRect(S, S, x - 0.35f, 12, x + 0.35f, 20, 0), Rgb8(20, 30, 80), 0.8f);
    c.Fill(barrel,
           Linear({12.3f, 0}, {15.7f, 0},
                  {{0, Rgb8(90, 95, 110)}, {0.45f, Rgb8(230, 232, 240)}, {1, Rgb8(80, 85, 100)}}));
    // The body is lit by a radial gradient whose centre is offset up and to the left.
    c.Fill(
        body,
        Radial({11.8f, 13.6f}, 8.5f, 8.5f,
               {{0, Rgb8(255, 255, 255)}, {0.35f, Rgb8(190, 198, 215)}, {1, Rgb8(70, 78, 100)}}));
    // A red lens with a light dot, both offset up and to the left of the lens centre.
    c.Fill(Circle(S, S, 14, 17.5f, 2.1f), Rgb8(255, 60, 60));
    c.Fill(Circle(S, S, 13.4f, 16.9f, 0.8f), Rgb8(255, 210, 200));
    return c;
}

// This icon is a light image, so it is placed with the Glow finish: there is no outline, and dim
// pixels are cut away.
Canvas DrawShieldSpark() {
    const int S = 28;
    float cx = 14, cy = 14;
    return LightField(
        S, S,
        [=](float x, float y) {
            float dx = x - cx, dy = y - cy;
            float r = std::hypot(dx, dy);
            // Two crossed bars: the first is 1.8 wide in x and 12 long in y, the second the same
            // turned 90 degrees.
            float star =
                std::max(Clamp01(1 - std::fabs(dx) / 1.8f) * Clamp01(1 - std::fabs(dy) / 12.0f),
                         Clamp01(1 - std::fabs(dy) / 1.8f) * Clamp01(1 - std::fabs(dx) / 12.0f));
            float core = Clamp01(1.15f - r / 6.5f);
            float halo = 0.55f * std::exp(-r * r / 40.0f);
            // Taking the maximum means the bars, core and halo do not add up where they overlap.
            return std::max({star, core * core, halo});
        },
        [](float v) {
            // The palette runs from soft blue at low intensity to white, with the blend between v
            // 0.25 and 0.9.
            return Mix(Rgb8(110, 170, 255), Rgb8(255, 255, 255), Smooth(0.25f, 0.9f, v));
        });
}

Canvas DrawMine() {
    const int S = 28;
    Canvas c(S, S);
    Mask spikes(S, S);
    // Eight spikes, 45 degrees apart, offset by 22.5 degrees so none points straight up.
    for (int i = 0; i < 8; ++i) {
        float a = i * kPi / 4 + kPi / 8;
        // (sx, cy) is the spike's direction; an angle of 0 points up, because image y grows
        // downward.
        float sx = std::sin(a), cy = -std::cos(a);
        // A perpendicular to that direction, used for the width of the spike's base.
        float px = -cy, py = sx;
        // Each spike is a triangle with a base 4.4 wide at radius 6 and its tip at radius 12.3.
        spikes.Union(Polygon(S, S,
                             {{14 + sx * 6 + px * 2.2f, 14 + cy * 6 + py * 2.2f},
                              {14 + sx * 12.3f, 14 + cy * 12.3f},
                              {14 + sx * 6 - px * 2.2f, 14 + cy * 6 - py * 2.2f}}));
    }
    Mask body = Circle(S, S, 14, 14, 7.6f);
    Mask all = spikes;
    all.Union(body);
    c.Fill(all.Dilated(1.0f), Ink());
    c.Fill(spikes,
           Radial({14, 14}, 12, 12, {{0.4f, Rgb8(240, 240, 250)}, {1, Rgb8(120, 125, 145)}}));
    c.Fill(body,
           Radial({11.5f, 11.5f}, 10, 10,
                  {{0, Rgb8(255, 140, 120)}, {0.4f, Rgb8(200, 30, 40)}, {1, Rgb8(90, 10, 30)}}));
    // A dark groove around the centre, between radius 4.2 and 5.2.
    c.Fill(Annulus(S, S, 14, 14, 4.2f, 5.2f), Rgb8(40, 10, 20), 0.8f);
    c.Fill(Circle(S, S, 14, 14, 2.6f),
           Radial({13.2f, 13.2f}, 3, 3, {{0, Rgb8(255, 255, 220)}, {1, Rgb8(255, 210, 40)}}));
    return c;
}

Canvas DrawRocket() {
    const int S = 28;
    Canvas c(S, S);
    // The flame is painted before the outline, so the outline covers the flame's root where it
    // meets the body.
    Mask flame = Polygon(S, S, {{11.6f, 19}, {16.4f, 19}, {15, 23}, {14, 26.5f}, {13, 23}});
    Mask body = Polygon(
        S, S, {{14, 1.8f}, {16.6f, 6}, {17, 10}, {17, 19.5f}, {11, 19.5f}, {11, 10}, {11.4f, 6}});
    Mask finL = Polygon(S, S, {{11.2f, 12.5f}, {7, 18.5f}, {7, 21.5f}, {11.2f, 19}});
    Mask finR = Polygon(S, S, {{16.8f, 12.5f}, {21, 18.5f}, {21, 21.5f}, {16.8f, 19}});
    // The nose is the part of the body above y 8.2; it is painted red after the body.
    Mask nose = body;
    nose.Intersect(RoundRect(S, S, 0, 0, 28, 8.2f, 0));
    Mask all = body;
    all.Union(finL).Union(finR);
    c.Fill(flame,
           Linear({0, 19}, {0, 26},
                  {{0, Rgb8(255, 250, 190)}, {0.5f, Rgb8(255, 180, 40)}, {1, Rgb8(240, 60, 20)}}));
    c.Fill(all.Dilated(1.0f), Ink());
    Paint red =
        Linear({7, 0}, {21, 0},
               {{0, Rgb8(140, 20, 30)}, {0.45f, Rgb8(255, 80, 70)}, {1, Rgb8(130, 15, 30)}});
    c.Fill(finL, red);
    c.Fill(finR, red);
    c.Fill(
        body,
        Linear({11, 0}, {17, 0},
               {{0, Rgb8(130, 135, 160)}, {0.4f, Rgb8(255, 255, 255)}, {1, Rgb8(120, 125, 150)}}));
    c.Fill(nose, red);
    // A blue porthole on the body.
    c.Fill(Circle(S, S, 14, 12, 1.5f), Rgb8(40, 150, 255));
    return c;
}

Canvas DrawSmokePuff() {
    const int S = 28;
    Canvas c(S, S);
    Mask cloud(S, S);
    // Each row holds a blob's centre x, centre y and radius.
    const float blobs[5][3] = {
        {10, 15, 6.3f}, {17.5f, 14, 6.8f}, {13.5f, 9.5f, 5.8f}, {14, 18.5f, 5.6f}, {19, 19, 4.6f}};
    for (const auto& b : blobs) cloud.Union(Circle(S, S, b[0], b[1], b[2]));
    c.Fill(cloud, Rgb8(120, 125, 140));
    // Each blob shaded from its upper left, so the puff reads as billowing.
    for (const auto& b : blobs) {
        // Each blob's shading is shrunk by 0.8 pixels, so the flat grey fill shows as a rim
        // between overlapping blobs.
        Mask m = Circle(S, S, b[0], b[1], b[2] - 0.8f);
        // The gradient's centre is offset up and left by a fraction of the radius, so each blob is
        // brightest there.
        c.Fill(m, Radial({b[0] - b[2] * 0.35f, b[1] - b[2] * 0.4f}, b[2] * 1.3f, b[2] * 1.3f,
                         {{0, Rgb8(250, 250, 255)},
                          {0.6f, Rgb8(205, 210, 222)},
                          {1, Rgb8(150, 155, 172)}}));
    }
    return c;
}

Canvas DrawBall(const Lettering& font, char letter, Rgba base) {
    const int S = 28;
    Canvas c(S, S);
    Mask ball = Circle(S, S, 14, 14, 12.0f);
    c.Fill(ball.Dilated(1.0f), Ink());
    // Light and dark shades come from the base colour; e.g. blue (50, 130, 255) times 0.42 gives
    // about (21, 55, 107).
    Rgba light = Mix(base, Rgb8(255, 255, 255), 0.55f);
    Rgba dark = Scale(base, 0.42f);
    c.Fill(ball, Radial({10.5f, 9.5f}, 18, 18, {{0, light}, {0.45f, base}, {1, dark}}));
    // Rim light at the bottom right, then the letter with its dark edge.
    Mask rim = Annulus(S, S, 14, 14, 9.5f, 12);
    rim.Intersect(Circle(S, S, 18, 18, 9));
    c.Fill(rim.Blurred(1.2f), Mix(base, Rgb8(255, 255, 255), 0.3f), 0.5f);
    Lettering::Style st;
    st.size = 17;
    // The letter is fitted into a 13 x 13.5 box centred just below the ball's centre.
    Mask glyph = font.Fit(S, S, std::string(1, letter), st, 14, 14.5f, 13, 13.5f);
    // The letter's edge uses a darker shade of the ball's own colour instead of Ink.
    c.Fill(glyph.Dilated(1.3f), Scale(base, 0.22f));
    c.Fill(glyph, Rgb8(255, 255, 255));
    // The highlight is painted last, so it lies over the letter as well.
    Highlight(c, ball, 10.5f, 7.5f, 5.5f, 2.8f, -30, 0.55f);
    return c;
}

// ---- Burger ----------------------------------------------------------------------------------

Canvas DrawBurger() {
    // Matches the burger cell, 140 x 114.
    const int W = 140, H = 114;
    Canvas c(W, H);
    // The fixed seed gives the same patty speckles on every run.
    Random rnd(7);
    // Bottom bun.
    Mask bottom = RoundRect(W, H, 11, 80, 129, 107, 11);
    // Layers are drawn from the bottom up, each with its own outline, so each upper layer covers
    // the edge of the one below it.
    OutlinedFill(
        c, bottom,
        Linear({0, 80}, {0, 107},
               {{0, Rgb8(255, 190, 100)}, {0.35f, Rgb8(238, 155, 62)}, {1, Rgb8(170, 90, 35)}}),
        2.0f);
    c.Fill(RoundRect(W, H, 18, 83, 122, 86, 1.5f).Blurred(1.2f), Rgb8(255, 225, 160), 0.6f);
    // Patty with a seared texture.
    Mask patty = RoundRect(W, H, 7, 61, 133, 84, 10);
    OutlinedFill(c, patty,
                 Linear({0, 61}, {0, 84},
                        {{0, Rgb8(150, 82, 45)}, {0.5f, Rgb8(112, 58, 32)}, {1, Rgb8(78, 38, 22)}}),
                 2.0f);
    Mask speckle(W, H);
    // Seventy small rotated ellipses scattered over the patty.
    for (int i = 0; i < 70; ++i) {
        float x = rnd.Range(12, 128), y = rnd.Range(64, 81);
        speckle.Union(
            Ellipse(W, H, x, y, rnd.Range(0.8f, 2.2f), rnd.Range(0.6f, 1.2f), rnd.Range(0, 180)));
    }
    // The specks are clipped to the patty shrunk by 1.5 pixels, so none cuts into the outline.
    speckle.Intersect(patty.Eroded(1.5f));
    c.Fill(speckle, Rgb8(60, 28, 18), 0.75f);
    Mask sheen = RoundRect(W, H, 16, 64, 124, 67, 1.5f).Blurred(1.0f);
    c.Fill(sheen, Rgb8(205, 130, 85), 0.55f);
    // Cheese slab with drips over the patty.
    std::vector<Vec2> cheese = {{6, 54},   {134, 54}, {134, 63}, {118, 63}, {112, 74},
                                {106, 63}, {66, 63},  {58, 77},  {50, 63},  {30, 63},
                                {26, 70},  {22, 63},  {6, 63}};
    // The points trace the slab's top edge, then its lower edge with three drips hanging to y 74,
    // 77 and 70.
    Mask cheeseM = Polygon(W, H, cheese);
    OutlinedFill(
        c, cheeseM,
        Linear({0, 54}, {0, 76},
               {{0, Rgb8(255, 236, 90)}, {0.4f, Rgb8(255, 205, 40)}, {1, Rgb8(240, 160, 20)}}),
        1.8f);
    // Lettuce: a ruffled green band that spills past the buns.
    std::vector<Vec2> lettuce;
    // The upper edge of the lettuce: 41 points from x 3 to 137, waving gently around y 48.5.
    for (int i = 0; i <= 40; ++i) {
        float x = 3 + i * (134.0f / 40);
        lettuce.push_back({x, 48.5f - 1.2f * std::sin(i * 0.9f)});
    }
    // The lower edge is walked back from right to left, so the outline closes without crossing
    // itself.
    for (int i = 40; i >= 0; --i) {
        float x = 3 + i * (134.0f / 40);
        // The squared sine stays at 0 or above, so the lower edge only bulges downward, between y
        // 57 and 60.6.
        float wave = std::sin(i * 1.57f + 0.4f);
        lettuce.push_back({x, 57.0f + 3.6f * wave * wave});
    }
    Mask lettuceM = Polygon(W, H, lettuce);
    OutlinedFill(
        c, lettuceM,
        Linear({0, 47}, {0, 61},
               {{0, Rgb8(175, 245, 90)}, {0.5f, Rgb8(90, 200, 55)}, {1, Rgb8(40, 130, 40)}}),
        1.8f);
    // Nine short pale veins across the lettuce.
    for (int i = 0; i < 9; ++i) {
        float x = 12 + i * 14.5f;
        c.Fill(Capsule(W, H, {x, 52}, {x + 4, 57.5f}, 0.6f), Rgb8(210, 255, 150), 0.7f);
    }
    // Top bun: a dome, lit from the upper left, dotted with sesame seeds.
    Mask dome = Ellipse(W, H, 70, 50, 64, 44);
    dome.Intersect(RoundRect(W, H, 0, 0, 140, 53, 0));
    Mask bunBase = RoundRect(W, H, 6, 38, 134, 53, 7);
    dome.Union(bunBase);
    OutlinedFill(c, dome,
                 Radial({52, 14}, 82, 66,
                        {{0, Rgb8(255, 226, 150)},
                         {0.3f, Rgb8(250, 178, 80)},
                         {0.75f, Rgb8(222, 130, 45)},
                         {1, Rgb8(160, 80, 30)}}),
                 2.2f);
    Highlight(c, dome, 46, 18, 22, 7, -14, 0.55f);
    // Each seed is given as x, y and rotation in degrees.
    const float seeds[][3] = {{40, 22, -30}, {58, 14, 10},  {78, 13, -15}, {98, 20, 25},
                              {30, 34, 40},  {50, 30, -10}, {70, 27, 35},  {90, 31, -25},
                              {110, 33, 15}, {62, 40, -40}, {82, 42, 20},  {116, 42, -20},
                              {22, 44, 10},  {42, 43, 50}};
    for (const auto& s : seeds) {
        Mask seed = Ellipse(W, H, s[0], s[1], 3.0f, 1.7f, s[2]);
        c.Fill(seed.Dilated(0.7f), Rgb8(150, 80, 30), 0.8f);
        c.Fill(seed, Linear({s[0] - 2, s[1] - 2}, {s[0] + 2, s[1] + 2},
                            {{0, Rgb8(255, 252, 235)}, {1, Rgb8(235, 215, 160)}}));
    }
    return c;
}

// ---- Effects ---------------------------------------------------------------------------------

Canvas DrawSpark() {
    // Matches the spark cell, 37 x 33, with the centre at the middle.
    const int W = 37, H = 33;
    float cx = 18.5f, cy = 16.5f;
    return LightField(
        W, H,
        [=](float x, float y) {
            float dx = x - cx, dy = y - cy;
            float r = std::hypot(dx, dy);
            // Four long points and four short ones between them.
            float a = std::atan2(dy, dx);
            // |cos 2a| to the 14th peaks only along the two axes, giving four long points that
            // fade out by radius 16.5. The |sin 2a| term peaks on the diagonals and is limited to
            // radius 9.
            float spikes = std::pow(std::fabs(std::cos(2 * a)), 14.0f) * Clamp01(1 - r / 16.5f);
            float minor =
                std::pow(std::fabs(std::sin(2 * a)), 20.0f) * Clamp01(1 - r / 9.0f) * 0.8f;
            float core = Clamp01(1.2f - r / 5.0f);
            float halo = 0.5f * std::exp(-r * r / 30.0f);
            return std::max({spikes, minor, core, halo});
        },
        [](float v) { return FireColour(0.45f + 0.55f * v); });
}

Canvas DrawFlame() {
    // Matches the flame cell, 203 x 123; the flame's axis is the horizontal line through its
    // middle.
    const int W = 203, H = 123;
    const float x0 = 6, len = 192, cy = 61.5f;
    return LightField(
        W, H,
        [=](float x, float y) {
            // u runs from 0 at the root (x 6) to 1 at the tip (x 198); pixels outside that range
            // stay empty.
            float u = (x - x0) / len;
            if (u < 0 || u > 1) return 0.0f;
            // Wide at the root, tapering to a point, with a turbulent edge.
            float half = 56.0f * std::pow(1 - u, 0.75f) * Smooth(0.0f, 0.06f, u);
            // The noise shifts the flame's centre line, and the shift is multiplied by u, so the
            // root stays steady and the tip flickers.
            float turb = Fbm(x / 16.0f, y / 12.0f, 4, 31) - 0.5f;
            // Flooring the half-width at 0.5 keeps the division finite at the tip, where half
            // reaches 0.
            float d = std::fabs(y - cy + turb * 18 * u) / std::max(half, 0.5f);
            float body = Clamp01(1 - d);
            // Heat falls from 1.05 at the root to 0.2 at the tip, with extra noise in proportion
            // to the body.
            float heat =
                body * (1.05f - 0.85f * u) + (Fbm(x / 9.0f, y / 9.0f, 3, 77) - 0.5f) * 0.25f * body;
            return Clamp01(heat);
        },
        [](float v) {
            Rgba f = FireColour(0.2f + 0.8f * v);
            // The hottest part at the root burns blue-white.
            return Mix(f, Rgb8(200, 230, 255), Smooth(0.85f, 1.0f, v) * 0.7f);
        });
}

Canvas DrawRing() {
    // Matches the ring cell, 256 x 242; the band runs at radius 106 around the centre.
    const int W = 256, H = 242;
    const float cx = 128, cy = 121, radius = 106;
    return LightField(
        W, H,
        [=](float x, float y) {
            float dx = x - cx, dy = y - cy;
            float r = std::hypot(dx, dy);
            float a = std::atan2(dy, dx);
            // A bright band with a little energy flicker along it; the centre stays empty.
            float ripple = 0.85f + 0.15f * std::sin(a * 24) * std::sin(a * 7 + 1.3f);
            float d = r - radius;
            // The band is full within 4 pixels of the radius and fades to nothing at 10 pixels on
            // either side.
            float band = Smooth(-10, -4, d) * (1 - Smooth(4, 10, d));
            float core = std::exp(-d * d / 10.0f);
            // On the radius itself, band and core are both 1, so the intensity equals the ripple.
            return (0.55f * band + 0.45f * core) * ripple;
        },
        [](float v) {
            return Mix(Rgb8(110, 180, 255), Rgb8(250, 252, 255), Smooth(0.45f, 0.95f, v));
        });
}

Canvas DrawExplosion() {
    // Matches the explosion cell, 106 x 100.
    const int W = 106, H = 100;
    const float cx = 53, cy = 50;
    // The fixed seed gives the same rays on every run.
    Random rnd(1234);
    struct Ray {
        float angle, length, width;
    };
    std::vector<Ray> rays;
    // Eighteen rays spaced evenly around the circle, each nudged by up to 0.12 radians, 30 to 47
    // long, with an angular half-width of 0.09 to 0.2 radians.
    for (int i = 0; i < 18; ++i)
        rays.push_back({i * 2 * kPi / 18 + rnd.Range(-0.12f, 0.12f), rnd.Range(30, 47),
                        rnd.Range(0.09f, 0.2f)});
    return LightField(
        W, H,
        [=](float x, float y) {
            float dx = x - cx, dy = y - cy;
            float r = std::hypot(dx, dy);
            float a = std::atan2(dy, dx);
            // The base reach is 22 ± 2.5. The noise is sampled at (cos a, sin a), which is
            // continuous all the way round, so the edge shows no seam at ±π.
            float reach = 22 + 5 * (Fbm(std::cos(a) * 2 + 5, std::sin(a) * 2 + 5, 3, 9) - 0.5f);
            for (const Ray& ray : rays) {
                // remainder folds the angle difference into -π..π, so a ray near +π still catches
                // pixels just past -π.
                float da = std::remainder(a - ray.angle, 2 * kPi);
                float k = Clamp01(1 - std::fabs(da) / ray.width);
                // Squaring k sharpens each ray; reach grows from 20 at the ray's edge to its full
                // length on its centre line.
                reach = std::max(reach, 20 + (ray.length - 20) * k * k);
            }
            float body = Clamp01(1 - r / reach);
            float grain = Fbm(x / 6.0f, y / 6.0f, 3, 55) - 0.5f;
            // The power of 0.7 and the factor 1.15 saturate a broad hot centre before the grain is
            // added.
            return Clamp01(std::pow(body, 0.7f) * 1.15f + grain * 0.35f * body);
        },
        [](float v) { return FireColour(v); });
}

// ---- Lettering -------------------------------------------------------------------------------

Canvas DrawTitle(const Lettering& font) {
    // Matches the title cell, 580 x 188.
    const int W = 580, H = 188;
    Canvas c(W, H);
    Lettering::Style st;
    st.shear = 0.18f;
    st.tracking = 3;
    st.stretchX = 0.95f;
    // The word is fitted into a 528 x 128 box centred at (286, 88), slanted by the shear.
    Mask face = font.Fit(W, H, "ZESTRONS", st, 286, 88, 528, 128);
    // Extruded depth down and to the right, then a light band, then the dark edge.
    Mask depth(W, H);
    // Nine copies of the face, shifted down 1 to 9 and right by i / 3 with integer division (0, 0,
    // 1, 1, 1, 2, 2, 2, 3), build a solid extrusion; e.g. i = 9 gives (3, 9).
    for (int i = 1; i <= 9; ++i) depth.Union(face.Shifted(i / 3, i));
    Mask body = depth;
    body.Union(face);
    // Three layers, each grown from the last, are painted from the outside in, so each shows as a
    // ring around the next.
    Mask inner = body.Dilated(3.0f);
    Mask rim = inner.Dilated(3.0f);
    Mask edge = rim.Dilated(2.5f);
    c.Fill(edge, Ink());
    c.Fill(rim, Linear({0, 20}, {0, 170}, {{0, Rgb8(120, 240, 255)}, {1, Rgb8(60, 110, 255)}}));
    c.Fill(inner, Rgb8(18, 10, 40));
    c.Fill(depth, Linear({0, 40}, {0, 170}, {{0, Rgb8(200, 40, 90)}, {1, Rgb8(90, 10, 60)}}));
    c.Fill(face, Linear({0, 30}, {0, 150},
                        {{0, Rgb8(255, 255, 215)},
                         {0.28f, Rgb8(255, 226, 70)},
                         {0.55f, Rgb8(255, 150, 25)},
                         {0.8f, Rgb8(245, 80, 30)},
                         {1, Rgb8(210, 30, 50)}}));
    // A bright rim along the upper edges of the letters and a gloss band across them.
    Mask top = face;
    // The face minus itself shifted down 3 leaves a band 3 pixels deep along the upper edges of
    // the letters.
    top.Subtract(face.Shifted(0, 3));
    c.Fill(top, Rgb8(255, 255, 255), 0.7f);
    Mask gloss = face;
    // The gloss is the face cut by a flat ellipse across the upper part of the word.
    gloss.Intersect(Ellipse(W, H, 290, 40, 330, 34));
    c.Fill(gloss, Rgb8(255, 255, 255), 0.28f);
    // Twinkles at the ends of the word.
    for (Vec2 p : {Vec2{44, 30}, Vec2{540, 136}}) {
        // Each twinkle is a full-size light canvas drawn over the title; outside its reach the
        // intensity is 0, so nothing is written there.
        Canvas star = LightField(
            W, H,
            [p](float x, float y) {
                float dx = std::fabs(x - p.x), dy = std::fabs(y - p.y);
                // The cross plus the core can go above 1 near the centre; LightField clamps it.
                return std::max(Clamp01(1 - dx / 1.6f) * Clamp01(1 - dy / 15),
                                Clamp01(1 - dy / 1.6f) * Clamp01(1 - dx / 15)) +
                       Clamp01(1 - std::hypot(dx, dy) / 4.5f);
            },
            [](float) { return Rgb8(255, 255, 255); });
        c.Draw(star, 0, 0);
    }
    return c;
}

Canvas DrawGameOver(const Lettering& font) {
    // Matches the game-over cell, 366 x 44.
    const int W = 366, H = 44;
    Canvas c(W, H);
    Lettering::Style st;
    st.tracking = 4;
    Mask face = font.Fit(W, H, "GAME OVER", st, 183, 22, 344, 33);
    Mask edge = face.Dilated(2.6f);
    c.Fill(edge, Ink());
    c.Fill(face, Linear({0, 5}, {0, 39},
                        {{0, Rgb8(255, 240, 140)},
                         {0.35f, Rgb8(255, 160, 40)},
                         {0.7f, Rgb8(240, 50, 40)},
                         {1, Rgb8(170, 20, 60)}}));
    Mask top = face;
    // A highlight 2 pixels deep along the upper edges of the letters, as in the title.
    top.Subtract(face.Shifted(0, 2));
    c.Fill(top, Rgb8(255, 255, 255), 0.6f);
    return c;
}

// ---- UFO and fry -----------------------------------------------------------------------------

// One fry seen end-on or lying across, golden with darker crisp edges.
void FryTop(Canvas& c, Vec2 p, float w, float h, float angle) {
    // The angle is given in degrees and turned into radians.
    float ca = std::cos(angle * kPi / 180), sa = std::sin(angle * kPi / 180);
    // Maps a point in the fry's own frame (u along the width, v along the height) to the canvas,
    // rotated about p.
    auto corner = [&](float u, float v) {
        return Vec2{p.x + u * ca - v * sa, p.y + u * sa + v * ca};
    };
    Mask m = Polygon(c.Width(), c.Height(),
                     {corner(-w / 2, -h / 2), corner(w / 2, -h / 2), corner(w / 2, h / 2),
                      corner(-w / 2, h / 2)});
    // The brown edge is painted first and then covered by the fry, leaving a 0.8-pixel rim.
    c.Fill(m.Dilated(0.8f), Rgb8(120, 60, 15));
    c.Fill(m,
           Radial({p.x - 1, p.y - 1}, std::max(w, h) * 0.7f, std::max(w, h) * 0.7f,
                  {{0, Rgb8(255, 244, 170)}, {0.6f, Rgb8(255, 205, 70)}, {1, Rgb8(225, 150, 35)}}));
}

Canvas DrawUfo() {
    // Matches the UFO cell, 96 x 96.
    const int S = 96;
    Canvas c(S, S);
    // The saucer: a silver disc with a ring of lights.
    Mask disc = Circle(S, S, 48, 48, 44.5f);
    c.Fill(disc.Dilated(1.5f), Ink());
    c.Fill(
        disc,
        Radial({38, 34}, 70, 70,
               {{0, Rgb8(250, 252, 255)}, {0.45f, Rgb8(175, 185, 205)}, {1, Rgb8(80, 88, 115)}}));
    c.Fill(Annulus(S, S, 48, 48, 35.5f, 37.0f), Rgb8(60, 66, 90), 0.9f);
    static const Rgba lights[3] = {Rgb8(90, 255, 255), Rgb8(255, 240, 90), Rgb8(255, 90, 200)};
    // Twelve lamps, 30 degrees apart and offset by 15, at radius 40.5; their colours cycle through
    // three.
    for (int i = 0; i < 12; ++i) {
        float a = i * kPi / 6 + kPi / 12;
        float x = 48 + 40.5f * std::sin(a), y = 48 - 40.5f * std::cos(a);
        Mask lamp = Circle(S, S, x, y, 2.6f);
        c.Fill(lamp.Dilated(0.8f), Rgb8(30, 30, 50));
        c.Fill(lamp,
               Radial({x - 0.8f, y - 0.8f}, 3, 3, {{0, Rgb8(255, 255, 255)}, {1, lights[i % 3]}}));
    }
    // The carton seen from above: a red rim around a heap of fries.
    Mask box = RoundRect(S, S, 24, 24, 72, 72, 6);
    Mask opening = RoundRect(S, S, 29, 29, 67, 67, 3.5f);
    c.Fill(box.Dilated(1.5f), Ink());
    c.Fill(box,
           Linear({24, 24}, {72, 72},
                  {{0, Rgb8(255, 90, 80)}, {0.5f, Rgb8(220, 30, 40)}, {1, Rgb8(140, 10, 30)}}));
    c.Fill(opening, Rgb8(70, 30, 15));
    // The fries are drawn on a canvas of their own, so they can be trimmed to the carton's opening
    // before they are drawn in.
    Canvas fries(S, S);
    Random rnd(42);
    // A 6 x 6 grid of end-on fries, 6.4 apart from x and y 32, each nudged and turned at random
    // with a fixed seed.
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 6; ++col) {
            float x = 32 + col * 6.4f + rnd.Range(-1, 1), y = 32 + row * 6.4f + rnd.Range(-1, 1);
            FryTop(fries, {x, y}, 6.4f, 6.4f, rnd.Range(-25, 25));
        }
    // Four long fries lying across the heap, given as x, y and angle in degrees.
    const float across[][3] = {{42, 40, 35}, {55, 56, -20}, {50, 45, 80}, {40, 58, -60}};
    for (const auto& f : across) FryTop(fries, {f[0], f[1]}, 24, 5.5f, f[2]);
    Canvas clipped(S, S);
    clipped.Draw(fries, 0, 0);
    // The opening is shrunk by half a pixel, so no fry spills onto the rim.
    Mask inside = opening.Eroded(0.5f);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            // All four channels are multiplied by the coverage, which fades the premultiplied
            // pixels to transparent outside the opening.
            float k = inside.At(x, y);
            float* p = clipped.Raw(x, y);
            for (int i = 0; i < 4; ++i) p[i] *= k;
        }
    c.Draw(clipped, 0, 0);
    // A little star emblem on the front rim.
    Mask star(S, S);
    std::vector<Vec2> pts;
    // Ten points alternate between radius 3.8 and 1.6, giving a five-pointed star at y 69.5, on
    // the rim between the opening (ending at 67) and the box edge (72).
    for (int i = 0; i < 10; ++i) {
        float a = i * kPi / 5, r = (i % 2) ? 1.6f : 3.8f;
        pts.push_back({48 + r * std::sin(a), 69.5f - r * std::cos(a)});
    }
    c.Fill(Polygon(S, S, pts), Rgb8(255, 230, 80));
    return c;
}

Canvas DrawFry() {
    // Matches the fry cell, 34 x 54.
    const int W = 34, H = 54;
    Canvas c(W, H);
    float angle = 16 * kPi / 180;
    float ca = std::cos(angle), sa = std::sin(angle);
    // Maps a point in the fry's own frame to the canvas, tilted 16 degrees about the centre (17,
    // 27).
    auto pt = [&](float u, float v) { return Vec2{17 + u * ca - v * sa, 27 + u * sa + v * ca}; };
    std::vector<Vec2> shape = {pt(-5.2f, -23), pt(5.2f, -22), pt(5.0f, 23), pt(-5.4f, 22.4f)};
    Mask fry = Polygon(W, H, shape);
    c.Fill(fry.Dilated(1.2f), Ink());
    // The gradient runs across the fry's width, along its tilted axis.
    Vec2 a = pt(-5.2f, 0), b = pt(5.2f, 0);
    c.Fill(fry, Linear(a, b,
                       {{0, Rgb8(215, 140, 30)},
                        {0.35f, Rgb8(255, 235, 140)},
                        {0.6f, Rgb8(255, 210, 70)},
                        {1, Rgb8(200, 120, 25)}}));
    // Crisp browned tips.
    Mask tips = fry;
    // A blurred rectangle covering the middle 36 units is taken away, which leaves soft-edged
    // browned areas only at the two ends.
    Mask middle = Polygon(W, H, {pt(-8, -18), pt(8, -18), pt(8, 18), pt(-8, 18)}).Blurred(2.5f);
    tips.Subtract(middle);
    c.Fill(tips, Rgb8(190, 105, 30), 0.7f);
    // Four small pale salt grains along the fry.
    for (Vec2 s : {pt(-1.5f, -12), pt(2, -4), pt(-2.5f, 5), pt(1.5f, 14)})
        c.Fill(RoundRect(W, H, s.x - 0.8f, s.y - 0.8f, s.x + 0.8f, s.y + 0.8f, 0.2f),
               Rgb8(255, 255, 250));
    return c;
}

}  // namespace

Rgba Ink() {
    return Rgb8(14, 10, 24);
}

// The shape is grown by outline pixels and painted in Ink, then the shape is painted over it,
// leaving a dark border of that width.
void OutlinedFill(Canvas& c, const Mask& shape, const Paint& paint, float outline) {
    c.Fill(shape.Dilated(outline), Ink());
    c.Fill(shape, paint);
}

const std::vector<SheetCell>& SheetCells() {
    // Each cell is given as name, x, y, width, height and frame count. Frames sit 29 pixels apart,
    // e.g. the ship's four end at 1 + 29 × 3 + 28 = 116, before the shot at 119.
    static const std::vector<SheetCell> cells = {
        {"title", 1, 376, 580, 188, 1},     {"ship", 1, 1, 28, 68, 4},
        {"shot", 119, 1, 8, 18, 1},         {"icons", 159, 1, 28, 28, 12},
        {"burger", 1, 72, 140, 114, 1},     {"spark", 119, 22, 37, 33, 1},
        {"flame", 283, 64, 203, 123, 1},    {"ring", 488, 126, 256, 242, 1},
        {"explosion", 1, 272, 106, 100, 1}, {"gameover", 1, 190, 366, 44, 1},
        {"ufo", 146, 72, 96, 96, 1},        {"fry", 246, 72, 34, 54, 1},
    };
    return cells;
}

// Closes small specks of pure black enclosed by a picture (left where thin strokes nearly meet):
// masked, they would show as see-through pinholes. Each speck takes the colour of its edge.
void FillPinholes(Picture& sheet, int x0, int y0, int w, int h) {
    // Marks pixels of the rectangle already reached by a flood fill, so each black region is
    // walked once.
    std::vector<int> seen(size_t(w) * h, 0);
    // Only a pixel whose three channels are all zero counts; PlaceSprite raises kept dark pixels
    // so they do not match.
    auto black = [&](int x, int y) {
        const uint8_t* p = sheet.At(x0 + x, y0 + y);
        return (p[0] | p[1] | p[2]) == 0;
    };
    for (int sy = 0; sy < h; ++sy)
        for (int sx = 0; sx < w; ++sx) {
            if (seen[size_t(sy) * w + sx] || !black(sx, sy)) continue;
            // An explicit stack, so large black regions do not deepen the call stack.
            std::vector<std::pair<int, int>> region, stack = {{sx, sy}};
            seen[size_t(sy) * w + sx] = 1;
            bool border = false;
            // The colours of non-black neighbours are summed once per contact, so colours that
            // touch the region more often weigh more.
            int edge[3] = {0, 0, 0}, edges = 0;
            while (!stack.empty()) {
                auto [x, y] = stack.back();
                stack.pop_back();
                region.push_back({x, y});
                // A region touching the rectangle's edge is joined to the surrounding background
                // and must stay black.
                if (x == 0 || y == 0 || x == w - 1 || y == h - 1) border = true;
                const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (const auto& o : d) {
                    int nx = x + o[0], ny = y + o[1];
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    if (!black(nx, ny)) {
                        const uint8_t* p = sheet.At(x0 + nx, y0 + ny);
                        for (int k = 0; k < 3; ++k) edge[k] += p[k];
                        ++edges;
                        continue;
                    }
                    if (seen[size_t(ny) * w + nx]) continue;
                    seen[size_t(ny) * w + nx] = 1;
                    stack.push_back({nx, ny});
                }
            }
            // Only small enclosed specks are filled: those off the border, under 16 pixels and
            // with at least one coloured neighbour (edges is then never 0 in the division).
            if (border || region.size() >= 16 || edges == 0) continue;
            for (auto [x, y] : region) {
                uint8_t* p = sheet.At(x0 + x, y0 + y);
                for (int k = 0; k < 3; ++k)
                    p[k] = uint8_t(std::max(edge[k] / edges, kNearBlack[k]));
            }
        }
}

void PlaceSprite(Picture& sheet, const Canvas& sprite, int x0, int y0, Finish finish) {
    // The sprite's outermost pixel on each side is never copied, so those sheet pixels stay as
    // they were.
    for (int y = 1; y < sprite.Height() - 1; ++y)
        for (int x = 1; x < sprite.Width() - 1; ++x) {
            const float* p = sprite.Raw(x, y);
            float r, g, b;
            if (finish == Finish::Cutout) {
                // Cutout pixels under half alpha are dropped. The rest are divided by alpha, so
                // edges get full colour and no dark fringe; e.g. (0.3, 0.15, 0, 0.6) becomes (0.5,
                // 0.25, 0).
                if (p[3] < 0.5f) continue;
                r = p[0] / p[3], g = p[1] / p[3], b = p[2] / p[3];
            } else {
                // Light over black: too dim to see against space means cut away.
                r = p[0], g = p[1], b = p[2];
                // Glow pixels are copied as premultiplied light over black; any whose brightest
                // channel is below 0.13 (about 33 of 255) is left as background.
                if (std::max({r, g, b}) < 0.13f) continue;
            }
            int ir = std::clamp(int(std::lround(r * 255)), 0, 255);
            int ig = std::clamp(int(std::lround(g * 255)), 0, 255);
            int ib = std::clamp(int(std::lround(b * 255)), 0, 255);
            // A kept pixel that lies below kNearBlack in every channel is raised to kNearBlack, so
            // it cannot be mistaken for the black that gets masked away.
            if (ir < kNearBlack[0] && ig < kNearBlack[1] && ib < kNearBlack[2])
                ir = kNearBlack[0], ig = kNearBlack[1], ib = kNearBlack[2];
            uint8_t* d = sheet.At(x0 + x, y0 + y);
            d[0] = uint8_t(ir);
            d[1] = uint8_t(ig);
            d[2] = uint8_t(ib);
        }
    // Pinholes are closed over the sprite's whole rectangle after all its pixels are written,
    // since only then is it known what surrounds each black speck.
    FillPinholes(sheet, x0, y0, sprite.Width(), sprite.Height());
}

Picture MakeSpriteSheet(const Lettering& font) {
    Picture sheet = MakePicture(kSheetW, kSheetH, 3);
    // Looks up a cell by name; for an unknown name it returns a default-constructed SheetCell.
    auto cell = [](const char* name) {
        for (const SheetCell& c : SheetCells())
            if (c.name == name) return c;
        return SheetCell{};
    };
    SheetCell ship = cell("ship");
    // Each ship frame is a separate drawing with a different flame, placed 29 pixels to the right
    // of the one before.
    for (int i = 0; i < ship.frames; ++i)
        PlaceSprite(sheet, DrawShip(i), ship.x + 29 * i, ship.y, Finish::Cutout);
    PlaceSprite(sheet, DrawShot(), cell("shot").x, cell("shot").y, Finish::Cutout);

    SheetCell icons = cell("icons");
    // Icon i goes into frame i of the icons cell, 29 pixels per step.
    auto icon = [&](int i, const Canvas& c, Finish f) {
        PlaceSprite(sheet, c, icons.x + 29 * i, icons.y, f);
    };
    icon(0, DrawGunSatellite(), Finish::Cutout);
    icon(1, DrawShieldSpark(), Finish::Glow);
    icon(2, DrawMine(), Finish::Cutout);
    icon(3, DrawRocket(), Finish::Cutout);
    icon(4, DrawSmokePuff(), Finish::Cutout);
    // Seven lettered balls fill icon frames 5 to 11, which with the five icons above makes the
    // cell's 12 frames.
    const struct {
        char letter;
        Rgba colour;
    } balls[7] = {{'S', Rgb8(50, 130, 255)}, {'G', Rgb8(40, 190, 70)}, {'M', Rgb8(255, 130, 20)},
                  {'H', Rgb8(160, 80, 255)}, {'R', Rgb8(235, 40, 45)}, {'A', Rgb8(230, 185, 20)},
                  {'B', Rgb8(235, 50, 190)}};
    for (int i = 0; i < 7; ++i)
        icon(5 + i, DrawBall(font, balls[i].letter, balls[i].colour), Finish::Cutout);

    // Draws a sprite that fills a cell of its own at that cell's position.
    auto single = [&](const char* name, const Canvas& c, Finish f) {
        SheetCell sc = cell(name);
        PlaceSprite(sheet, c, sc.x, sc.y, f);
    };
    single("title", DrawTitle(font), Finish::Cutout);
    single("burger", DrawBurger(), Finish::Cutout);
    single("spark", DrawSpark(), Finish::Glow);
    single("flame", DrawFlame(), Finish::Glow);
    single("ring", DrawRing(), Finish::Glow);
    single("explosion", DrawExplosion(), Finish::Glow);
    single("gameover", DrawGameOver(font), Finish::Cutout);
    single("ufo", DrawUfo(), Finish::Cutout);
    single("fry", DrawFry(), Finish::Cutout);
    return sheet;
}

}  // namespace zestrons::assetgen
