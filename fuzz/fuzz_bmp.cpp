// BMP bytes (palettes, run-length, bit fields, both row orders) through their own
// loader, then through the whole chain from a stream position after other bytes.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzPixmap.h"

using namespace zestrons;

namespace {
volatile unsigned g_sink;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TPixmapLoaderBMP loader;
    g_sink = fuzzing::FuzzLoader(loader, data, size);
    return 0;
}
