#include "graphics/Collision.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "graphics/Draw2D.h"
#include "graphics/Image.h"
#include "graphics/Pixmap.h"

namespace zestrons {

void TQuad::SetCoords(float x0, float y0, float x1, float y1, float x2, float y2, float x3,
                      float y3) {
    const float c[16] = {x0, y0, 0, 0, x1, y1, 1, 0, x2, y2, 1, 1, x3, y3, 0, 1};
    std::copy(c, c + 16, xyuv);
    minx = std::min({x0, x1, x2, x3});
    maxx = std::max({x0, x1, x2, x3});
    miny = std::min({y0, y1, y2, y3});
    maxy = std::max({y0, y1, y2, y3});
}

namespace {

constexpr int kLayer31 = static_cast<int>(1u << 31);

// Whether the exact early answers below are taken (tests compare with and without them).
bool g_shortcuts = true;

struct Matrix {
    float ix = 1, iy = 0, jx = 0, jy = 1;
};

// The 2 x 2 drawing matrix of a rotation (degrees, clockwise on screen) and scale, computed the
// way the 2D context computes it. The last few angles are remembered: the game tests one
// object against many others at the same angle.
Matrix RotationScale(float degrees, float scaleX, float scaleY) {
    struct Entry {
        float degrees;
        float s, c;
    };
    static Entry cache[2] = {{0, 0, 1}, {0, 0, 1}};
    static int next = 0;
    float s, c;
    if (cache[0].degrees == degrees) {
        s = cache[0].s, c = cache[0].c;
    } else if (cache[1].degrees == degrees) {
        s = cache[1].s, c = cache[1].c;
    } else {
        const double radians = static_cast<double>(degrees) * (std::numbers::pi / 180.0);
        s = static_cast<float>(std::sin(radians));
        c = static_cast<float>(std::cos(radians));
        cache[next] = {degrees, s, c};
        next ^= 1;
    }
    return {c * scaleX, -s * scaleY, s * scaleX, c * scaleY};
}

// Quads live in one store that only grows; layers and the free pool link them.
struct CollisionState {
    Matrix matrix;
    TQuad* layers[COLLISION_LAYERS] = {};
    TQuad* pool = nullptr;
    std::vector<std::unique_ptr<TQuad>> store;
    std::vector<const void*> hits;

    TQuad* Take() {
        if (TQuad* q = pool) {
            pool = q->link;
            q->link = nullptr;
            return q;
        }
        store.push_back(std::make_unique<TQuad>());
        return store.back().get();
    }

    void Give(TQuad* q) {
        q->id = nullptr;
        q->mask.reset();
        q->link = pool;
        pool = q;
    }
};

CollisionState& State() {
    static CollisionState state;
    return state;
}

// One convex polygon being rasterised: per vertex x, y, u, v.
struct RPoly {
    static constexpr int channels = 4;
    const TPixmap* texture = nullptr;
    float data[16] = {};
    int count = 4;
    int size = 16;
    float ldat[4] = {}, ladd[4] = {}, rdat[4] = {}, radd[4] = {};
    int Left = 0, Right = 0;
    int top = 0;
    int state = 0;  // 0 waiting, 1 active, 2 finished

