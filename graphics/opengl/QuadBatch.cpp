#include "graphics/opengl/QuadBatch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zestrons::detail {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Beyond this many overlapping pairs per quad, sorting costs more than it saves: draw in order.
constexpr size_t kMaxEdgesPerQuad = 64;

int CellOf(float value, float origin, float cellSize, int cells) {
    const float c = std::floor((value - origin) / cellSize);
    if (!(c > 0)) return 0;  // also not a number
    if (c >= static_cast<float>(cells - 1)) return cells - 1;
    return static_cast<int>(c);
}

}  // namespace

void QuadBatch::Add(const BatchKey& key, const BatchVertex (&quad)[4]) {
    uint32_t id = 0;
    if (!_keys.empty() && _keyTable[_keys.back()] == key) {
        id = _keys.back();
    } else {
        auto it = std::find(_keyTable.begin(), _keyTable.end(), key);
        id = static_cast<uint32_t>(it - _keyTable.begin());
        if (it == _keyTable.end()) _keyTable.push_back(key);
    }
    _keys.push_back(id);
    _vertices.insert(_vertices.end(), quad, quad + 4);

    Box box{quad[0].x, quad[0].y, quad[0].x, quad[0].y};
    bool finite = true;
    for (const BatchVertex& v : quad) {
        finite = finite && std::isfinite(v.x) && std::isfinite(v.y);
        box.minx = std::min(box.minx, v.x);
        box.miny = std::min(box.miny, v.y);
        box.maxx = std::max(box.maxx, v.x);
        box.maxy = std::max(box.maxy, v.y);
    }
    // A quad whose extent cannot be told is taken to cover everything.
    if (!finite) box = {-kInfinity, -kInfinity, kInfinity, kInfinity};
    _boxes.push_back(box);
}

void QuadBatch::Clear() {
    _vertices.clear();
    _keys.clear();
    _boxes.clear();
    _keyTable.clear();
}

// Every pair (earlier, later) of quads whose boxes meet, found through a coarse grid over the
// quads' extent. Boxes that only touch do not meet: the rasteriser's fill rule gives the
// pixels on a line between two quads to one of them only.
void QuadBatch::FindOverlaps() {
    const size_t n = _keys.size();
    _edgeFrom.clear();
    _edgeTo.clear();

    float ux0 = kInfinity, uy0 = kInfinity, ux1 = -kInfinity, uy1 = -kInfinity;
    for (const Box& b : _boxes) {
        if (std::isfinite(b.minx)) ux0 = std::min(ux0, b.minx);
        if (std::isfinite(b.miny)) uy0 = std::min(uy0, b.miny);
        if (std::isfinite(b.maxx)) ux1 = std::max(ux1, b.maxx);
        if (std::isfinite(b.maxy)) uy1 = std::max(uy1, b.maxy);
    }
    const int cells = n < 64 ? 4 : 16;
    const float cw = ux1 > ux0 ? (ux1 - ux0) / static_cast<float>(cells) : 1.0f;
    const float ch = uy1 > uy0 ? (uy1 - uy0) / static_cast<float>(cells) : 1.0f;
    if (!(ux0 <= ux1)) ux0 = 0;
    if (!(uy0 <= uy1)) uy0 = 0;

    _cells.resize(static_cast<size_t>(cells) * cells);
    for (auto& cell : _cells) cell.clear();
    _stamp.assign(n, std::numeric_limits<uint32_t>::max());

    const size_t edgeLimit = kMaxEdgesPerQuad * n;
    for (uint32_t i = 0; i < n; ++i) {
        const Box& a = _boxes[i];
        const int cx0 = CellOf(a.minx, ux0, cw, cells), cx1 = CellOf(a.maxx, ux0, cw, cells);
        const int cy0 = CellOf(a.miny, uy0, ch, cells), cy1 = CellOf(a.maxy, uy0, ch, cells);
        for (int cy = cy0; cy <= cy1; ++cy) {
            for (int cx = cx0; cx <= cx1; ++cx) {
                auto& cell = _cells[static_cast<size_t>(cy) * cells + cx];
                for (uint32_t j : cell) {
                    if (_stamp[j] == i) continue;
                    _stamp[j] = i;
                    const Box& b = _boxes[j];
                    if (a.maxx <= b.minx || a.maxy <= b.miny || a.minx >= b.maxx ||
                        a.miny >= b.maxy) {
                        continue;
                    }
                    _edgeFrom.push_back(j);
                    _edgeTo.push_back(i);
                }
                cell.push_back(i);
            }
        }
        if (_edgeFrom.size() > edgeLimit) {
            _edgeFrom.clear();
            _edgeTo.clear();
            _edgeFrom.push_back(std::numeric_limits<uint32_t>::max());  // marks "give up"
            return;
        }
    }
}

