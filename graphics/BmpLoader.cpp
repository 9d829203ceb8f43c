// A small BMP reader of our own: Debian has no maintained library that only decodes BMP.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "graphics/LoaderInput.h"
#include "graphics/PixmapLoader.h"

namespace zestrons {

namespace {

// Compression codes as stored in the information header; Plausible refuses every other code.
constexpr uint32_t kPlain = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kAlphaBitFields = 6;

// Width and height are 64-bit so that negating a stored height of INT32_MIN cannot overflow.
struct BmpHeader {
    uint32_t dataOffset = 0;
    uint32_t headerSize = 0;
    int64_t width = 0;
    int64_t height = 0;  // negative: rows stored top-down
    int bits = 0;
    uint32_t compression = kPlain;
    uint32_t colours = 0;
    std::array<uint32_t, 4> masks{};  // red, green, blue, alpha
    bool hasMasks = false;
};

// Width and height are stored as two's-complement 32-bit words, so 0xFFFFFF00 reads as -256.
int32_t Signed(uint32_t v) {
    return static_cast<int32_t>(v);
}

// One colour channel cut out by a bit mask and scaled to 0..255.
class Channel {
  public:
    // _shift counts the zero bits below the mask and _bits the run of ones above them; the 5-5-5
    // red mask 0x7c00 gives shift 10, 5 bits and max 31.
    explicit Channel(uint32_t mask) : _mask(mask) {
        if (!mask) return;
        while (((mask >> _shift) & 1u) == 0) ++_shift;
        uint32_t m = mask >> _shift;
        while (m & 1u) {
            ++_bits;
            m >>= 1;
        }
        _max = _bits >= 32 ? 0xffffffffu : (1u << _bits) - 1;
    }
    bool Present() const { return _mask != 0; }
    uint8_t Value(uint32_t pixel) const {
        const uint32_t v = (pixel & _mask) >> _shift;
        // Eight or more bits are cut to their top 8; fewer bits are scaled so the full range maps
        // to 0..255, e.g. with 5 bits, 31 gives 255 and 16 gives 131.
        if (_bits >= 8) return static_cast<uint8_t>(v >> (_bits - 8));
        return static_cast<uint8_t>(std::min<uint32_t>(v, _max) * 255u / _max);
    }

