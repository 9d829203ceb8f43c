/*
 * Soft raster drawing for the asset generator. Shapes become coverage masks by sampling
 * signed-distance functions at pixel centres, and the Mask operations combine and reshape them.
 * Paint functions then give a colour for each point, and Fill or Glow lay it onto a Canvas. The
 * Canvas stores premultiplied RGBA floats: Fill and Draw composite source-over, Glow adds light,
 * and Pixel divides the alpha back out.
 */
#include "tools/assetgen/Canvas.h"

#include <algorithm>
#include <cmath>

namespace zestrons::assetgen {

namespace {

constexpr float kPi = 3.14159265358979f;

float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// Piecewise-linear lookup through stops ordered by position. A t before the first stop or after
// the last takes that stop's colour, a zero-length span gives the later stop, and an empty list
// gives a default Rgba. For example, stops (0, black) and (1, white) at t = 0.25 give a quarter
// mix.
Rgba Sample(const std::vector<std::pair<float, Rgba>>& stops, float t) {
    if (stops.empty()) return {};
    if (t <= stops.front().first) return stops.front().second;
    for (size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].first) {
            float span = stops[i].first - stops[i - 1].first;
            float k = span > 0 ? (t - stops[i - 1].first) / span : 1.0f;
            return Mix(stops[i - 1].second, stops[i].second, k);
        }
    }
    return stops.back().second;
}

// Projects p onto the line through a and b and clamps the parameter to [0, 1], so the nearest
// point stays on the segment; a zero-length segment measures from a. For example, a=(0,0),
// b=(10,0), p=(4,3) gives t 0.4 and distance 3.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b, float* along) {
    float dx = b.x - a.x, dy = b.y - a.y;
    float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0f;
    t = Clamp01(t);
    if (along) *along = t;
    float ex = p.x - (a.x + t * dx), ey = p.y - (a.y + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// Horizontal then vertical running-sum box blur of the given radius.
void BoxPass(std::vector<float>& v, int w, int h, int r) {
    std::vector<float> tmp(v.size());
    float norm = 1.0f / float(2 * r + 1);
    for (int y = 0; y < h; ++y) {
        float sum = 0;
        // The loop starts at -r-1 and ends at w+r-1 so the window [x-r, x+r] slides fully in and
        // out. Cells outside the row add nothing, yet norm still divides by 2r+1, so edges fade;
        // with r=1 each output is a third of three neighbours.
        for (int x = -r - 1; x < w + r; ++x) {
            int add = x + r, sub = x - r - 1;
            if (add >= 0 && add < w) sum += v[size_t(y) * w + add];
            if (sub >= 0 && sub < w) sum -= v[size_t(y) * w + sub];
            if (x >= 0 && x < w) tmp[size_t(y) * w + x] = sum * norm;
        }
    }
    for (int x = 0; x < w; ++x) {
        float sum = 0;
        for (int y = -r - 1; y < h + r; ++y) {
            int add = y + r, sub = y - r - 1;
            if (add >= 0 && add < h) sum += tmp[size_t(add) * w + x];
            if (sub >= 0 && sub < h) sum -= tmp[size_t(sub) * w + x];
            if (y >= 0 && y < h) v[size_t(y) * w + x] = sum * norm;
        }
    }
}

}  // namespace

