// BMP bytes (palettes, run-length, bit fields, both row orders) through their own
// loader, then through the whole chain from a stream position after other bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzPixmap.h"
#include "platform/Stream.h"

using namespace zestrons;

namespace {
volatile unsigned g_sink;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    TPixmapLoaderBMP loader;
    auto stream = TRamStream::Create(data, static_cast<int>(size));
    unsigned sum = fuzzing::CheckPixmap(loader.LoadPixmap(stream));
    std::vector<uint8_t> shifted(3, 0);
    shifted.insert(shifted.end(), data, data + size);
    auto later = TRamStream::Create(shifted, true, false);
    later->Seek(3);
    sum += fuzzing::CheckPixmap(LoadPixmap(later));
    g_sink = sum;
    return 0;
}
