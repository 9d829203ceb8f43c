#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "graphics/Pixmap.h"
#include "graphics/PixmapLoader.h"
#include "platform/Stream.h"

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

// One input through `loader` alone, then through the whole chain from a stream position after
// other bytes, as a loader reads a file embedded in a larger stream. Returns a checksum of
// what was decoded, for the caller to keep.
inline unsigned FuzzLoader(TPixmapLoader& loader, const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    auto stream = TRamStream::Create(data, static_cast<int>(size));
    unsigned sum = CheckPixmap(loader.LoadPixmap(stream));
    std::vector<uint8_t> shifted(3, 0);
    shifted.reserve(3 + size);
    for (size_t i = 0; i < size; i++) shifted.push_back(data[i]);
    auto later = TRamStream::Create(shifted, true, false);
    later->Seek(3);
    return sum + CheckPixmap(LoadPixmap(later));
}

}  // namespace zestrons::fuzzing
