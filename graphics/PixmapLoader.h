#pragma once

#include <memory>

#include "graphics/Pixmap.h"

namespace zestrons {

class TStream;

// One image decoder of the loader chain. LoadPixmap reads from the stream's current position
// and returns null when the data is not its format or is damaged; it never closes the stream.
class TPixmapLoader {
  public:
    virtual ~TPixmapLoader() = default;
    virtual std::shared_ptr<TPixmap> LoadPixmap(const std::shared_ptr<TStream>& stream) = 0;

    std::shared_ptr<TPixmapLoader> _succ;  // next loader of the chain
};

// The PNG decoder (libpng).
class TPixmapLoaderPNG : public TPixmapLoader {
  public:
    std::shared_ptr<TPixmap> LoadPixmap(const std::shared_ptr<TStream>& stream) override;
};

// The JPEG decoder (libjpeg-turbo): baseline and progressive, grey, colour and CMYK (converted
// to RGB).
class TPixmapLoaderJPG : public TPixmapLoader {
  public:
    std::shared_ptr<TPixmap> LoadPixmap(const std::shared_ptr<TStream>& stream) override;
};

// Windows and OS/2 bitmaps: 1-, 4- and 8-bit palettes (plain, RLE4, RLE8), 16-, 24- and
// 32-bit colour with or without bit fields, rows stored bottom-up or top-down.
class TPixmapLoaderBMP : public TPixmapLoader {
  public:
    std::shared_ptr<TPixmap> LoadPixmap(const std::shared_ptr<TStream>& stream) override;
};

// Truevision TGA: colour-mapped, true colour (15, 16, 24, 32 bits) and grey, plain or
// run-length encoded, with either origin.
class TPixmapLoaderTGA : public TPixmapLoader {
  public:
    std::shared_ptr<TPixmap> LoadPixmap(const std::shared_ptr<TStream>& stream) override;
};

// Head of the chain, newest first. The built-in loaders are linked in on first use.
std::shared_ptr<TPixmapLoader> PixmapLoaders();
// Puts a loader at the head of the chain.
void AddPixmapLoader(const std::shared_ptr<TPixmapLoader>& loader);
// Unlinks a loader from the chain (for loaders with a limited life, such as in tests).
void RemovePixmapLoader(const std::shared_ptr<TPixmapLoader>& loader);

// Largest picture any loader accepts: each side and the total pixel count. Bigger headers are
// refused before any pixel memory is allocated.
constexpr int PNG_MAX_SIDE = 16384;
constexpr long long PNG_MAX_PIXELS = 4096LL * 4096LL;

// Whether a decoded picture of width x height is within those limits (and not empty).
constexpr bool PixmapSizeAllowed(long long width, long long height) {
    return width > 0 && height > 0 && width <= PNG_MAX_SIDE && height <= PNG_MAX_SIDE &&
           width * height <= PNG_MAX_PIXELS;
}

}  // namespace zestrons
