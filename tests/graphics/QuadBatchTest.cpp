// The quad batch of the OpenGL renderer: runs of equal state, and quads moved past each other
// only where their boxes are apart.
#include "graphics/opengl/QuadBatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace zestrons::detail {
namespace {

struct Run {
    BatchKey key;
    std::vector<uint32_t> indices;
    std::vector<float> x;  // the first corner's x of each quad, in drawing order
};

// An axis-aligned quad with corners (x, y) and (x + w, y + h).
void AddBox(QuadBatch& batch, uint32_t texture, int blend, float x, float y, float w, float h) {
    const BatchVertex q[4] = {
        {x, y, 0, 0, {}}, {x + w, y, 1, 0, {}}, {x + w, y + h, 1, 1, {}}, {x, y + h, 0, 1, {}}};
    batch.Add(BatchKey{texture, blend}, q);
}

std::vector<Run> Drain(QuadBatch& batch) {
    std::vector<Run> runs;
    batch.Drain(
        [&](const BatchKey& key, const BatchVertex* vertices, const uint32_t* indices, int count) {
            Run run{key, std::vector<uint32_t>(indices, indices + count), {}};
            for (int i = 0; i < count; i += 6) run.x.push_back(vertices[indices[i]].x);
            runs.push_back(run);
        });
    return runs;
}

TEST(QuadBatchTest, QuadsApartAreGroupedByState) {
    QuadBatch batch;
    for (int i = 0; i < 6; ++i) {
        AddBox(batch, 1 + i % 2, 3, 20.0f * static_cast<float>(i), 0, 10, 10);
    }
    auto runs = Drain(batch);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].key, (BatchKey{1, 3}));
    EXPECT_EQ(runs[1].key, (BatchKey{2, 3}));
    // Quads 0, 2, 4 then 1, 3, 5, their vertices in that order, each quad as the triangles
    // (0, 1, 3) and (1, 2, 3); each run reads one contiguous stretch of vertices.
    EXPECT_EQ(runs[0].x, (std::vector<float>{0, 40, 80}));
    EXPECT_EQ(runs[1].x, (std::vector<float>{20, 60, 100}));
    const std::vector<uint32_t> first = {0, 1, 3, 1, 2, 3, 4, 5, 7, 5, 6, 7, 8, 9, 11, 9, 10, 11};
    EXPECT_EQ(runs[0].indices, first);
    ASSERT_EQ(runs[1].indices.size(), 18u);
    EXPECT_EQ(runs[1].indices[0], 12u);
    EXPECT_TRUE(batch.Empty());
}

TEST(QuadBatchTest, OverlapsKeepTheirOrder) {
    struct Case {
        const char* name;
        float x, width;  // of quad 1 (key B); quads 0 and 2 (key A) cover x 0..10 and 40..50
        size_t runs;
    };
    const Case cases[] = {
        {"apart", 100, 10, 2},
        {"between, apart from both", 11, 28, 2},
        // Boxes that only touch share no pixel: the fill rule gives the pixels on a shared
        // edge to one side.
        {"touching both", 10, 30, 2},
        {"overlapping both by a hair", 9.999f, 30.002f, 3},
        {"overlapping both", 5, 40, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuadBatch batch;
        AddBox(batch, 1, 1, 0, 0, 10, 10);
        AddBox(batch, 2, 1, c.x, 0, c.width, 10);
        AddBox(batch, 1, 1, 40, 0, 10, 10);
        EXPECT_EQ(Drain(batch).size(), c.runs);
    }
}

TEST(QuadBatchTest, BlendIsPartOfTheState) {
    QuadBatch batch;
    AddBox(batch, 1, 1, 0, 0, 10, 10);
    AddBox(batch, 1, 3, 20, 0, 10, 10);
    AddBox(batch, 1, 1, 40, 0, 10, 10);
    auto runs = Drain(batch);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].key.blend, 1);
    EXPECT_EQ(runs[0].indices.size(), 12u);
}

TEST(QuadBatchTest, QuadsOfUnknownExtentAreBarriers) {
    QuadBatch batch;
    AddBox(batch, 1, 1, 0, 0, 10, 10);
    AddBox(batch, 2, 1, std::numeric_limits<float>::quiet_NaN(), 500, 10, 10);
    AddBox(batch, 1, 1, 900, 900, 10, 10);
    EXPECT_EQ(Drain(batch).size(), 3u);
}