// Converts 0-255 channels to floats; alpha is already a fraction.
Rgba Rgb8(int r, int g, int b, float a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

Rgba Mix(const Rgba& x, const Rgba& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
}

Rgba Scale(const Rgba& c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

Mask& Mask::Union(const Mask& o) {
    // Indexes o by this mask's size, so both masks must have the same dimensions; the same holds
    // for Intersect and Subtract.
    for (size_t i = 0; i < _v.size(); ++i) _v[i] = std::max(_v[i], o._v[i]);
    return *this;
}

Mask& Mask::Intersect(const Mask& o) {
    for (size_t i = 0; i < _v.size(); ++i) _v[i] *= o._v[i];
    return *this;
}

Mask& Mask::Subtract(const Mask& o) {
    for (size_t i = 0; i < _v.size(); ++i) _v[i] *= 1.0f - o._v[i];
    return *this;
}

Mask& Mask::Multiply(float k) {
    // Clamps into [0, 1], so k > 1 hardens a soft edge instead of overflowing.
    for (float& v : _v) v = Clamp01(v * k);
    return *this;
}

Mask Mask::Shifted(int dx, int dy) const {
    Mask out(_w, _h);
    for (int y = 0; y < _h; ++y)
        for (int x = 0; x < _w; ++x) out.At(x, y) = Get(x - dx, y - dy);
    return out;
}

Mask Mask::Dilated(float radius) const {
    Mask out(_w, _h);
    // The reach r = ceil(radius + 0.5) covers every offset whose weight can be positive. Each
    // weight falls from 1 to 0 over one pixel around distance radius + 0.5, giving an anti-aliased
    // disc. For radius 1: r = 2, offset (1,0) weighs 0.5 and (1,1) weighs about 0.09.
    int r = int(std::ceil(radius + 0.5f));
    struct Tap {
        int dx, dy;
        float w;
    };
    std::vector<Tap> taps;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            float w = Clamp01(radius + 0.5f - std::sqrt(float(dx * dx + dy * dy)));
            if (w > 0) taps.push_back({dx, dy, w});
        }
    for (int y = 0; y < _h; ++y)
        for (int x = 0; x < _w; ++x) {
            float best = 0;
            for (const Tap& t : taps) {
                // Each output is the greatest min(source, tap weight), a soft maximum over the
                // disc.
                float v = std::min(Get(x + t.dx, y + t.dy), t.w);
                if (v > best) best = v;
            }
            out.At(x, y) = best;
        }
    return out;
}

Mask Mask::Eroded(float radius) const {
    // Dilating the complement and inverting back shrinks the shape by the same radius.
    return Inverted().Dilated(radius).Inverted();
}

Mask Mask::Inverted() const {
    Mask out(_w, _h);
    for (size_t i = 0; i < _v.size(); ++i) out._v[i] = 1.0f - _v[i];
    return out;
}

Mask Mask::Blurred(float radius) const {
    Mask out = *this;
    // Three box passes approximate a Gaussian; for example, radius 5 gives box radius lround(2.94)
    // = 3, and never less than 1.
    int r = std::max(1, int(std::lround(radius / 1.7f)));
    for (int i = 0; i < 3; ++i) BoxPass(out._v, _w, _h, r);
    return out;
}

Paint Solid(const Rgba& c) {
    return [c](float, float) { return c; };
}

Paint Linear(Vec2 p0, Vec2 p1, std::vector<std::pair<float, Rgba>> stops) {
    float dx = p1.x - p0.x, dy = p1.y - p0.y;
    float len2 = dx * dx + dy * dy;
    return [=](float x, float y) {
        // The fraction along p0 to p1 (0 at p0, 1 at p1) stays constant across that direction;
        // coincident points give 0.
        float t = len2 > 0 ? ((x - p0.x) * dx + (y - p0.y) * dy) / len2 : 0.0f;
        return Sample(stops, t);
    };
}

Paint Radial(Vec2 c, float rx, float ry, std::vector<std::pair<float, Rgba>> stops) {
    return [=](float x, float y) {
        // Elliptical radius, 1 on the ellipse with radii rx and ry around c.
        float u = (x - c.x) / rx, v = (y - c.y) / ry;
        return Sample(stops, std::sqrt(u * u + v * v));
    };
}

void Canvas::Fill(const Mask& m, const Paint& paint, float opacity) {
    for (int y = 0; y < _h; ++y)
        for (int x = 0; x < _w; ++x) {
            // Coverage times opacity times paint alpha, sampled at the pixel centre, gives the
            // premultiplied source-over weight a.
            float cov = m.Get(x, y) * opacity;
            if (cov <= 0) continue;
            Rgba c = paint(x + 0.5f, y + 0.5f);
            float a = Clamp01(c.a * cov);
            float* p = Raw(x, y);
            p[0] = c.r * a + p[0] * (1 - a);
            p[1] = c.g * a + p[1] * (1 - a);
            p[2] = c.b * a + p[2] * (1 - a);
            p[3] = a + p[3] * (1 - a);
        }
}

void Canvas::Glow(const Mask& m, const Rgba& c, float strength) {
    for (int y = 0; y < _h; ++y)
        for (int x = 0; x < _w; ++x) {
            float cov = m.Get(x, y) * strength;
            if (cov <= 0) continue;
            float* p = Raw(x, y);
            // Adds light without darkening what lies under it and without clamping, so overlapping
            // glows brighten; alpha is still composited over.
            p[0] += c.r * cov;
            p[1] += c.g * cov;
            p[2] += c.b * cov;
            float a = Clamp01(cov);
            p[3] = a + p[3] * (1 - a);
        }
}

void Canvas::Draw(const Canvas& src, int dx, int dy) {
    for (int y = 0; y < src._h; ++y)
        for (int x = 0; x < src._w; ++x) {
            int tx = x + dx, ty = y + dy;
            if (tx < 0 || ty < 0 || tx >= _w || ty >= _h) continue;
            const float* s = src.Raw(x, y);
            float* p = Raw(tx, ty);
            // Both canvases are premultiplied, so over is s + p*(1 - s alpha) on all four
            // channels; pixels landing outside this canvas are skipped.
            for (int k = 0; k < 4; ++k) p[k] = s[k] + p[k] * (1 - s[3]);
        }
}

Rgba Canvas::Pixel(int x, int y) const {
    const float* p = Raw(x, y);
    // There is no colour to un-premultiply at zero alpha, so transparent black is returned.
    if (p[3] <= 0) return {0, 0, 0, 0};
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

Mask FromDistance(int w, int h, const std::function<float(float, float)>& sdf) {
    Mask m(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) m.At(x, y) = Clamp01(0.5f - sdf(x + 0.5f, y + 0.5f));
    return m;
}

Mask Full(int w, int h) {
    Mask m(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) m.At(x, y) = 1;
    return m;
}

Mask Circle(int w, int h, float cx, float cy, float r) {
    return FromDistance(w, h, [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; });
}

Mask Annulus(int w, int h, float cx, float cy, float r0, float r1) {
    // The ring is the band within half of its width of the middle circle; r0 8 and r1 12 give mid
    // 10, half 2.
    float mid = (r0 + r1) / 2, half = (r1 - r0) / 2;
    return FromDistance(
        w, h, [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - mid) - half; });
}

Mask Ellipse(int w, int h, float cx, float cy, float rx, float ry, float angleDeg) {
    float ca = std::cos(angleDeg * kPi / 180), sa = std::sin(angleDeg * kPi / 180);
    return FromDistance(w, h, [=](float x, float y) {
        // Rotates the point by minus the angle into the ellipse's own axes.
        float px = (x - cx) * ca + (y - cy) * sa;
        float py = -(x - cx) * sa + (y - cy) * ca;
        // Distance estimate: |p/r| - 1 scaled by the gradient length.
        float k0 = std::sqrt((px / rx) * (px / rx) + (py / ry) * (py / ry));
        float k1 =
            std::sqrt((px / (rx * rx)) * (px / (rx * rx)) + (py / (ry * ry)) * (py / (ry * ry)));
        // At the centre k1 is zero, so the inner radius stands in instead of a division by zero.
        if (k1 <= 0) return -std::min(rx, ry);
        return k0 * (k0 - 1.0f) / k1;
    });
}

Mask RoundRect(int w, int h, float x0, float y0, float x1, float y1, float radius) {
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // hx and hy are the half-sizes of the inner box that, rounded by radius, gives the rectangle.
    float hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
    return FromDistance(w, h, [=](float x, float y) {
        float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
        float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
    });
}

Mask Polygon(int w, int h, const std::vector<Vec2>& pts) {
    size_t n = pts.size();
    return FromDistance(w, h, [&pts, n](float x, float y) {
        float d = 1e30f;
        int winding = 0;
        for (size_t i = 0; i < n; ++i) {
            Vec2 a = pts[i], b = pts[(i + 1) % n];
            d = std::min(d, SegmentDistance({x, y}, a, b, nullptr));
            // Nonzero winding: an upward edge with the point on its left adds 1, and a downward
            // edge with the point on its right takes 1 away, so self-overlapping parts stay
            // filled.
            if (a.y <= y) {
                if (b.y > y && (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y) > 0) ++winding;
            } else if (b.y <= y && (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y) < 0) {
                --winding;
            }
        }
        return winding != 0 ? -d : d;
    });
}

Mask Capsule(int w, int h, Vec2 a, Vec2 b, float radius) {
    return FromDistance(w, h, [=](float x, float y) {
        return SegmentDistance({x, y}, a, b, nullptr) - radius;
    });
}

Mask Stroke(int w, int h, const std::vector<Vec2>& pts, float r0, float r1) {
    std::vector<float> at(pts.size(), 0.0f);
    for (size_t i = 1; i < pts.size(); ++i)
        at[i] = at[i - 1] + std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
    // at holds the cumulative length at each point. For (0,0), (10,0), (10,10) it is 0, 10, 20,
    // and the nearest point (10,5) gets s 0.75, so radius r0 + 0.75(r1 - r0). Fewer than two
    // points leave best at 1e30, an empty mask.
    float total = pts.size() > 1 ? at.back() : 1.0f;
    return FromDistance(w, h, [&, total](float x, float y) {
        float best = 1e30f;
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            float t;
            float d = SegmentDistance({x, y}, pts[i], pts[i + 1], &t);
            float s = (at[i] + t * (at[i + 1] - at[i])) / (total > 0 ? total : 1.0f);
            best = std::min(best, d - (r0 + (r1 - r0) * s));
        }
        return best;
    });
}

}  // namespace zestrons::assetgen
