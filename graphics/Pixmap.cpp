/*
 * Holds pixel buffers in six byte layouts and converts between them through RGBA8888, which every
 * format can expand to and pack from. A pixmap from CreatePixmap owns its memory.
 * CreateStaticPixmap and Window only point at memory that someone else keeps, and a window shares
 * its parent's pitch, so writes to it appear in the parent. Copy, Convert, the flips, ResizePixmap
 * and MaskPixmap each build a new owned pixmap and leave their input unchanged. The free functions
 * mostly wrap the members and return null or 0 for a null pixmap.
 */
#include "graphics/Pixmap.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/RuntimeError.h"

namespace zestrons {

namespace {

// The colour formats differ only in byte order and in having alpha: `Bytes` per pixel, red,
// green and blue at bytes R, G, B, alpha at byte A (A < 0: none, read as opaque).
template <int Bytes, int R, int G, int B, int A>
void ExpandToRGBA(const uint8_t* src, uint8_t* dst, int count) {
    for (int i = 0; i < count; ++i, src += Bytes, dst += 4) {
        dst[0] = src[R];
        dst[1] = src[G];
        dst[2] = src[B];
        if constexpr (A >= 0) {
            dst[3] = src[A];
        } else {
            dst[3] = 255;
        }
    }
}

template <int Bytes, int R, int G, int B, int A>
void PackFromRGBA(const uint8_t* src, uint8_t* dst, int count) {
    for (int i = 0; i < count; ++i, src += 4, dst += Bytes) {
        dst[R] = src[0];
        dst[G] = src[1];
        dst[B] = src[2];
        if constexpr (A >= 0) dst[A] = src[3];
    }
}

// Expands `count` pixels of any format into RGBA8888.
void ToRGBA(const uint8_t* src, int format, uint8_t* dst, int count) {
    switch (format) {
        case PIX_I8:
            for (int i = 0; i < count; ++i, dst += 4) {
                dst[0] = dst[1] = dst[2] = src[i];
                dst[3] = 255;
            }
            break;
        case PIX_A8:
            for (int i = 0; i < count; ++i, dst += 4) {
                dst[0] = dst[1] = dst[2] = 255;
                dst[3] = src[i];
            }
            break;
        case PIX_BGR888:
            // The template arguments name source byte positions: for BGR888, output red is read
            // from byte 2 and blue from byte 0.
            ExpandToRGBA<3, 2, 1, 0, -1>(src, dst, count);
            break;
        case PIX_RGB888:
            ExpandToRGBA<3, 0, 1, 2, -1>(src, dst, count);
            break;
        case PIX_BGRA8888:
            ExpandToRGBA<4, 2, 1, 0, 3>(src, dst, count);
            break;
        case PIX_RGBA8888:
            // memmove rather than memcpy, because both ends may be views of the same memory.
            std::memmove(dst, src, static_cast<size_t>(count) * 4);
            break;
        default:
            break;
    }
}

// Packs `count` RGBA8888 pixels into any format.
void FromRGBA(const uint8_t* src, uint8_t* dst, int format, int count) {
    switch (format) {
        case PIX_I8:
            // Grey is the plain integer mean of the three channels, so pure red (255,0,0) becomes
            // 85 and alpha is dropped.
            for (int i = 0; i < count; ++i, src += 4) dst[i] = (src[0] + src[1] + src[2]) / 3;
            break;
        case PIX_A8:
            for (int i = 0; i < count; ++i, src += 4) dst[i] = src[3];
            break;
        case PIX_BGR888:
            PackFromRGBA<3, 2, 1, 0, -1>(src, dst, count);
            break;
        case PIX_RGB888:
            PackFromRGBA<3, 0, 1, 2, -1>(src, dst, count);
            break;
        case PIX_BGRA8888:
            PackFromRGBA<4, 2, 1, 0, 3>(src, dst, count);
            break;
        case PIX_RGBA8888:
            std::memmove(dst, src, static_cast<size_t>(count) * 4);
            break;
        default:
            break;
    }
}

// Alpha sits in the top byte of the ARGB word: 0x80FF0000 becomes the bytes (255, 0, 0, 128).
void ArgbToRGBA(int32_t argb, uint8_t* rgba) {
    const auto v = static_cast<uint32_t>(argb);
    rgba[0] = static_cast<uint8_t>(v >> 16);
    rgba[1] = static_cast<uint8_t>(v >> 8);
    rgba[2] = static_cast<uint8_t>(v);
    rgba[3] = static_cast<uint8_t>(v >> 24);
}

int32_t RGBAToArgb(const uint8_t* rgba) {
    return static_cast<int32_t>(static_cast<uint32_t>(rgba[3]) << 24 |
                                static_cast<uint32_t>(rgba[0]) << 16 |
                                static_cast<uint32_t>(rgba[1]) << 8 | rgba[2]);
}

size_t RowBytes(const TPixmap& p) {
    return static_cast<size_t>(p.width) * static_cast<size_t>(BytesPerPixel(p.format));
}

// Returns the same pixmap when it is already RGBA8888; otherwise it returns a converted copy, so
// callers must not write through the result.
std::shared_ptr<TPixmap> AsRGBA(const std::shared_ptr<TPixmap>& p) {
    return p->format == PIX_RGBA8888 ? p : p->Convert(PIX_RGBA8888);
}

}  // namespace

// Cheapest path first: a plain byte move for equal formats, one direct step when either side is
// RGBA8888, and two steps through a stack buffer otherwise.
void ConvertPixels(const uint8_t* src, int srcFormat, uint8_t* dst, int dstFormat, int count) {
    if (count <= 0) return;
    if (srcFormat == dstFormat) {
        std::memmove(dst, src, static_cast<size_t>(count) * BytesPerPixel(srcFormat));
        return;
    }
    if (srcFormat == PIX_RGBA8888) return FromRGBA(src, dst, dstFormat, count);
    if (dstFormat == PIX_RGBA8888) return ToRGBA(src, srcFormat, dst, count);
    // Through a small RGBA buffer on the stack, a run of pixels at a time.
    constexpr int kRun = 256;
    uint8_t rgba[kRun * 4];
    const int srcBpp = BytesPerPixel(srcFormat);
    const int dstBpp = BytesPerPixel(dstFormat);
    // A count of 600 is handled as runs of 256, 256 and 88, so the stack buffer never needs more
    // than 1 KB.
    while (count > 0) {
        const int n = std::min(count, kRun);
        ToRGBA(src, srcFormat, rgba, n);
        FromRGBA(rgba, dst, dstFormat, n);
        src += static_cast<size_t>(n) * srcBpp;
        dst += static_cast<size_t>(n) * dstBpp;
        count -= n;
    }
}

std::shared_ptr<TPixmap> CreatePixmap(int width, int height, int format, int align) {
    const int bpp = BytesPerPixel(format);
    if (bpp == 0) throw RuntimeError("Invalid pixmap format");
    if (width < 0 || height < 0) throw RuntimeError("Invalid pixmap size");
    if (align < 1) align = 1;
    // Each row is rounded up to a multiple of align bytes: width 10 in RGB888 (3 bytes) with align
    // 4 gives 33 / 4 × 4 = 32 bytes. This is computed in 64 bits so the INT_MAX check sees the
    // true size.
    const int64_t pitch = (static_cast<int64_t>(width) * bpp + align - 1) / align * align;
    const int64_t capacity = pitch * height;
    if (pitch > INT_MAX || capacity > INT_MAX) throw RuntimeError("Pixmap too large");
    auto p = std::make_shared<TPixmap>();
    // The contents are left uninitialised. At least one byte is allocated, so an empty pixmap
    // still has a non-null pointer.
    p->_memory = std::make_unique_for_overwrite<uint8_t[]>(std::max<size_t>(capacity, 1));
    p->pixels = p->_memory.get();
    p->width = width;
    p->height = height;
    p->pitch = static_cast<int>(pitch);
    p->format = format;
    p->capacity = static_cast<int>(capacity);
    return p;
}

std::shared_ptr<TPixmap> CreateStaticPixmap(uint8_t* pixels, int width, int height, int pitch,
                                            int format) {
    auto p = std::make_shared<TPixmap>();
    p->pixels = pixels;
    p->width = width;
    p->height = height;
    p->pitch = pitch;
    p->format = format;
    // A capacity of -1 and no owned memory: the caller keeps the pixels alive for as long as this
    // pixmap is used.
    p->capacity = -1;
    return p;
}

std::shared_ptr<TPixmap> TPixmap::Window(int x, int y, int w, int h) {
    // The window starts at the parent's pixel (x, y) and steps by the parent's pitch, so (x, y, w,
    // h) must lie inside the parent.
    auto p = CreateStaticPixmap(PixelPtr(x, y), w, h, pitch, format);
    // A parent held by a shared_ptr is kept alive; otherwise its owner keeps it.
    p->_source = weak_from_this().lock();
    return p;
}

// Copies row by row, because the source may be a window whose pitch is larger than its row. Only
// width × bytes-per-pixel are copied, not the padding.
std::shared_ptr<TPixmap> TPixmap::Copy() const {
    auto p = CreatePixmap(width, height, format);
    const size_t bytes = RowBytes(*this);
    for (int y = 0; y < height; ++y) std::memcpy(p->PixelPtr(0, y), PixelPtr(0, y), bytes);
    return p;
}

// Each source row is converted into this pixmap's format at (x, y + row). The source rectangle
// must fit inside this pixmap at that position.
void TPixmap::Paste(const std::shared_ptr<TPixmap>& source, int x, int y) {
    if (!source) return;
    for (int row = 0; row < source->height; ++row) {
        ConvertPixels(source->PixelPtr(0, row), source->format, PixelPtr(x, y + row), format,
                      source->width);
    }
}

std::shared_ptr<TPixmap> TPixmap::Convert(int newFormat) const {
    auto p = CreatePixmap(width, height, newFormat);
    for (int y = 0; y < height; ++y) {
        ConvertPixels(PixelPtr(0, y), format, p->PixelPtr(0, y), newFormat, width);
    }
    return p;
}

int32_t TPixmap::ReadPixel(int x, int y) const {
    uint8_t rgba[4] = {0, 0, 0, 0};  // stays transparent black for a format it cannot read
    ToRGBA(PixelPtr(x, y), format, rgba, 1);
    return RGBAToArgb(rgba);
}

void TPixmap::WritePixel(int x, int y, int32_t argb) {
    uint8_t rgba[4];
    ArgbToRGBA(argb, rgba);
    FromRGBA(rgba, PixelPtr(x, y), format, 1);
}

void TPixmap::ClearPixels(int32_t argb) {
    const size_t rowBytes = RowBytes(*this);
    if (width <= 0 || height <= 0) return;
    // Zero packs to all-zero bytes in every format, so no packing is needed. When rows have no
    // padding, one memset covers the whole buffer.
    if (argb == 0 && static_cast<size_t>(pitch) == rowBytes) {
        std::memset(pixels, 0, rowBytes * static_cast<size_t>(height));
        return;
    }
    if (argb == 0) {
        for (int y = 0; y < height; ++y) std::memset(PixelPtr(0, y), 0, rowBytes);
        return;
    }
    // Any other colour is packed into the target format once and then copied into every pixel.
    const int bpp = BytesPerPixel(format);
    uint8_t rgba[4];
    uint8_t packed[4];
    ArgbToRGBA(argb, rgba);
    FromRGBA(rgba, packed, format, 1);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = PixelPtr(0, y);
        for (int x = 0; x < width; ++x) std::memcpy(row + x * bpp, packed, bpp);
    }
}

