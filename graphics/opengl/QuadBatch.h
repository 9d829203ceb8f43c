#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace zestrons::detail {

// One vertex of a batched quad: position, texture coordinate and colour.
struct BatchVertex {
    float x, y, u, v;
    uint8_t rgba[4];
};

// The OpenGL state a quad is drawn with: its texture (0 = untextured) and blend mode.
struct BatchKey {
    uint32_t texture = 0;
    int blend = 0;
    bool operator==(const BatchKey&) const = default;
};

// Collects the quads of a frame in drawing order and hands them out in runs of equal state.
// Quads are only moved past each other when their bounding boxes are apart or only touch, so
// no pixel sees its fragments in another order and the picture is exactly that of drawing one
// by one; the gain is fewer state changes and draw calls, which is what a software rasteriser
// pays most for per quad.
class QuadBatch {
  public:
    // draw(key, vertices, indices, count): `count` indices (two triangles per quad) into
    // `vertices`, the quads' vertices in drawing order; a run's indices are one contiguous
    // range of them. Every run of one Drain gets the same `vertices`.
    using DrawRun = std::function<void(const BatchKey& key, const BatchVertex* vertices,
                                       const uint32_t* indices, int count)>;

    void Add(const BatchKey& key, const BatchVertex (&quad)[4]);
    bool Empty() const { return _keys.empty(); }
    int Count() const { return static_cast<int>(_keys.size()); }

    // Draws every quad through `draw` and empties the batch (its buffers keep their capacity).
    void Drain(const DrawRun& draw);
    // Forgets the quads without drawing them.
    void Clear();

    // With false, quads keep exactly their drawing order (runs still merge neighbours).
    void SetReorder(bool reorder) { _reorder = reorder; }

    // The order the last Drain drew the quads in (quad numbers in drawing order), for tests.
    const std::vector<uint32_t>& LastOrder() const { return _order; }

  private:
    struct Box {
        float minx, miny, maxx, maxy;
    };

    void Schedule();
    void FindOverlaps();

    bool _reorder = true;
    std::vector<BatchVertex> _vertices;  // four per quad
    std::vector<uint32_t> _keys;         // index into _keyTable per quad
    std::vector<Box> _boxes;
    std::vector<BatchKey> _keyTable;

    // Scheduling scratch, kept between frames.
    std::vector<uint32_t> _order;
    std::vector<BatchVertex> _drawn;  // the vertices in drawing order, when reordered
    std::vector<uint32_t> _indices;   // the triangle pattern of quad 0, 1, 2, ...
    std::vector<uint32_t> _edgeFrom, _edgeTo;
    std::vector<uint32_t> _succStart, _succ;
    std::vector<uint32_t> _pending;  // predecessors not yet drawn, per quad
    std::vector<uint32_t> _stamp;
    std::vector<std::vector<uint32_t>> _cells;
    std::vector<std::vector<uint32_t>> _ready;  // per key, quads whose predecessors are drawn
    std::vector<size_t> _readyHead;
};

}  // namespace zestrons::detail