    float Y(int offset) const { return data[offset + 1]; }
    int IntY(int offset) const { return static_cast<int>(data[offset + 1]); }
};

void PreparePoly(RPoly& p, const TQuad& q) {
    p.texture = q.mask.get();
    std::copy(q.xyuv, q.xyuv + 16, p.data);
    p.count = 4;
    p.size = p.count * RPoly::channels;
    // Make the winding uniform so that the walk backwards from the top is always the left edge:
    // when no fan triangle turns the negative way, the vertex order is reversed.
    const float* d = p.data;
    bool negative = false;
    for (int k = 2; k < p.count; ++k) {
        const float x0 = d[0], y0 = d[1];
        const float xa = d[(k - 1) * 4], ya = d[(k - 1) * 4 + 1];
        const float xb = d[k * 4], yb = d[k * 4 + 1];
        // Compared as a float: truncated to an int, a cross of -1 or less is negative, and
        // a float compare cannot overflow the way the conversion could.
        const float cross = (xb - xa) * (ya - y0) - (xa - x0) * (yb - ya);
        if (cross <= -1.0f) negative = true;
    }
    if (!negative) {
        for (int a = 0, b = p.count - 1; a < b; ++a, --b) {
            std::swap_ranges(p.data + a * 4, p.data + a * 4 + 4, p.data + b * 4);
        }
    }
    int topVertex = 0;
    for (int k = 1; k < p.count; ++k) {
        if (p.IntY(k * 4) < p.IntY(topVertex * 4)) topVertex = k;
    }
    p.Left = p.Right = topVertex * 4;
    p.top = p.IntY(topVertex * 4);
    p.state = 0;
}

int PolyBottom(const RPoly& p) {
    int bottom = p.IntY(0);
    for (int k = 1; k < p.count; ++k) bottom = std::max(bottom, p.IntY(k * 4));
    return bottom;
}

// Finds the next edge below scanline y, walking through the vertices in `step` direction
// (-channels for the left edge, +channels for the right one). False when the polygon is done.
bool NextEdge(RPoly& p, int y, int step, int& cursor, float* dat, float* add) {
    const int begin = cursor;
    int prev = cursor;
    int i = cursor;
    for (;;) {
        prev = i;
        i += step;
        if (i < 0) i += p.size;
        if (i >= p.size) i -= p.size;
        if (i == begin) return false;
        if (p.IntY(i) > y) break;
    }
    const int y0 = p.IntY(prev);
    const int y1 = p.IntY(i);
    if (y1 - y0 < 1) return false;
    const float dy = static_cast<float>(y1 - y0);
    for (int c = 0; c < RPoly::channels; ++c) {
        dat[c] = p.data[prev + c];
        add[c] = (p.data[i + c] - p.data[prev + c]) / dy;
        dat[c] += add[c] * 0.5f;
    }
    cursor = i;
    return true;
}

// Byte offset of the alpha channel in a pixel of a format with alpha.
int AlphaOffset(int format) {
    return format == PIX_A8 ? 0 : 3;
}

// Walks one polygon's mask along the span of a scanline, one cell at a time.
class SpanSampler {
  public:
    enum Kind { Whole, Empty, Masked };

    SpanSampler() = default;

    // Sampling starts half a cell into cell x0, measured from the polygon's own left edge.
    SpanSampler(const RPoly& p, int x0) {
        const TPixmap* m = p.texture;
        if (!m) {
            _kind = Whole;
            return;
        }
        const int lx = static_cast<int>(p.ldat[0]);
        const int rx = static_cast<int>(p.rdat[0]);
        if (rx - lx < 1 || m->width <= 0 || m->height <= 0) {
            _kind = Empty;
            return;
        }
        _kind = Masked;
        const float steps = static_cast<float>(rx - lx);
        _du = (p.rdat[2] - p.ldat[2]) / steps;
        _dv = (p.rdat[3] - p.ldat[3]) / steps;
        const float start = static_cast<float>(x0 - lx) + 0.5f;
        _u = p.ldat[2] + _du * start;
        _v = p.ldat[3] + _dv * start;
        _fw = static_cast<float>(m->width);
        _fh = static_cast<float>(m->height);
        _maxX = m->width - 1;
        _maxY = m->height - 1;
        _bpp = BytesPerPixel(m->format);
        _pitch = m->pitch;
        _alpha = m->pixels + AlphaOffset(m->format);
    }

    Kind kind() const { return _kind; }
    // True when v does not move along the span: every cell samples the same mask row.
    bool RowFixed() const { return _dv == 0.0f; }