std::shared_ptr<TPixmap> CopyPixmap(const std::shared_ptr<TPixmap>& p) {
    return p ? p->Copy() : nullptr;
}

std::shared_ptr<TPixmap> ConvertPixmap(const std::shared_ptr<TPixmap>& p, int format) {
    return p ? p->Convert(format) : nullptr;
}

std::shared_ptr<TPixmap> PixmapWindow(const std::shared_ptr<TPixmap>& p, int x, int y, int width,
                                      int height) {
    return p ? p->Window(x, y, width, height) : nullptr;
}

int PixmapWidth(const std::shared_ptr<TPixmap>& p) {
    return p ? p->width : 0;
}
int PixmapHeight(const std::shared_ptr<TPixmap>& p) {
    return p ? p->height : 0;
}
int PixmapPitch(const std::shared_ptr<TPixmap>& p) {
    return p ? p->pitch : 0;
}
int PixmapFormat(const std::shared_ptr<TPixmap>& p) {
    return p ? p->format : 0;
}

uint8_t* PixmapPixelPtr(const std::shared_ptr<TPixmap>& p, int x, int y) {
    return p ? p->PixelPtr(x, y) : nullptr;
}

// Unlike the accessors above, these two call through p directly, so p must not be null.
int32_t ReadPixel(const std::shared_ptr<TPixmap>& p, int x, int y) {
    return p->ReadPixel(x, y);
}

