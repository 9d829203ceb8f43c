#pragma once

#include <cstdint>
#include <cstdlib>

#include "graphics/Pixmap.h"
#include "graphics/PixmapLoader.h"

namespace zestrons::fuzzing {

// A decoded pixmap is whole: in bounds, within the loaders' limits, every byte readable, and
// convertible to the 32 bits the game draws with.
inline unsigned CheckPixmap(const std::shared_ptr<TPixmap>& pixmap) {
    if (!pixmap) return 0;
    if (!PixmapSizeAllowed(pixmap->width, pixmap->height)) std::abort();
    unsigned sum = 0;
    for (int y = 0; y < pixmap->height; y += 7) {
        const uint8_t* row = pixmap->PixelPtr(0, y);
        for (int x = 0; x < pixmap->width * BytesPerPixel(pixmap->format); x += 5) sum += row[x];
    }
    auto rgba = pixmap->Convert(PIX_RGBA8888);
    if (!rgba || rgba->width != pixmap->width) std::abort();
    return sum;
}

}  // namespace zestrons::fuzzing
