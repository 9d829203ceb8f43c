// The list work of a busy frame: a big burger's 150 sparks plus the other objects, walked
// once with a tenth of them leaving (each by the linear Remove the game uses) and as many
// new ones appended during the walk; then Count. A frame at 60 Hz has 16.7 ms, so this must
// stay in the microseconds. Also ReadLine over a text of short lines, one Read per byte.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/List.h"
#include "platform/Stream.h"

namespace zestrons {
namespace {

struct Particle {
    float x = 0, y = 0, alpha = 1;
    int age = 0;
};

void BM_ListFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TList<Particle> list;
    for (int i = 0; i < n; ++i) list.AddLast(std::make_shared<Particle>(Particle{}));
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        int i = 0;
        for (auto& p : list) {
            p->x += 1.5f;
            p->alpha -= 0.001f;
            // Every tenth object leaves and is replaced at the end, so the size stays put.
            if ((i++ + frame) % 10 == 0) {
                list.Remove(p);
                list.AddLast(std::make_shared<Particle>(Particle{}));
            }
        }
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ListFrame)->Arg(100)->Arg(500)->Arg(2000);

void BM_ReadLine(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "line number " + std::to_string(i) + "\r\n";
    std::vector<uint8_t> bytes(text.begin(), text.end());
    for (auto _ : state) {
        auto s = TRamStream::Create(bytes.data(), static_cast<int>(bytes.size()), true, false);
        int lines = 0;
        while (!s->Eof()) {
            benchmark::DoNotOptimize(s->ReadLine());
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadLine);

}  // namespace
}  // namespace zestrons

BENCHMARK_MAIN();