    // True when none of the next `width` cells can be solid, found from the few texels of the
    // row a magnified mask spreads over the span (an unturned image drawn larger than its
    // pixels, like the growing blast ring). Texel columns grow or shrink with u, so the cells
    // lie between the columns of the span's first and last u; the rounding of the width - 1
    // additions that reach the last one is allowed for on both sides. False whenever in doubt.
    bool RowClearOver(int width) const {
        if (_kind != Masked || !RowFixed()) return false;
        const float uEnd = _u + _du * static_cast<float>(width - 1);
        if (!std::isfinite(_u) || !std::isfinite(uEnd)) return false;
        const float slack = static_cast<float>(width) * 0x1p-22f *
                            (std::fabs(_u) + std::fabs(uEnd) + std::fabs(_du) + 1.0f);
        // One more column on each side, for good measure.
        const int t0 = std::max(Column(std::min(_u, uEnd) - slack) - 1, 0);
        const int t1 = std::min(Column(std::max(_u, uEnd) + slack) + 1, _maxX);
        // Worth it only when the texels are fewer than the cells.
        if ((t1 - t0) * 2 >= width) return false;
        const uint8_t* row = Row();
        unsigned any = 0;
        for (int t = t0; t <= t1; ++t) any |= row[t * _bpp];
        return (any & 0x80u) == 0;
    }

    // Column offsets (texel x times bytes per pixel) of the next `width` cells, worked out with
    // the same clamping and stepping as Solid and Step.
    void Columns(int width, int* out) const {
        float u = _u;
        for (int k = 0; k < width; ++k, u += _du) {
            const float cu = std::min(std::max(0.0f, u), 1.0f);
            out[k] = std::min(static_cast<int>(cu * _fw), _maxX) * _bpp;
        }
    }
    // Alpha bytes of the mask row under the current cell.
    const uint8_t* Row() const {
        const float cv = std::min(std::max(0.0f, _v), 1.0f);
        return _alpha + std::min(static_cast<int>(cv * _fh), _maxY) * _pitch;
    }
    // What decides the columns: equal keys give equal columns.
    bool SameColumns(const SpanSampler& o) const {
        return _u == o._u && _du == o._du && _fw == o._fw && _bpp == o._bpp;
    }

    // Whether the texel under the current cell has alpha 128 or more. u and v are clamped to
    // 0..1 (max and min put a value that is not a number at 0), the texel held inside.
    bool Solid() const {
        const float cu = std::min(std::max(0.0f, _u), 1.0f);
        const float cv = std::min(std::max(0.0f, _v), 1.0f);
        const int tx = std::min(static_cast<int>(cu * _fw), _maxX);
        const int ty = std::min(static_cast<int>(cv * _fh), _maxY);
        return _alpha[ty * _pitch + tx * _bpp] >= 128;
    }

    void Step() {
        _u += _du;
        _v += _dv;
    }

  private:
    // The texel column of u as Solid finds it.
    int Column(float u) const {
        const float cu = std::min(std::max(0.0f, u), 1.0f);
        return std::min(static_cast<int>(cu * _fw), _maxX);
    }

    Kind _kind = Empty;
    float _u = 0, _v = 0, _du = 0, _dv = 0, _fw = 0, _fh = 0;
    int _maxX = 0, _maxY = 0, _bpp = 0;
    std::ptrdiff_t _pitch = 0;
    const uint8_t* _alpha = nullptr;
};

// The column offsets of a sampler whose row is fixed. They depend only on the start u, its step
// and the mask, which stay the same on every scanline of an unrotated image, so they are worked
// out on the first scanline and reused on the others.
class ColumnTable {
  public:
    const int* Get(const SpanSampler& s, int width) {
        if (width > _width || !_valid || !s.SameColumns(_key)) {
            if (_offsets.size() < static_cast<size_t>(width)) _offsets.resize(width);
            s.Columns(width, _offsets.data());
            _key = s;
            _width = width;
            _valid = true;
        }
        return _offsets.data();
    }