  private:
    uint32_t _mask = 0;
    int _shift = 0;
    int _bits = 0;
    // Starting at 1, Value on an empty mask yields 0 instead of dividing by zero.
    uint32_t _max = 1;
};

// Reads the file and information headers (with bit fields), leaving the input at the end of
// them.
bool ReadHeader(LoaderInput& in, BmpHeader& h) {
    uint8_t magic[2];
    uint32_t skip = 0;
    // The file header holds the magic, the file size, a reserved word and the pixel data offset;
    // the information header's size that follows selects the layout.
    if (!in.Read(magic, 2) || magic[0] != 'B' || magic[1] != 'M') return false;
    if (!in.U32(skip) || !in.U32(skip) || !in.U32(h.dataOffset) || !in.U32(h.headerSize)) {
        return false;
    }
    uint32_t v = 0, planes = 0, bits = 0;
    if (h.headerSize == 12) {
        // OS/2 1.x: 16-bit sizes, three-byte palette entries.
        uint32_t w = 0, ht = 0;
        if (!in.U16(w) || !in.U16(ht) || !in.U16(planes) || !in.U16(bits)) return false;
        h.width = w;
        h.height = ht;
        h.bits = static_cast<int>(bits);
        // OS/2 headers carry no compression code or colour count, so those keep their defaults:
        // plain, and 0 for a full palette.
        return planes == 1;
    }
    // Sizes outside 40..1024 are refused as not a Windows information header.
    if (h.headerSize < 40 || h.headerSize > 1024) return false;
    if (!in.U32(v)) return false;
    h.width = Signed(v);
    if (!in.U32(v)) return false;
    h.height = Signed(v);
    if (!in.U16(planes) || !in.U16(bits) || !in.U32(h.compression)) return false;
    h.bits = static_cast<int>(bits);
    // Skips the image size and both resolutions, reads the used colour count, and skips the
    // important colour count.
    if (!in.Skip(12) || !in.U32(h.colours) || !in.Skip(4)) return false;
    uint32_t read = 40;
    // Version 2 and later headers hold the masks; a version 1 header is followed by them.
    const bool fields = h.compression == kBitFields || h.compression == kAlphaBitFields;
    int maskCount = 0;
    // A 52-byte header holds three masks and a 56-byte or longer one holds four; a 108-byte header
    // reads four masks, then skips 108 - 56 = 52 bytes.
    if (h.headerSize >= 52) {
        maskCount = h.headerSize >= 56 ? 4 : 3;
    } else if (fields) {
        maskCount = h.compression == kAlphaBitFields ? 4 : 3;
    }
    for (int i = 0; i < maskCount; ++i) {
        if (!in.U32(h.masks[i])) return false;
        read += 4;
    }
    // Masks are used as given only for bit-fields compression; otherwise defaults apply below,
    // though a fourth mask read from a long header survives for 32-bit files.
    h.hasMasks = fields;
    if (h.headerSize > read && !in.Skip(h.headerSize - read)) return false;
    // A 40-byte header followed by bit fields is treated as 52 or 56 bytes long, so the caller's
    // palette offset starts after the masks.
    if (h.headerSize < read) h.headerSize = read;  // the bit fields after a version 1 header
    return planes == 1;
}

// Accepts only the bit depths each compression allows and sizes PixmapSizeAllowed permits.
bool Plausible(const BmpHeader& h) {
    switch (h.compression) {
        case kPlain:
            if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 16 && h.bits != 24 &&
                h.bits != 32) {
                return false;
            }
            break;
        case kRle8:
            if (h.bits != 8) return false;
            break;
        case kRle4:
            if (h.bits != 4) return false;
            break;
        case kBitFields:
        case kAlphaBitFields:
            if (h.bits != 16 && h.bits != 32) return false;
            break;
        default:
            return false;
    }
    const int64_t height = h.height < 0 ? -h.height : h.height;
    return PixmapSizeAllowed(h.width, height);
}

// Reads run-length encoded indices (RLE8 or RLE4) into `indices`, one byte per pixel, rows in
// file order. Pixels the runs skip keep index 0. False when the data ends before the picture.
bool DecodeRle(LoaderInput& in, bool four, int width, int height, std::vector<uint8_t>& indices) {
    int x = 0, y = 0;
    // Writes outside the picture are dropped but x still advances, so a run past the row's end is
    // clipped rather than wrapped.
    const auto put = [&](int index) {
        if (x < width && y < height) indices[static_cast<size_t>(y) * width + x] = uint8_t(index);
        ++x;
    };
    while (y < height) {
        const int count = in.Byte();
        const int value = in.Byte();
        if (count < 0 || value < 0) return false;
        if (count > 0) {
            // In RLE4 a run alternates the high and low nibbles of its byte, so count 5 with 0x12
            // gives 1, 2, 1, 2, 1.
            for (int i = 0; i < count; ++i) put(four ? (i & 1 ? value & 15 : value >> 4) : value);
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of picture
            return true;
        } else if (value == 2) {  // move right and up
            const int dx = in.Byte();
            const int dy = in.Byte();
            if (dx < 0 || dy < 0) return false;
            x += dx;
            y += dy;
        } else {  // `value` literal indices, padded to an even byte count
            // Literal runs are padded to 16 bits: 3 RLE8 indices take 3 bytes plus a pad, and 5
            // RLE4 indices take 3 bytes plus a pad.
            const int bytes = four ? (value + 1) / 2 : value;
            int b = 0;
            for (int i = 0; i < value; ++i) {
                if (!four || (i & 1) == 0) {
                    b = in.Byte();
                    if (b < 0) return false;
                }
                put(four ? (i & 1 ? b & 15 : b >> 4) : b);
            }
            if ((bytes & 1) && in.Byte() < 0) return false;
        }
    }
    return true;
}

}  // namespace