void WritePixel(const std::shared_ptr<TPixmap>& p, int x, int y, int32_t argb) {
    p->WritePixel(x, y, argb);
}

void ClearPixels(const std::shared_ptr<TPixmap>& p, int32_t argb) {
    if (p) p->ClearPixels(argb);
}

std::shared_ptr<TPixmap> XFlipPixmap(const std::shared_ptr<TPixmap>& p) {
    if (!p) return nullptr;
    auto out = CreatePixmap(p->width, p->height, p->format);
    const int bpp = BytesPerPixel(p->format);
    for (int y = 0; y < p->height; ++y) {
        const uint8_t* src = p->PixelPtr(0, y);
        // The destination pointer starts at the row's last pixel and steps backwards while the
        // source steps forwards.
        uint8_t* dst = out->PixelPtr(p->width - 1, y);
        for (int x = 0; x < p->width; ++x, src += bpp, dst -= bpp) std::memcpy(dst, src, bpp);
    }
    return out;
}

std::shared_ptr<TPixmap> YFlipPixmap(const std::shared_ptr<TPixmap>& p) {
    if (!p) return nullptr;
    auto out = CreatePixmap(p->width, p->height, p->format);
    const size_t bytes = RowBytes(*p);
    for (int y = 0; y < p->height; ++y) {
        // Source row y goes to row height-1-y; a row of 4 maps 0↔3 and 1↔2.
        std::memcpy(out->PixelPtr(0, p->height - 1 - y), p->PixelPtr(0, y), bytes);
    }
    return out;
}

