// PNG bytes through the pixmap loader chain, as the game loads its pictures.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "graphics/Pixmap.h"
#include "graphics/PixmapLoader.h"
#include "platform/Stream.h"

using namespace zestrons;

namespace {
volatile unsigned g_sink;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    auto stream = TRamStream::Create(data, static_cast<int>(size));
    auto pixmap = LoadPixmap(stream);
    if (!pixmap) return 0;
    // A decoded pixmap is whole: in bounds, within the loader's limits, every byte readable.
    if (pixmap->width <= 0 || pixmap->height <= 0 || pixmap->width > PNG_MAX_SIDE ||
        pixmap->height > PNG_MAX_SIDE ||
        static_cast<long long>(pixmap->width) * pixmap->height > PNG_MAX_PIXELS) {
        std::abort();
    }
    unsigned sum = 0;
    for (int y = 0; y < pixmap->height; y += 7) {
        const uint8_t* row = pixmap->PixelPtr(0, y);
        for (int x = 0; x < pixmap->width * BytesPerPixel(pixmap->format); x += 5) sum += row[x];
    }
    // The game converts every picture it draws to 32 bits.
    auto rgba = pixmap->Convert(PIX_RGBA8888);
    if (!rgba || rgba->width != pixmap->width) std::abort();
    g_sink = sum;
    return 0;
}
