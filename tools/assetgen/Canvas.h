#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace zestrons::assetgen {

// A colour with straight (not premultiplied) channels in 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

// Colour from 0..255 channels, alpha 0..1.
Rgba Rgb8(int r, int g, int b, float a = 1.0f);
Rgba Mix(const Rgba& x, const Rgba& y, float t);
Rgba Scale(const Rgba& c, float k);  // brightness, alpha kept

struct Vec2 {
    float x = 0, y = 0;
};

// Coverage of a shape per pixel, 0..1. Pixel (x, y) covers [x, x+1) x [y, y+1).
class Mask {
  public:
    Mask() = default;
    Mask(int width, int height) : _w(width), _h(height), _v(size_t(width) * height, 0.0f) {}

    int Width() const { return _w; }
    int Height() const { return _h; }
    float Get(int x, int y) const {
        return (x < 0 || y < 0 || x >= _w || y >= _h) ? 0.0f : _v[size_t(y) * _w + x];
    }
    float& At(int x, int y) { return _v[size_t(y) * _w + x]; }
    float At(int x, int y) const { return _v[size_t(y) * _w + x]; }

    Mask& Union(const Mask& o);      // max
    Mask& Intersect(const Mask& o);  // product
    Mask& Subtract(const Mask& o);   // this * (1 - o)
    Mask& Multiply(float k);
    Mask Shifted(int dx, int dy) const;
    Mask Dilated(float radius) const;  // grows the shape by a disc of the radius
    Mask Eroded(float radius) const;
    Mask Blurred(float radius) const;  // three box passes, close to a gaussian
    Mask Inverted() const;

  private:
    int _w = 0, _h = 0;
    std::vector<float> _v;
};

// A colour source sampled at pixel centres.
using Paint = std::function<Rgba(float x, float y)>;

Paint Solid(const Rgba& c);
// Gradient along the line from p0 (t = 0) to p1 (t = 1); stops are (t, colour), sorted.
Paint Linear(Vec2 p0, Vec2 p1, std::vector<std::pair<float, Rgba>> stops);
// Gradient by distance from the centre, scaled per axis: t = |(p - c) / (rx, ry)|.
Paint Radial(Vec2 centre, float rx, float ry, std::vector<std::pair<float, Rgba>> stops);

// Premultiplied float RGBA picture.
class Canvas {
  public:
    Canvas(int width, int height) : _w(width), _h(height), _p(size_t(width) * height * 4, 0.0f) {}

    int Width() const { return _w; }
    int Height() const { return _h; }

    // Source-over of the paint through the mask.
    void Fill(const Mask& m, const Paint& paint, float opacity = 1.0f);
    void Fill(const Mask& m, const Rgba& c, float opacity = 1.0f) { Fill(m, Solid(c), opacity); }
    // Adds light: colour times coverage, alpha grows as by source-over.
    void Glow(const Mask& m, const Rgba& c, float strength = 1.0f);
    // Draws another canvas over this one at an integer offset.
    void Draw(const Canvas& src, int dx, int dy);

    // Straight colour and alpha of a pixel.
    Rgba Pixel(int x, int y) const;
    const float* Raw(int x, int y) const { return &_p[(size_t(y) * _w + x) * 4]; }
    float* Raw(int x, int y) { return &_p[(size_t(y) * _w + x) * 4]; }

  private:
    int _w, _h;
    std::vector<float> _p;
};

// Shape masks. Coordinates are in pixels; edges are anti-aliased by the distance to the edge.
Mask Circle(int w, int h, float cx, float cy, float r);
Mask Ellipse(int w, int h, float cx, float cy, float rx, float ry, float angleDeg = 0);
Mask RoundRect(int w, int h, float x0, float y0, float x1, float y1, float radius);
Mask Polygon(int w, int h, const std::vector<Vec2>& pts);
// A thick line between two points with round ends.
Mask Capsule(int w, int h, Vec2 a, Vec2 b, float radius);
// A thick polyline with round joins, radius may change linearly from r0 to r1 along it.
Mask Stroke(int w, int h, const std::vector<Vec2>& pts, float r0, float r1);
// A ring between radii r0 and r1.
Mask Annulus(int w, int h, float cx, float cy, float r0, float r1);
// Whole canvas.
Mask Full(int w, int h);
// Coverage from a signed distance function (negative inside).
Mask FromDistance(int w, int h, const std::function<float(float, float)>& sdf);

}  // namespace zestrons::assetgen