namespace {

// Source index, fraction and neighbour of one output row or column of a bilinear resize.
struct Tap {
    // index and next are the two source samples to blend, and frac is the weight of next.
    int index;
    int next;
    float frac;
};

// Centre-aligned sampling: output pixel i covers source position (i+0.5)·src/dst − 0.5. For src 4
// and dst 2, i=0 gives 0.5 (samples 0 and 1, half each) and i=1 gives 2.5 (samples 2 and 3).
Tap ResizeTap(int i, int srcSize, int dstSize) {
    const float s = (static_cast<float>(i) + 0.5f) *
                        (static_cast<float>(srcSize) / static_cast<float>(dstSize)) -
                    0.5f;
    const float f = std::floor(s);
    // Positions before the first sample or at or past the last one take that edge sample alone.
    // Upscaling 2 to 4 at i=0 gives −0.25, which becomes {0, 0, 0}.
    if (f < 0) return {0, 0, 0.0f};
    if (f >= static_cast<float>(srcSize - 1)) return {srcSize - 1, srcSize - 1, 0.0f};
    const int index = static_cast<int>(f);
    return {index, index + 1, s - f};
}

}  // namespace

std::shared_ptr<TPixmap> ResizePixmap(const std::shared_ptr<TPixmap>& p, int width, int height) {
    if (!p) return nullptr;
    auto out = CreatePixmap(width, height, p->format);
    // A zero-sized output needs no sampling. An empty source has nothing to sample, so the output
    // is cleared to transparent black instead.
    if (width == 0 || height == 0) return out;
    if (p->width == 0 || p->height == 0) {
        out->ClearPixels(0);
        return out;
    }
    // Interpolation works on RGBA rows, and each finished row is packed back into the source's
    // format.
    const auto s = AsRGBA(p);
    std::vector<Tap> columns(width);
    for (int j = 0; j < width; ++j) columns[j] = ResizeTap(j, s->width, width);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
    for (int i = 0; i < height; ++i) {
        const Tap r = ResizeTap(i, s->height, height);
        const uint8_t* top = s->PixelPtr(0, r.index);
        const uint8_t* bottom = s->PixelPtr(0, r.next);
        for (int j = 0; j < width; ++j) {
            const Tap& c = columns[j];
            for (int k = 0; k < 4; ++k) {
                const float c00 = top[c.index * 4 + k];
                const float c10 = top[c.next * 4 + k];
                const float c01 = bottom[c.index * 4 + k];
                const float c11 = bottom[c.next * 4 + k];
                const float t = c00 + (c10 - c00) * c.frac;
                const float b = c01 + (c11 - c01) * c.frac;
                // The blend of byte values stays within 0..255 and is truncated, not rounded.
                row[j * 4 + k] = static_cast<uint8_t>(static_cast<int>(t + (b - t) * r.frac));
            }
        }
        FromRGBA(row.data(), out->PixelPtr(0, i), out->format, width);
    }
    return out;
}