// Orders the quads so that runs of one key are as long as the overlaps allow: a quad is drawn
// only after every earlier quad that meets it; among the quads free to go, the current key
// continues, else the key with the most waiting quads is taken.
void QuadBatch::Schedule() {
    const uint32_t n = static_cast<uint32_t>(_keys.size());
    _order.clear();
    FindOverlaps();
    if (!_edgeFrom.empty() && _edgeFrom[0] == std::numeric_limits<uint32_t>::max()) {
        for (uint32_t i = 0; i < n; ++i) _order.push_back(i);
        return;
    }

    _succStart.assign(n + 1, 0);
    _pending.assign(n, 0);
    for (size_t e = 0; e < _edgeFrom.size(); ++e) {
        ++_succStart[_edgeFrom[e] + 1];
        ++_pending[_edgeTo[e]];
    }
    for (uint32_t i = 0; i < n; ++i) _succStart[i + 1] += _succStart[i];
    _succ.resize(_edgeFrom.size());
    {
        std::vector<uint32_t>& fill = _stamp;  // reused as write positions
        fill.assign(_succStart.begin(), _succStart.end() - 1);
        for (size_t e = 0; e < _edgeFrom.size(); ++e) _succ[fill[_edgeFrom[e]]++] = _edgeTo[e];
    }

    const size_t keyCount = _keyTable.size();
    _ready.resize(std::max(_ready.size(), keyCount));
    _readyHead.assign(keyCount, 0);
    for (size_t k = 0; k < keyCount; ++k) _ready[k].clear();
    for (uint32_t i = 0; i < n; ++i) {
        if (_pending[i] == 0) _ready[_keys[i]].push_back(i);
    }

    uint32_t current = _keys[0];
    while (_order.size() < n) {
        if (_readyHead[current] == _ready[current].size()) {
            size_t best = 0;
            uint32_t next = current;
            for (uint32_t k = 0; k < keyCount; ++k) {
                const size_t waiting = _ready[k].size() - _readyHead[k];
                if (waiting > best) {
                    best = waiting;
                    next = k;
                }
            }
            current = next;
        }
        const uint32_t q = _ready[current][_readyHead[current]++];
        _order.push_back(q);
        for (uint32_t s = _succStart[q]; s < _succStart[q + 1]; ++s) {
            const uint32_t t = _succ[s];
            if (--_pending[t] == 0) _ready[_keys[t]].push_back(t);
        }
    }
}

void QuadBatch::Drain(const DrawRun& draw) {
    const uint32_t n = static_cast<uint32_t>(_keys.size());
    if (n == 0) return;
    const bool reorder = _reorder && _keyTable.size() > 1;
    if (reorder) {
        Schedule();
    } else {
        _order.resize(n);
        for (uint32_t i = 0; i < n; ++i) _order[i] = i;
    }
    // The vertices go out in drawing order, so each run reads one contiguous stretch: a driver
    // copies the index range of every draw from client memory, and runs of reordered quads
    // would otherwise each span most of the frame's vertices.
    const BatchVertex* vertices = _vertices.data();
    if (reorder) {
        _drawn.resize(_vertices.size());
        for (uint32_t k = 0; k < n; ++k)
            std::copy_n(&_vertices[size_t(_order[k]) * 4], 4, &_drawn[size_t(k) * 4]);
        vertices = _drawn.data();
    }
    // Each quad becomes the triangles (0, 1, 3) and (1, 2, 3): the split OpenGL makes of a quad
    // itself, so the pixels are those of drawing it as one. The pattern only ever grows.
    for (uint32_t k = static_cast<uint32_t>(_indices.size() / 6); k < n; ++k) {
        const uint32_t b = k * 4;
        _indices.insert(_indices.end(), {b, b + 1, b + 3, b + 1, b + 2, b + 3});
    }
    uint32_t start = 0;
    for (uint32_t k = 1; k <= n; ++k) {
        if (k == n || _keys[_order[k]] != _keys[_order[start]]) {
            draw(_keyTable[_keys[_order[start]]], vertices,
                 &_indices[static_cast<size_t>(start) * 6], static_cast<int>((k - start) * 6));
            start = k;
        }
    }
    Clear();
}

}  // namespace zestrons::detail
