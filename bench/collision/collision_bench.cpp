// ImagesCollide2 on two 140 x 114 masked sprites (the size of the game's big burger): boxes
// apart, boxes overlapping with a hit, a near miss, and the worst case of two sprites on the
// same spot that share no solid pixel (every cell of every scanline sampled). Each benchmark
// reports the operator new calls per test after warming up, which must be 0.
#include <benchmark/benchmark.h>

#include <cmath>

#include "graphics/Collision.h"
#include "graphics/Image.h"
#include "graphics/Pixmap.h"
#include "tests/support/AllocationProbe.h"

namespace zestrons {
namespace {

constexpr int kW = 140;
constexpr int kH = 114;

// A masked sprite as the game makes them: coloured art on black, black cut out. `keep` picks
// which pixels of a burger-like ellipse are drawn.
template <class Keep>
std::shared_ptr<TImage> Sprite(Keep keep) {
    auto p = CreatePixmap(kW, kH, PIX_RGB888);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const float dx = (x + 0.5f - kW / 2.0f) / (kW / 2.0f);
            const float dy = (y + 0.5f - kH / 2.0f) / (kH / 2.0f);
            const bool inside = dx * dx + dy * dy <= 1.0f && keep(x, y);
            p->WritePixel(x, y, inside ? static_cast<int32_t>(0xffc08040u) : 0);
        }
    }
    auto image = TImage::Load(p, IMG_MASKED | IMG_DYNAMIC, 0, 0, 0);
    image->handle_x = kW / 2.0f;
    image->handle_y = kH / 2.0f;
    return image;
}

void Run(benchmark::State& state, const std::shared_ptr<TImage>& a, float ax, float ay, float rotA,
         const std::shared_ptr<TImage>& b, float bx, float by, float rotB, int expected) {
    // Warm up: the pool, the span buffer and the hit list reach their size here.
    for (int i = 0; i < 10; ++i) ImagesCollide2(a, ax, ay, 0, rotA, 1, 1, b, bx, by, 0, rotB, 1, 1);
    testing::StartAllocationProbe();
    int result = 0;
    for (auto _ : state) {
        result = ImagesCollide2(a, ax, ay, 0, rotA, 1, 1, b, bx, by, 0, rotB, 1, 1);
        benchmark::DoNotOptimize(result);
    }
    const long allocations = testing::StopAllocationProbe().count;
    if (result != expected) state.SkipWithError("unexpected collision result");
    state.counters["allocs_per_call"] = benchmark::Counter(static_cast<double>(allocations) /
                                                           static_cast<double>(state.iterations()));
}

const std::shared_ptr<TImage>& Whole() {
    static auto s = Sprite([](int, int) { return true; });
    return s;
}
// Left and right halves with a gap: side by side at the same place their boxes coincide but
// no pixel is shared, so every scanline is scanned in full.
const std::shared_ptr<TImage>& LeftPart() {
    static auto s = Sprite([](int x, int) { return x < 60; });
    return s;
}
const std::shared_ptr<TImage>& RightPart() {
    static auto s = Sprite([](int x, int) { return x >= 80; });
    return s;
}

void BM_BoxesDisjoint(benchmark::State& state) {
    Run(state, Whole(), 200, 200, 0, Whole(), 500, 200, 0, 0);
}
void BM_BoxesDisjointRotated(benchmark::State& state) {
    Run(state, Whole(), 200, 200, 33, Whole(), 500, 400, 71, 0);
}
void BM_OverlapHit(benchmark::State& state) {
    Run(state, Whole(), 200, 200, 0, Whole(), 300, 260, 0, 1);
}
void BM_OverlapHitRotated(benchmark::State& state) {
    Run(state, Whole(), 200, 200, 33, Whole(), 300, 260, 71, 1);
}
// Boxes overlapping in a corner while the burgers pass each other: the usual near miss.
void BM_OverlapNearMiss(benchmark::State& state) {
    Run(state, Whole(), 200, 200, 0, Whole(), 320, 300, 0, 0);
}
void BM_OverlapNearMissRotated(benchmark::State& state) {
    Run(state, Whole(), 200, 200, 33, Whole(), 320, 300, 71, 0);
}
void BM_OverlapNoHitFullScan(benchmark::State& state) {
    Run(state, LeftPart(), 200, 200, 0, RightPart(), 200, 200, 0, 0);
}
void BM_OverlapNoHitFullScanRotated(benchmark::State& state) {
    Run(state, LeftPart(), 200, 200, 30, RightPart(), 200, 200, 30, 0);
}

BENCHMARK(BM_BoxesDisjoint);
BENCHMARK(BM_BoxesDisjointRotated);
BENCHMARK(BM_OverlapHit);
BENCHMARK(BM_OverlapHitRotated);
BENCHMARK(BM_OverlapNearMiss);
BENCHMARK(BM_OverlapNearMissRotated);
BENCHMARK(BM_OverlapNoHitFullScan);
BENCHMARK(BM_OverlapNoHitFullScanRotated);

}  // namespace
}  // namespace zestrons

BENCHMARK_MAIN();