// Colour-keys a pixmap into a new RGBA8888 one. Pixels whose red, green and blue equal the given
// colour get alpha 0; every other pixel becomes fully opaque.
std::shared_ptr<TPixmap> MaskPixmap(const std::shared_ptr<TPixmap>& p, int red, int green,
                                    int blue) {
    if (!p) return nullptr;
    const int width = p->width;
    const int height = p->height;
    auto out = CreatePixmap(width, height, PIX_RGBA8888);
    // The source is read as RGBA rows, converted three at a time (a row and its neighbours)
    // rather than as a converted copy of the whole pixmap.
    const bool rgba = p->format == PIX_RGBA8888;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // Rows of a non-RGBA source are converted into a ring of three, with row y in slot y % 3.
    // Loading y+1 before handling y keeps y−1, y and y+1 in the ring together; for y = 5 they are
    // slots 1, 2 and 0.
    std::vector<uint8_t> ring(rgba ? 0 : 3 * rowBytes);
    const auto row = [&](int y) -> const uint8_t* {
        return rgba ? p->PixelPtr(0, y) : ring.data() + static_cast<size_t>(y % 3) * rowBytes;
    };
    const auto load = [&](int y) {
        if (!rgba && y < height)
            ToRGBA(p->PixelPtr(0, y), p->format, ring.data() + (y % 3) * rowBytes, width);
    };
    const auto isMask = [&](const uint8_t* px) {
        return px[0] == red && px[1] == green && px[2] == blue;
    };
    // Solid pixels are copied a whole pixel at a time: the colour bytes compared with the mask
    // colour's under a mask, alpha set by or-ing its byte in. A mask colour outside 0..255
    // matches nothing.
    const auto word = [](uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
        // Going through memcpy lays the bytes out in memory order, so the masks line up with the
        // pixel's byte positions on any byte order.
        const uint8_t bytes[4] = {b0, b1, b2, b3};
        uint32_t v;
        std::memcpy(&v, bytes, 4);
        return v;
    };
    const bool maskable =
        red >= 0 && red <= 255 && green >= 0 && green <= 255 && blue >= 0 && blue <= 255;
    const uint32_t colorBits = word(255, 255, 255, 0);
    const uint32_t alphaBits = word(0, 0, 0, 255);
    // With an out-of-range colour the key is never compared, because maskable is false.
    const uint32_t key = maskable ? word(static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                                         static_cast<uint8_t>(blue), 0)
                                  : 0;
    load(0);
    for (int y = 0; y < height; ++y) {
        load(y + 1);
        const uint8_t* src = row(y);
        uint8_t* dst = out->PixelPtr(0, y);
        for (int x = 0; x < width; ++x, src += 4, dst += 4) {
            uint32_t v;
            std::memcpy(&v, src, 4);
            if (!maskable || (v & colorBits) != key) {
                // Solid pixels are forced to alpha 255, whatever alpha the source had.
                v |= alphaBits;
                std::memcpy(dst, &v, 4);
                continue;
            }
            // Smear the colour of solid neighbours into the transparent pixel so that
            // filtered drawing does not pull the mask colour in at the edges.
            int r = 0, g = 0, b = 0, n = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                const int ny = y + dy;
                if (ny < 0 || ny >= height) continue;
                const uint8_t* neighbours = row(ny);
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    if ((dx == 0 && dy == 0) || nx < 0 || nx >= width) continue;
                    const uint8_t* q = neighbours + static_cast<size_t>(nx) * 4;
                    // Neighbours of the mask colour are left out, so only solid neighbours feed
                    // the average.
                    if (isMask(q)) continue;
                    r += q[0];
                    g += q[1];
                    b += q[2];
                    ++n;
                }
            }
            // Integer average of the solid neighbours. When none exist, as in a 1×1 pixmap or a
            // fully masked area, the colour is black.
            dst[0] = static_cast<uint8_t>(n ? r / n : 0);
            dst[1] = static_cast<uint8_t>(n ? g / n : 0);
            dst[2] = static_cast<uint8_t>(n ? b / n : 0);
            dst[3] = 0;
        }
    }
    return out;
}

}  // namespace zestrons