  private:
    SpanSampler _key;
    int _width = 0;
    bool _valid = false;
    std::vector<int> _offsets;
};

ColumnTable& Columns(int which) {
    static ColumnTable tables[2];
    return tables[which];
}

// Whether any of the next `width` cells is solid.
bool AnySolid(SpanSampler& s, int width) {
    for (int k = 0; k < width; ++k, s.Step()) {
        if (s.Solid()) return true;
    }
    return false;
}

// The span test of one scanline between the first two active polygons: a hit when some cell
// of the span where both overlap is solid in both. Each cell is sampled from the first polygon
// and, only where that one is solid, from the second.
bool SpanHit(RPoly* const* active, int activeCount) {
    if (activeCount < 2) return false;
    const RPoly& pa = *active[0];
    const RPoly& pb = *active[1];
    const int l1 = static_cast<int>(pa.ldat[0]), r1 = static_cast<int>(pa.rdat[0]);
    const int l2 = static_cast<int>(pb.ldat[0]), r2 = static_cast<int>(pb.rdat[0]);
    if (l2 >= r1 || l1 >= r2) return false;
    const int x0 = std::max(l1, l2);
    const int x1 = std::min(r1, r2);
    const int width = x1 - x0;
    if (width <= 0) return false;
    SpanSampler a(pa, x0);
    SpanSampler b(pb, x0);
    if (a.kind() == SpanSampler::Empty || b.kind() == SpanSampler::Empty) return false;
    if (a.kind() == SpanSampler::Whole && b.kind() == SpanSampler::Whole) return true;
    if (g_shortcuts && (a.RowClearOver(width) || b.RowClearOver(width))) return false;
    // A masked sampler whose row is fixed reads its columns from a table (exactly the texels
    // the stepping would visit); a whole one is solid everywhere.
    const bool tableA = a.kind() == SpanSampler::Whole || a.RowFixed();
    const bool tableB = b.kind() == SpanSampler::Whole || b.RowFixed();
    if (tableA && tableB) {
        const bool wholeA = a.kind() == SpanSampler::Whole;
        const bool wholeB = b.kind() == SpanSampler::Whole;
        const int* ca = wholeA ? nullptr : Columns(0).Get(a, width);
        const int* cb = wholeB ? nullptr : Columns(1).Get(b, width);
        const uint8_t* ra = wholeA ? nullptr : a.Row();
        const uint8_t* rb = wholeB ? nullptr : b.Row();
        if (wholeA) return std::any_of(cb, cb + width, [rb](int c) { return rb[c] >= 128; });
        if (wholeB) return std::any_of(ca, ca + width, [ra](int c) { return ra[c] >= 128; });
        // Alpha 128 or more is bit 7: a cell solid in both has it set in the AND of the two.
        // Checked in runs of 16 cells so the inner loop has no branch.
        int k = 0;
        for (; k + 16 <= width; k += 16) {
            unsigned both = 0;
            for (int j = k; j < k + 16; ++j) both |= ra[ca[j]] & rb[cb[j]];
            if (both & 0x80u) return true;
        }
        unsigned both = 0;
        for (; k < width; ++k) both |= ra[ca[k]] & rb[cb[k]];
        return (both & 0x80u) != 0;
    }
    if (a.kind() == SpanSampler::Whole) return AnySolid(b, width);
    if (b.kind() == SpanSampler::Whole) return AnySolid(a, width);
    for (int k = 0; k < width; ++k, a.Step(), b.Step()) {
        if (a.Solid() && b.Solid()) return true;
    }
    return false;
}

// The scanline rasteriser over two quads: true when some pixel is solid in both.
bool PolysCollide(const TQuad& qa, const TQuad& qb) {
    RPoly polys[2];
    PreparePoly(polys[0], qa);
    PreparePoly(polys[1], qb);
    const int y0 = std::min(polys[0].top, polys[1].top);
    const int y1 = std::max(PolyBottom(polys[0]), PolyBottom(polys[1]));
    RPoly* active[2] = {};
    int activeCount = 0;
    for (int y = y0; y < y1; ++y) {
        for (RPoly& p : polys) {
            if (p.state == 2 || (p.state == 0 && y < p.top)) continue;
            bool done = false;
            if (y >= p.IntY(p.Left)) {
                done = !NextEdge(p, y, -RPoly::channels, p.Left, p.ldat, p.ladd);
            }
            if (!done && y >= p.IntY(p.Right)) {
                done = !NextEdge(p, y, RPoly::channels, p.Right, p.rdat, p.radd);
            }
            if (done) {
                if (p.state == 1) {
                    auto* end = std::remove(active, active + activeCount, &p);
                    activeCount = static_cast<int>(end - active);
                }
                p.state = 2;
                continue;
            }
            if (p.state == 0) {
                p.state = 1;
                active[activeCount++] = &p;
            }
        }
        // A finished polygon never becomes active again, and a hit needs both.
        if (polys[0].state == 2 || polys[1].state == 2) return false;
        if (activeCount > 0 && SpanHit(active, activeCount)) return true;
        for (int k = 0; k < activeCount; ++k) {
            RPoly& p = *active[k];
            for (int c = 0; c < RPoly::channels; ++c) {
                p.ldat[c] += p.ladd[c];
                p.rdat[c] += p.radd[c];
            }
        }
    }
    return false;
}

// A quad with a corner that is not a number, or beyond 65536 pixels, is placed nowhere: its
// scanlines could not be counted in an int (nor walked in reasonable time).
bool Placeable(const TQuad& q) {
    constexpr float kLimit = 1 << 16;
    for (int k = 0; k < 16; k += 4) {
        if (!(std::fabs(q.xyuv[k]) <= kLimit && std::fabs(q.xyuv[k + 1]) <= kLimit)) return false;
    }
    return true;
}

// True when the mask of `q` has no solid texel anywhere the rasteriser could sample it inside
// the screen box (x0, y0)-(x1, y1), which holds every cell both quads can claim. Every sample
// is the texel under a point of the quad within one pixel of its cell's centre (edges are
// followed at scanline centres from vertices whose y is truncated, spans run between
// truncated x), so the box is widened by two pixels, plus the rounding that the additions
// along `lines` scanlines of coordinates up to `reach` can gather, and the texel rectangle by
// one more texel plus that rounding. Checked only for a magnified mask, where the texels are
// fewer than the cells (the blast ring over a burger). False whenever in doubt.
bool MaskClearIn(const TQuad& q, double x0, double y0, double x1, double y1, double lines,
                 double reach) {
    const TPixmap* m = q.mask.get();
    if (!m || m->width <= 0 || m->height <= 0) return false;
    const double cx = q.xyuv[0], cy = q.xyuv[1];
    const double ux = q.xyuv[4] - cx, uy = q.xyuv[5] - cy;    // towards u = 1
    const double vx = q.xyuv[12] - cx, vy = q.xyuv[13] - cy;  // towards v = 1
    const double det = ux * vy - uy * vx;
    const double cells = (x1 - x0) * (y1 - y0);
    if (!(std::fabs(det) >= 1.0 && cells > 0)) return false;
    const double texelArea = std::fabs(det) / (static_cast<double>(m->width) * m->height);
    // Worth it when the box covers a quarter or less as many texels as cells.
    if (texelArea < 4.0) return false;
    const double drift = lines * reach * 0x1p-20;
    const double pad = 2.0 + 1.0 + drift;
    x0 -= pad, y0 -= pad, x1 += pad, y1 += pad;
    double umin = 2, umax = -2, vmin = 2, vmax = -2;
    for (const double px : {x0, x1}) {
        for (const double py : {y0, y1}) {
            const double dx = px - cx, dy = py - cy;
            const double u = (dx * vy - dy * vx) / det;
            const double v = (ux * dy - uy * dx) / det;
            umin = std::min(umin, u), umax = std::max(umax, u);
            vmin = std::min(vmin, v), vmax = std::max(vmax, v);
        }
    }
    const double texelPad = 1.0 + lines * 0x1p-20 * std::max(m->width, m->height);
    const auto range = [texelPad](double lo, double hi, int size, int& t0, int& t1) {
        const double a = std::floor(std::clamp(lo, 0.0, 1.0) * size - texelPad);
        const double b = std::floor(std::clamp(hi, 0.0, 1.0) * size + texelPad);
        t0 = static_cast<int>(std::clamp(a, 0.0, size - 1.0));
        t1 = static_cast<int>(std::clamp(b, 0.0, size - 1.0));
    };
    int tx0, tx1, ty0, ty1;
    range(umin, umax, m->width, tx0, tx1);
    range(vmin, vmax, m->height, ty0, ty1);
    if (static_cast<double>(tx1 - tx0 + 1) * (ty1 - ty0 + 1) * 4 > cells) return false;
    const int bpp = BytesPerPixel(m->format);
    const uint8_t* alpha = m->pixels + AlphaOffset(m->format);
    for (int ty = ty0; ty <= ty1; ++ty) {
        const uint8_t* row = alpha + static_cast<std::ptrdiff_t>(ty) * m->pitch;
        unsigned any = 0;
        for (int tx = tx0; tx <= tx1; ++tx) any |= row[tx * bpp];
        if (any & 0x80u) return false;
    }
    return true;
}

bool QuadsCollide(const TQuad& a, const TQuad& b) {
    if (!Placeable(a) || !Placeable(b)) return false;
    // Touching boxes count as overlapping.
    if (a.maxx < b.minx || a.maxy < b.miny || a.minx > b.maxx || a.miny > b.maxy) return false;
    if (g_shortcuts) {
        // Only cells inside both boxes can be claimed by both quads.
        const double x0 = std::max(a.minx, b.minx), x1 = std::min(a.maxx, b.maxx);
        const double y0 = std::max(a.miny, b.miny), y1 = std::min(a.maxy, b.maxy);
        const double lines = std::max(a.maxy, b.maxy) - std::min(a.miny, b.miny) + 2;
        const double reach = std::max({std::fabs(a.minx), std::fabs(a.maxx), std::fabs(a.miny),
                                       std::fabs(a.maxy), std::fabs(b.minx), std::fabs(b.maxx),
                                       std::fabs(b.miny), std::fabs(b.maxy), 1.0f});
        if (MaskClearIn(a, x0, y0, x1, y1, lines, reach) ||
            MaskClearIn(b, x0, y0, x1, y1, lines, reach)) {
            return false;
        }
    }
    return PolysCollide(a, b);
}

// Places a rectangle of w x h with its handle at (x, y) plus the drawing origin, through `m`.
TQuad* MakeQuad(const Matrix& m, const std::shared_ptr<TImage>& image, int frame, float x, float y,
                float w, float h, const void* id) {
    float ox = 0, oy = 0;
    GetOrigin(ox, oy);
    const float hx = image ? -image->handle_x : 0.0f;
    const float hy = image ? -image->handle_y : 0.0f;
    const float tx = x + ox;
    const float ty = y + oy;
    const auto mapX = [&](float cx, float cy) { return cx * m.ix + cy * m.iy + tx; };
    const auto mapY = [&](float cx, float cy) { return cx * m.jx + cy * m.jy + ty; };
    TQuad* q = State().Take();
    q->id = id;
    q->frame = frame;
    q->mask.reset();
    if (image) {
        auto p = image->Lock(frame, 1, 0);
        if (p && FormatHasAlpha(p->format)) q->mask = std::move(p);
    }
    q->SetCoords(mapX(hx, hy), mapY(hx, hy), mapX(hx + w, hy), mapY(hx + w, hy),
                 mapX(hx + w, hy + h), mapY(hx + w, hy + h), mapX(hx, hy + h), mapY(hx, hy + h));
    return q;
}

TQuad* MakeImageQuad(const Matrix& m, const std::shared_ptr<TImage>& image, int frame, float x,
                     float y, const void* id) {
    return MakeQuad(m, image, frame, x, y, static_cast<float>(image->width),
                    static_cast<float>(image->height), id);
}

// Tests `quad` against the layers of collideMask, appending the ids hit to `hits`, then writes
// copies of it to the layers of writeMask. The quad itself goes back to the pool.
void CollideQuad(TQuad* quad, uint32_t collideMask, uint32_t writeMask,
                 std::vector<const void*>& hits) {
    auto& st = State();
    for (uint32_t rest = collideMask; rest; rest &= rest - 1) {
        const int layer = std::countr_zero(rest);
        for (TQuad* q = st.layers[layer]; q; q = q->link) {
            if (QuadsCollide(*quad, *q)) hits.push_back(q->id);
        }
    }
    for (uint32_t rest = writeMask; rest; rest &= rest - 1) {
        const int layer = std::countr_zero(rest);
        TQuad* copy = st.Take();
        copy->id = quad->id;
        copy->mask = quad->mask;
        copy->frame = quad->frame;
        std::copy(quad->xyuv, quad->xyuv + 16, copy->xyuv);
        copy->minx = quad->minx;
        copy->miny = quad->miny;
        copy->maxx = quad->maxx;
        copy->maxy = quad->maxy;
        copy->link = st.layers[layer];
        st.layers[layer] = copy;
    }
    st.Give(quad);
}

}  // namespace

void UseCollisionShortcuts(bool enable) {
    g_shortcuts = enable;
}

void SetCollisionTransform(float ix, float iy, float jx, float jy) {
    State().matrix = {ix, iy, jx, jy};
}

void GetCollisionTransform(float& ix, float& iy, float& jx, float& jy) {
    const Matrix& m = State().matrix;
    ix = m.ix;
    iy = m.iy;
    jx = m.jx;
    jy = m.jy;
}

void ResetCollisions(int mask) {
    auto& st = State();
    const uint32_t bits = mask == 0 ? 0xffffffffu : static_cast<uint32_t>(mask);
    for (uint32_t rest = bits; rest; rest &= rest - 1) {
        const int layer = std::countr_zero(rest);
        TQuad* q = st.layers[layer];
        while (q) {
            TQuad* next = q->link;
            st.Give(q);
            q = next;
        }
        st.layers[layer] = nullptr;
    }
}

std::vector<const void*> CollideImage(const std::shared_ptr<TImage>& image, float x, float y,
                                      int frame, int collideMask, int writeMask, const void* id) {
    std::vector<const void*> hits;
    if (!image) return hits;
    TQuad* q = MakeImageQuad(State().matrix, image, frame, x, y, id);
    CollideQuad(q, static_cast<uint32_t>(collideMask), static_cast<uint32_t>(writeMask), hits);
    return hits;
}

std::vector<const void*> CollideRect(float x, float y, float width, float height, int collideMask,
                                     int writeMask, const void* id) {
    std::vector<const void*> hits;
    TQuad* q = MakeQuad(State().matrix, nullptr, 0, x, y, width, height, id);
    CollideQuad(q, static_cast<uint32_t>(collideMask), static_cast<uint32_t>(writeMask), hits);
    return hits;
}

// The two quads are placed with their own matrices, computed exactly as the 2D context computes
// the drawing matrix, so the drawing state is never touched and has nothing to restore: the
// rotation, scale, driver matrix and collision matrix are the same before and after.
int ImagesCollide2(const std::shared_ptr<TImage>& image1, float x1, float y1, int frame1,
                   float rot1, float scaleX1, float scaleY1, const std::shared_ptr<TImage>& image2,
                   float x2, float y2, int frame2, float rot2, float scaleX2, float scaleY2) {
    if (!image1 || !image2) return 0;
    auto& st = State();
    ResetCollisions(kLayer31);
    st.hits.clear();
    TQuad* q1 =
        MakeImageQuad(RotationScale(rot1, scaleX1, scaleY1), image1, frame1, x1, y1, nullptr);
    CollideQuad(q1, 0, 1u << 31, st.hits);
    TQuad* q2 =
        MakeImageQuad(RotationScale(rot2, scaleX2, scaleY2), image2, frame2, x2, y2, nullptr);
    CollideQuad(q2, 1u << 31, 0, st.hits);
    return st.hits.empty() ? 0 : 1;
}

int ImagesCollide(const std::shared_ptr<TImage>& image1, float x1, float y1, int frame1,
                  const std::shared_ptr<TImage>& image2, float x2, float y2, int frame2) {
    if (!image1 || !image2) return 0;
    auto& st = State();
    ResetCollisions(kLayer31);
    st.hits.clear();
    CollideQuad(MakeImageQuad(st.matrix, image1, frame1, x1, y1, nullptr), 0, 1u << 31, st.hits);
    CollideQuad(MakeImageQuad(st.matrix, image2, frame2, x2, y2, nullptr), 1u << 31, 0, st.hits);
    return st.hits.empty() ? 0 : 1;
}

}  // namespace zestrons