// Reads the headers, the palette and the pixel data in file order, returning null on any malformed
// or short input; rows of bottom-up files are flipped into the pixmap.
std::shared_ptr<TPixmap> TPixmapLoaderBMP::LoadPixmap(const std::shared_ptr<TStream>& stream) {
    if (!stream) return nullptr;
    LoaderInput in(*stream);
    BmpHeader h;
    if (!ReadHeader(in, h) || !Plausible(h)) return nullptr;
    const int width = static_cast<int>(h.width);
    const bool topDown = h.height < 0;
    const int height = static_cast<int>(topDown ? -h.height : h.height);

    // The palette sits between the headers and the pixel data.
    int64_t consumed = 14 + int64_t{h.headerSize};
    // A data offset inside the headers is refused; zero means none is given, and the palette is
    // then read to its nominal count.
    if (h.dataOffset != 0 && h.dataOffset < consumed) return nullptr;
    std::vector<std::array<uint8_t, 3>> palette;
    if (h.bits <= 8) {
        const int entryBytes = h.headerSize == 12 ? 3 : 4;
        // A colour count of 0 means 2^bits entries, and larger counts are capped, so an 8-bit file
        // claiming 300 colours reads 256.
        int64_t count = h.colours ? h.colours : (1u << h.bits);
        count = std::min<int64_t>(count, int64_t{1} << h.bits);
        if (h.dataOffset != 0) {
            // The gap before the pixel data also limits the count: a 64-byte gap of 4-byte entries
            // holds at most 16.
            count = std::min<int64_t>(count, (h.dataOffset - consumed) / entryBytes);
        }
        // Entries that are not read stay black, so every index a pixel can hold has an entry.
        palette.assign(size_t{1} << h.bits, {0, 0, 0});
        for (int64_t i = 0; i < count; ++i) {
            uint8_t e[4];
            if (!in.Read(e, entryBytes)) return nullptr;
            // Each palette entry is stored blue, green, red.
            palette[static_cast<size_t>(i)] = {e[2], e[1], e[0]};
        }
        consumed += count * entryBytes;
    }
    if (h.dataOffset > consumed && !in.Skip(h.dataOffset - consumed)) return nullptr;

    // Rows are padded to whole 32-bit words: a 10-pixel 24-bit row holds 30 bytes and takes 32.
    const int64_t rowBytes = (int64_t{width} * h.bits + 31) / 32 * 4;
    const bool rle = h.compression == kRle8 || h.compression == kRle4;
    // Refuse a header that claims more rows than the file holds (the last row may lack its
    // padding).
    if (!rle && in.SizeKnown() &&
        in.Remaining() < rowBytes * (height - 1) + (int64_t{width} * h.bits + 7) / 8) {
        return nullptr;
    }

    const bool paletted = h.bits <= 8;
    std::array<uint32_t, 4> masks = h.masks;
    if (!h.hasMasks) {
        // Without masks, 16-bit pixels are 5-5-5 and 32-bit pixels are 8-8-8.
        if (h.bits == 16) masks = {0x7c00, 0x03e0, 0x001f, 0};
        if (h.bits == 32) masks = {0xff0000, 0x00ff00, 0x0000ff, h.masks[3]};
    }
    // A plain 32-bit file may or may not use its fourth byte: it counts as alpha unless it is
    // zero everywhere.
    const bool guessAlpha = h.bits == 32 && !h.hasMasks && masks[3] == 0;
    if (guessAlpha) masks[3] = 0xff000000u;
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);

    // Paletted and RLE output is three-byte RGB, 24-bit rows are copied unchanged as BGR, and
    // masked data becomes RGBA only when an alpha channel exists.
    int format = PIX_RGB888;
    if (h.bits == 24) format = PIX_BGR888;
    if (!paletted && h.bits != 24 && alpha.Present()) format = PIX_RGBA8888;
    auto pixmap = CreatePixmap(width, height, format);
    const auto outRow = [&](int fileRow) {
        // A bottom-up file (positive height) stores the picture's last row first.
        return pixmap->PixelPtr(0, topDown ? fileRow : height - 1 - fileRow);
    };

    if (rle) {
        std::vector<uint8_t> indices(static_cast<size_t>(width) * height, 0);
        if (!DecodeRle(in, h.compression == kRle4, width, height, indices)) return nullptr;
        for (int y = 0; y < height; ++y) {
            uint8_t* out = outRow(y);
            const uint8_t* src = &indices[static_cast<size_t>(y) * width];
            for (int x = 0; x < width; ++x) {
                // An index beyond the palette falls back to entry 0.
                const auto& c = palette[src[x] < palette.size() ? src[x] : 0];
                std::copy(c.begin(), c.end(), out + x * 3);
            }
        }
        return pixmap;
    }

    std::vector<uint8_t> row(static_cast<size_t>(rowBytes), 0);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        // Only the last row is read without its padding, matching the size check above.
        const int64_t want = y + 1 < height ? rowBytes : (int64_t{width} * h.bits + 7) / 8;
        if (!in.Read(row.data(), want)) return nullptr;
        uint8_t* out = outRow(y);
        if (h.bits == 24) {
            std::copy(row.begin(), row.begin() + width * 3, out);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            if (paletted) {
                const int bitPos = x * h.bits;
                const int index =
                    (row[bitPos / 8] >> (8 - h.bits - bitPos % 8)) & ((1 << h.bits) - 1);
                std::copy(palette[index].begin(), palette[index].end(), out + x * 3);
                continue;
            }
            const uint8_t* p = &row[static_cast<size_t>(x) * (h.bits / 8)];
            const uint32_t v = h.bits == 16 ? uint32_t(p[0] | (p[1] << 8))
                                            : uint32_t(p[0]) | (uint32_t(p[1]) << 8) |
                                                  (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
            uint8_t* o = out + x * BytesPerPixel(format);
            o[0] = red.Value(v);
            o[1] = green.Value(v);
            o[2] = blue.Value(v);
            if (format == PIX_RGBA8888) {
                o[3] = alpha.Value(v);
                // Records whether the guessed alpha byte was ever nonzero.
                anyAlpha |= o[3] != 0;
            }
        }
    }
    // If every fourth byte was zero, the file is treated as opaque and alpha is rewritten to 255
    // everywhere.
    if (guessAlpha && !anyAlpha) {
        for (int y = 0; y < height; ++y) {
            uint8_t* p = pixmap->PixelPtr(0, y);
            for (int x = 0; x < width; ++x) p[x * 4 + 3] = 255;
        }
    }
    return pixmap;
}

}  // namespace zestrons
