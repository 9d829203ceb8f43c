#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zestrons {

class TStream;

// Pixel formats: the byte layout of one pixel in memory.
constexpr int PIX_I8 = 1;        // intensity
constexpr int PIX_A8 = 2;        // alpha
constexpr int PIX_BGR888 = 3;    // B, G, R
constexpr int PIX_RGB888 = 4;    // R, G, B
constexpr int PIX_BGRA8888 = 5;  // B, G, R, A
constexpr int PIX_RGBA8888 = 6;  // R, G, B, A

// Bytes per pixel of a format (0 for an unknown format).
constexpr int BytesPerPixel(int format) {
    switch (format) {
        case PIX_I8:
        case PIX_A8:
            return 1;
        case PIX_BGR888:
        case PIX_RGB888:
            return 3;
        case PIX_BGRA8888:
        case PIX_RGBA8888:
            return 4;
        default:
            return 0;
    }
}

// Whether pixels of a format carry their own alpha.
constexpr bool FormatHasAlpha(int format) {
    return format == PIX_A8 || format == PIX_BGRA8888 || format == PIX_RGBA8888;
}

// Converts `count` pixels from one format into another; equal formats copy bytes, others
// go through RGBA8888. Source and destination must not overlap unless the formats match.
void ConvertPixels(const uint8_t* src, int srcFormat, uint8_t* dst, int dstFormat, int count);

// A rectangle of pixels in main memory. Rows run top to bottom, `pitch` bytes apart.
// The memory is owned (capacity >= 0) or borrowed (capacity -1); a window pixmap borrows
// its parent's memory and keeps the parent alive through `_source`.
class TPixmap : public std::enable_shared_from_this<TPixmap> {
  public:
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    int format = 0;
    int capacity = -1;
    std::shared_ptr<const void> _source;

    TPixmap() = default;
    TPixmap(const TPixmap&) = delete;
    TPixmap& operator=(const TPixmap&) = delete;
    ~TPixmap() = default;

    // Address of pixel (x, y); no range check.
    uint8_t* PixelPtr(int x, int y) const {
        return pixels + static_cast<std::ptrdiff_t>(y) * pitch +
               static_cast<std::ptrdiff_t>(x) * BytesPerPixel(format);
    }

    // A pixmap on the same memory starting at (x, y): writes through it change this one.
    std::shared_ptr<TPixmap> Window(int x, int y, int w, int h);
    // A new pixmap (align 4) with the rows copied.
    std::shared_ptr<TPixmap> Copy() const;
    // Converts each row of `source` into this pixmap at (x, y + row).
    void Paste(const std::shared_ptr<TPixmap>& source, int x, int y);
    // A new pixmap (align 4) in `newFormat`.
    std::shared_ptr<TPixmap> Convert(int newFormat) const;

    // Pixel as ARGB (0xAARRGGBB); no range check.
    int32_t ReadPixel(int x, int y) const;
    void WritePixel(int x, int y, int32_t argb);
    // Fills every pixel with `argb`.
    void ClearPixels(int32_t argb);

  private:
    friend std::shared_ptr<TPixmap> CreatePixmap(int width, int height, int format, int align);
    std::unique_ptr<uint8_t[]> _memory;
};

// A new pixmap with uninitialised contents; pitch = width * bpp rounded up to `align`.
// Throws RuntimeError for a negative size, an unknown format or a size that overflows.
std::shared_ptr<TPixmap> CreatePixmap(int width, int height, int format, int align = 4);
// Wraps memory that belongs to the caller (capacity -1); the caller keeps it alive.
std::shared_ptr<TPixmap> CreateStaticPixmap(uint8_t* pixels, int width, int height, int pitch,
                                            int format);

std::shared_ptr<TPixmap> CopyPixmap(const std::shared_ptr<TPixmap>& p);
std::shared_ptr<TPixmap> ConvertPixmap(const std::shared_ptr<TPixmap>& p, int format);
std::shared_ptr<TPixmap> PixmapWindow(const std::shared_ptr<TPixmap>& p, int x, int y, int width,
                                      int height);
int PixmapWidth(const std::shared_ptr<TPixmap>& p);
int PixmapHeight(const std::shared_ptr<TPixmap>& p);
int PixmapPitch(const std::shared_ptr<TPixmap>& p);
int PixmapFormat(const std::shared_ptr<TPixmap>& p);
uint8_t* PixmapPixelPtr(const std::shared_ptr<TPixmap>& p, int x = 0, int y = 0);
int32_t ReadPixel(const std::shared_ptr<TPixmap>& p, int x, int y);
void WritePixel(const std::shared_ptr<TPixmap>& p, int x, int y, int32_t argb);
void ClearPixels(const std::shared_ptr<TPixmap>& p, int32_t argb);

// New pixmaps (align 4, same format) with columns / rows in reverse order.
std::shared_ptr<TPixmap> XFlipPixmap(const std::shared_ptr<TPixmap>& p);
std::shared_ptr<TPixmap> YFlipPixmap(const std::shared_ptr<TPixmap>& p);
// Bilinear resize into a new width x height pixmap in p's format.
std::shared_ptr<TPixmap> ResizePixmap(const std::shared_ptr<TPixmap>& p, int width, int height);
// A new RGBA8888 pixmap: mask-coloured pixels become transparent with their colour smeared
// from solid neighbours, every other pixel becomes opaque.
std::shared_ptr<TPixmap> MaskPixmap(const std::shared_ptr<TPixmap>& p, int red, int green,
                                    int blue);

// Decodes an image file through the loader chain (graphics/PixmapLoader.h); null on failure.
std::shared_ptr<TPixmap> LoadPixmap(const std::string& url);
std::shared_ptr<TPixmap> LoadPixmap(const std::shared_ptr<TStream>& stream);

}  // namespace zestrons