TEST(QuadBatchTest, WithoutReorderingOnlyNeighboursMerge) {
    QuadBatch batch;
    batch.SetReorder(false);
    AddBox(batch, 1, 1, 0, 0, 10, 10);
    AddBox(batch, 1, 1, 20, 0, 10, 10);
    AddBox(batch, 2, 1, 40, 0, 10, 10);
    AddBox(batch, 1, 1, 60, 0, 10, 10);
    auto runs = Drain(batch);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].indices.size(), 12u);
}

// Random scenes: every overlapping pair stays in drawing order, every quad is drawn once, and
// over all scenes reordering makes fewer runs than drawing in order.
TEST(QuadBatchTest, RandomScenesKeepEveryOverlapInOrder) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-50, 1050), size(1, 150), angle(0, 6.3f);
    size_t totalRuns = 0, totalPlainRuns = 0;
    for (int scene = 0; scene < 40; ++scene) {
        const int n = 1 + scene * 13;
        const int keys = 1 + scene % 9;
        QuadBatch batch, inOrder;
        inOrder.SetReorder(false);
        struct Quad {
            float x[4], y[4];
        };
        std::vector<Quad> quads;
        std::vector<uint32_t> keyOf;
        for (int i = 0; i < n; ++i) {
            const float cx = pos(rng), cy = pos(rng), w = size(rng), h = size(rng), a = angle(rng);
            const float c = std::cos(a), s = std::sin(a);
            Quad q;
            const float lx[4] = {-w, w, w, -w}, ly[4] = {-h, -h, h, h};
            BatchVertex v[4];
            for (int k = 0; k < 4; ++k) {
                q.x[k] = cx + lx[k] * c - ly[k] * s;
                q.y[k] = cy + lx[k] * s + ly[k] * c;
                v[k] = {q.x[k], q.y[k], 0, 0, {}};
            }
            const uint32_t key = 1 + static_cast<uint32_t>(rng() % keys);
            quads.push_back(q);
            keyOf.push_back(key);
            batch.Add(BatchKey{key, 3}, v);
            inOrder.Add(BatchKey{key, 3}, v);
        }
        const auto runs = Drain(batch);
        totalRuns += runs.size();
        totalPlainRuns += Drain(inOrder).size();
        const auto& order = batch.LastOrder();
        ASSERT_EQ(order.size(), static_cast<size_t>(n));
        // The runs hand out each quad's own vertices, in the order drawn.
        std::vector<float> drawnX;
        for (const auto& run : runs) drawnX.insert(drawnX.end(), run.x.begin(), run.x.end());
        ASSERT_EQ(drawnX.size(), order.size());
        for (int k = 0; k < n; ++k) ASSERT_EQ(drawnX[k], quads[order[k]].x[0]) << k;
        std::vector<int> position(n, -1);
        for (int k = 0; k < n; ++k) {
            ASSERT_EQ(position[order[k]], -1);
            position[order[k]] = k;
        }
        auto box = [&](int i, float& x0, float& y0, float& x1, float& y1) {
            x0 = *std::min_element(quads[i].x, quads[i].x + 4);
            x1 = *std::max_element(quads[i].x, quads[i].x + 4);
            y0 = *std::min_element(quads[i].y, quads[i].y + 4);
            y1 = *std::max_element(quads[i].y, quads[i].y + 4);
        };
        for (int i = 0; i < n; ++i) {
            for (int j = i + 1; j < n; ++j) {
                float ax0, ay0, ax1, ay1, bx0, by0, bx1, by1;
                box(i, ax0, ay0, ax1, ay1);
                box(j, bx0, by0, bx1, by1);
                const bool meet = !(ax1 <= bx0 || bx1 <= ax0 || ay1 <= by0 || by1 <= ay0);
                if (meet) {
                    ASSERT_LT(position[i], position[j]) << "scene " << scene;
                }
            }
        }
    }
    EXPECT_LT(totalRuns, totalPlainRuns * 3 / 4);
}

}  // namespace
}  // namespace zestrons::detail
