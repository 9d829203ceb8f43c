// A small TGA reader of our own: Debian has no maintained library that only decodes TGA.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "graphics/LoaderInput.h"
#include "graphics/PixmapLoader.h"

namespace zestrons {

namespace {

constexpr int kColourMapped = 1;
constexpr int kTrueColour = 2;
constexpr int kGrey = 3;
constexpr int kRle = 8;  // added to the three kinds above

struct TgaHeader {
    int idLength = 0;
    int mapType = 0;
    int imageType = 0;
    int mapFirst = 0;
    int mapLength = 0;
    int mapEntryBits = 0;
    int width = 0;
    int height = 0;
    int bits = 0;
    int descriptor = 0;
};

bool ReadHeader(LoaderInput& in, TgaHeader& h) {
    uint8_t b[18];
    if (!in.Read(b, 18)) return false;
    h.idLength = b[0];
    h.mapType = b[1];
    h.imageType = b[2];
    h.mapFirst = b[3] | (b[4] << 8);
    h.mapLength = b[5] | (b[6] << 8);
    h.mapEntryBits = b[7];
    h.width = b[12] | (b[13] << 8);
    h.height = b[14] | (b[15] << 8);
    h.bits = b[16];
    h.descriptor = b[17];
    return true;
}

bool IsColourBits(int bits) {
    return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

// TGA has no signature, and it is the first loader asked: every field is checked so that
// other formats (PNG, JPEG, BMP all fail on the map type byte) and noise are refused.
bool Plausible(const TgaHeader& h) {
    if (h.mapType > 1 || (h.descriptor & 0xc0) != 0) return false;
    if (h.mapType == 1 && (h.mapLength == 0 || !IsColourBits(h.mapEntryBits))) return false;
    switch (h.imageType & ~kRle) {
        case kColourMapped:
            if (h.mapType != 1 || (h.bits != 8 && h.bits != 16)) return false;
            break;
        case kTrueColour:
            if (!IsColourBits(h.bits)) return false;
            break;
        case kGrey:
            if (h.bits != 8) return false;
            break;
        default:
            return false;
    }
    return PixmapSizeAllowed(h.width, h.height);
}

// One 15- or 16-bit colour (x RRRRR GGGGG BBBBB) as R, G, B.
void Expand555(uint32_t v, uint8_t* rgb) {
    const auto five = [](uint32_t c) { return static_cast<uint8_t>((c << 3) | (c >> 2)); };
    rgb[0] = five((v >> 10) & 31);
    rgb[1] = five((v >> 5) & 31);
    rgb[2] = five(v & 31);
}

// Turns stored pixels (file bytes) into the pixmap's format.
class PixelWriter {
  public:
    PixelWriter(const TgaHeader& h, std::vector<uint8_t> map, int mapBytes)
        : _h(h), _map(std::move(map)), _mapBytes(mapBytes) {
        _storedBytes = (h.bits + 7) / 8;
        switch (h.imageType & ~kRle) {
            case kColourMapped:
                _format = mapBytes == 4 ? PIX_RGBA8888 : PIX_RGB888;
                break;
            case kGrey:
                _format = PIX_I8;
                break;
            default:
                _format = h.bits == 32 ? PIX_BGRA8888 : (h.bits == 24 ? PIX_BGR888 : PIX_RGB888);
                break;
        }
    }

    int Format() const { return _format; }
    int StoredBytes() const { return _storedBytes; }
    // Whether stored pixels are already in the pixmap's layout (B, G, R[, A] or grey).
    bool Direct() const {
        const int kind = _h.imageType & ~kRle;
        return kind == kGrey || (kind == kTrueColour && _storedBytes >= 3);
    }

    void Write(const uint8_t* stored, uint8_t* out) const {
        switch (_h.imageType & ~kRle) {
            case kColourMapped: {
                const int index =
                    (_storedBytes == 2 ? stored[0] | (stored[1] << 8) : stored[0]) - _h.mapFirst;
                const int outBytes = _format == PIX_RGBA8888 ? 4 : 3;
                if (index < 0 || index >= _h.mapLength) {
                    for (int i = 0; i < outBytes; ++i) out[i] = 0;
                    return;
                }
                const uint8_t* e = &_map[static_cast<size_t>(index) * _mapBytes];
                StoredColour(e, _mapBytes, out);
                return;
            }
            case kGrey:
                out[0] = stored[0];
                return;
            default:
                if (_storedBytes == 2) {
                    Expand555(stored[0] | (stored[1] << 8), out);
                } else {
                    for (int i = 0; i < _storedBytes; ++i) out[i] = stored[i];
                }
                return;
        }
    }

  private:
    // A colour-map entry (B, G, R[, A] or 15/16-bit) as R, G, B[, A].
    static void StoredColour(const uint8_t* e, int bytes, uint8_t* out) {
        if (bytes == 2) {
            Expand555(e[0] | (e[1] << 8), out);
            return;
        }
        out[0] = e[2];
        out[1] = e[1];
        out[2] = e[0];
        if (bytes == 4) out[3] = e[3];
    }

    TgaHeader _h;
    std::vector<uint8_t> _map;
    int _mapBytes = 0;
    int _storedBytes = 0;
    int _format = 0;
};

}  // namespace

std::shared_ptr<TPixmap> TPixmapLoaderTGA::LoadPixmap(const std::shared_ptr<TStream>& stream) {
    if (!stream) return nullptr;
    LoaderInput in(*stream);
    TgaHeader h;
    if (!ReadHeader(in, h) || !Plausible(h)) return nullptr;
    if (!in.Skip(h.idLength)) return nullptr;

    const int mapBytes = h.mapType == 1 ? (h.mapEntryBits + 7) / 8 : 0;
    std::vector<uint8_t> map;
    if (h.mapType == 1) {
        const int64_t size = int64_t{h.mapLength} * mapBytes;
        if (in.SizeKnown() && size > in.Remaining()) return nullptr;
        map.resize(static_cast<size_t>(size));
        if (!in.Read(map.data(), size)) return nullptr;
    }
    PixelWriter writer(h, std::move(map), mapBytes);
    const int stored = writer.StoredBytes();
    const bool rle = (h.imageType & kRle) != 0;

    // Refuse a header that claims more pixels than the data left could hold: a run packet
    // gives at most 128 pixels for 1 + pixel bytes.
    const int64_t pixels = int64_t{h.width} * h.height;
    if (in.SizeKnown()) {
        const int64_t room =
            rle ? (in.Remaining() + stored) / (stored + 1) * 128 : in.Remaining() / stored;
        if (pixels > room) return nullptr;
    }

    auto pixmap = CreatePixmap(h.width, h.height, writer.Format());
    const int outBytes = BytesPerPixel(pixmap->format);
    const bool topDown = (h.descriptor & 0x20) != 0;
    const bool rightToLeft = (h.descriptor & 0x10) != 0;
    const auto target = [&](int64_t i) {
        const int row = static_cast<int>(i / h.width);
        const int col = static_cast<int>(i % h.width);
        return pixmap->PixelPtr(rightToLeft ? h.width - 1 - col : col,
                                topDown ? row : h.height - 1 - row);
    };

    std::array<uint8_t, 4> value{};
    int64_t i = 0;
    if (!rle) {
        std::vector<uint8_t> row(static_cast<size_t>(h.width) * stored);
        for (int y = 0; y < h.height; ++y) {
            if (writer.Direct() && !rightToLeft) {
                if (!in.Read(target(i), static_cast<int64_t>(row.size()))) return nullptr;
                i += h.width;
                continue;
            }
            if (!in.Read(row.data(), static_cast<int64_t>(row.size()))) return nullptr;
            for (int x = 0; x < h.width; ++x, ++i)
                writer.Write(&row[size_t(x) * stored], target(i));
        }
    } else {
        // Packets may run on from one row into the next. The pen walks the rows in stored
        // order; its address is worked out again only at the start of a row.
        int col = 0;
        uint8_t* pen = target(0);
        const int step = rightToLeft ? -outBytes : outBytes;
        const auto advance = [&] {
            ++i;
            if (++col < h.width) {
                pen += step;
            } else if (i < pixels) {
                col = 0;
                pen = target(i);
            }
        };
        while (i < pixels) {
            const int packet = in.Byte();
            if (packet < 0) return nullptr;
            const int64_t count = std::min<int64_t>((packet & 0x7f) + 1, pixels - i);
            if (packet & 0x80) {
                if (!in.Read(value.data(), stored)) return nullptr;
                for (int64_t k = 0; k < count; ++k, advance()) writer.Write(value.data(), pen);
            } else {
                for (int64_t k = 0; k < count; ++k, advance()) {
                    if (!in.Read(value.data(), stored)) return nullptr;
                    writer.Write(value.data(), pen);
                }
            }
        }
    }

    // Writers that store 32 bits without using alpha leave it at 0: such a picture is opaque.
    if (outBytes == 4) {
        bool anyAlpha = false;
        for (int y = 0; y < h.height && !anyAlpha; ++y) {
            const uint8_t* p = pixmap->PixelPtr(0, y);
            for (int x = 0; x < h.width; ++x) anyAlpha |= p[x * 4 + 3] != 0;
        }
        if (!anyAlpha) {
            for (int y = 0; y < h.height; ++y) {
                uint8_t* p = pixmap->PixelPtr(0, y);
                for (int x = 0; x < h.width; ++x) p[x * 4 + 3] = 255;
            }
        }
    }
    return pixmap;
}

}  // namespace zestrons
