/*
 * Tests PNG loading through the general LoadPixmap entry points. Each fixture is encoded in memory
 * with libpng from a PngParams description, decoded from a memory stream, and checked for its
 * resulting format and ARGB pixels. Damaged and hostile files must give null while an allocation
 * probe bounds the largest single allocation. Further tests cover loading from a file path, from
 * an embedded file and from a stream's current position, and the loader chain, in which registered
 * loaders are tried in turn from the same position.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/PixmapLoader.h"
#include "platform/EmbeddedFiles.h"
#include "platform/Stream.h"
#include "tests/support/AllocationProbe.h"

namespace zestrons {
namespace {

// A PNG to encode: rows hold the raw samples in PNG order (16-bit samples big-endian).
struct PngParams {
    int width = 1;
    int height = 1;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<png_color> palette;
    // For a palette image this becomes the tRNS chunk. Entries beyond its length stay opaque, and
    // WritePng prefers it over the key colour.
    std::vector<png_byte> paletteAlpha;
    bool hasKeyColour = false;
    png_color_16 keyColour{};
    // There is one byte vector per image row, packed as the bit depth requires: for example, two
    // 4-bit samples per byte, high nibble first.
    std::vector<std::vector<uint8_t>> rows;
};

void OnWrite(png_structp png, png_bytep data, png_size_t length) {
    // The io pointer is the output vector that Encode registers with png_set_write_fn.
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
// Output goes to memory, so there is nothing to flush.
void OnFlush(png_structp) {}

// Only plain data lives in this frame: libpng leaves it by longjmp on error.
int WritePng(png_structp png, png_infop info, const PngParams* s, png_bytepp rows) {
    // setjmp returns nonzero when a libpng error jumps back here. Returning 0 lets Encode still
    // destroy the structs.
    if (setjmp(png_jmpbuf(png))) return 0;
    png_set_IHDR(png, info, s->width, s->height, s->bitDepth, s->colorType,
                 s->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!s->palette.empty()) {
        png_set_PLTE(png, info, s->palette.data(), static_cast<int>(s->palette.size()));
    }
    // A tRNS chunk carries either per-entry palette alpha or a single key colour, never both here.
    if (!s->paletteAlpha.empty()) {
        png_set_tRNS(png, info, s->paletteAlpha.data(), static_cast<int>(s->paletteAlpha.size()),
                     nullptr);
    } else if (s->hasKeyColour) {
        png_set_tRNS(png, info, nullptr, 0, &s->keyColour);
    }
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return 1;
}

std::vector<uint8_t> Encode(const PngParams& params) {
    std::vector<uint8_t> out;
    // No error callbacks are given, so libpng's default error handling jumps back to the setjmp in
    // WritePng.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, OnWrite, OnFlush);
    std::vector<png_bytep> rows;
    // libpng takes non-const row pointers, which forces the const_cast. The pointers point into
    // params.rows, so params must outlive the call.
    for (const auto& r : params.rows) rows.push_back(const_cast<png_bytep>(r.data()));
    const int ok = WritePng(png, info, &params, rows.data());
    // The structs are destroyed whether or not writing succeeded.
    png_destroy_write_struct(&png, &info);
    // ADD_FAILURE marks the test failed but still returns whatever bytes were written.
    if (!ok) ADD_FAILURE() << "fixture could not be encoded";
    return out;
}

std::shared_ptr<TStream> MemoryStream(const std::vector<uint8_t>& bytes) {
    return TRamStream::Create(bytes, true, false);
}

std::shared_ptr<TPixmap> Decode(const std::vector<uint8_t>& bytes) {
    // Every test decode goes through the stream overload, so the registered loader chain is used.
    return LoadPixmap(MemoryStream(bytes));
}

uint32_t Pixel(const std::shared_ptr<TPixmap>& p, int x, int y) {
    // The cast lets expectations be written as hex literals such as 0xff788cc3u.
    return static_cast<uint32_t>(p->ReadPixel(x, y));
}

// A 4 x 3 RGB picture with distinct pixels.
PngParams RgbParams(int w = 4, int h = 3) {
    // Pixel (x, y) is (40x, 70y, 200 - x - y), so pixel (3, 2) is (120, 140, 195).
    PngParams s;
    s.width = w;
    s.height = h;
    for (int y = 0; y < h; ++y) {
        std::vector<uint8_t> row;
        for (int x = 0; x < w; ++x) {
            row.push_back(static_cast<uint8_t>(x * 40));
            row.push_back(static_cast<uint8_t>(y * 70));
            row.push_back(static_cast<uint8_t>(200 - x - y));
        }
        s.rows.push_back(row);
    }
    return s;
}

TEST(PngLoader, RgbLoadsAsRgb888) {
    auto p = Decode(Encode(RgbParams()));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->format, PIX_RGB888);
    EXPECT_EQ(p->width, 4);
    EXPECT_EQ(p->height, 3);
    // 4 pixels * 3 bytes = 12 bytes, with no padding.
    EXPECT_EQ(p->pitch, 12);
    EXPECT_EQ(Pixel(p, 3, 2), 0xff788cc3u);  // 120, 140, 195
}

TEST(PngLoader, PaletteWithTransparencyLoadsAsRgba) {
    PngParams s;
    s.width = 3;
    s.height = 1;
    s.colorType = PNG_COLOR_TYPE_PALETTE;
    s.bitDepth = 4;
    s.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
    s.paletteAlpha = {0, 128};  // entry 2 has no alpha entry: opaque
    // 0x01 holds indices 0 and 1, and the high nibble of 0x20 holds index 2. Entry 0 gets alpha 0,
    // entry 1 gets 0x80, and entry 2 is opaque.
    s.rows = {{0x01, 0x20}};    // indices 0, 1, 2
    auto p = Decode(Encode(s));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->format, PIX_RGBA8888);
    EXPECT_EQ(Pixel(p, 0, 0), 0x000a141eu);
    EXPECT_EQ(Pixel(p, 1, 0), 0x8028323cu);
    EXPECT_EQ(Pixel(p, 2, 0), 0xff46505au);
}

TEST(PngLoader, GreyFormsAndSampleDepths) {
    struct Case {
        const char* name;
        PngParams params;
        int format;
        std::vector<uint32_t> pixels;
    };
    std::vector<Case> cases;
    {
        PngParams s;
        s.width = 2;
        s.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
        // Samples come in (grey, alpha) pairs, so (100, 200) reads as 0xc8646464.
        s.rows = {{100, 200, 7, 0}};
        cases.push_back({"grey+alpha", s, PIX_RGBA8888, {0xc8646464u, 0x00070707u}});
    }
    {
        PngParams s;
        s.width = 2;
        s.colorType = PNG_COLOR_TYPE_GRAY;
        s.bitDepth = 16;
        // The big-endian samples 0x12ab and 0xfe01 are expected to load as their high bytes, 0x12
        // and 0xfe.
        s.rows = {{0x12, 0xab, 0xfe, 0x01}};
        cases.push_back({"grey 16-bit", s, PIX_I8, {0xff121212u, 0xfffefefeu}});
    }
    {
        PngParams s;
        s.width = 9;
        s.colorType = PNG_COLOR_TYPE_GRAY;
        s.bitDepth = 1;
        s.rows = {{0xa0, 0x80}};  // 1 0 1 0 0 0 0 0 | 1
        cases.push_back({"grey 1-bit",
                         s,
                         PIX_I8,
                         {0xffffffffu, 0xff000000u, 0xffffffffu, 0xff000000u, 0xff000000u,
                          0xff000000u, 0xff000000u, 0xff000000u, 0xffffffffu}});
    }
    {
        PngParams s;
        s.width = 2;
        s.colorType = PNG_COLOR_TYPE_GRAY;
        s.hasKeyColour = true;
        s.keyColour.gray = 50;
        // Only the sample equal to the key, 50, turns transparent. The key forces an alpha format.
        s.rows = {{50, 51}};
        cases.push_back({"grey with key colour", s, PIX_RGBA8888, {0x00323232u, 0xff333333u}});
    }
    {
        PngParams s;
        s.width = 1;
        s.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        s.bitDepth = 16;
        // Each 16-bit channel keeps its high byte: R 0x11, G 0x22, B 0x33 and A 0x44, which gives
        // 0x44112233.
        s.rows = {{0x11, 0xff, 0x22, 0x00, 0x33, 0x80, 0x44, 0x01}};
        cases.push_back({"rgba 16-bit", s, PIX_RGBA8888, {0x44112233u}});
    }
    for (const auto& c : cases) {
        auto p = Decode(Encode(c.params));
        ASSERT_TRUE(p) << c.name;
        EXPECT_EQ(p->format, c.format) << c.name;
        for (size_t x = 0; x < c.pixels.size(); ++x) {
            EXPECT_EQ(Pixel(p, static_cast<int>(x), 0), c.pixels[x]) << c.name << " pixel " << x;
        }
    }
}

TEST(PngLoader, InterlacedDecodesLikePlain) {
    // 13 x 11 is not a multiple of 8, so the Adam7 passes end in partial blocks.
    PngParams plain = RgbParams(13, 11);
    PngParams interlaced = plain;
    interlaced.interlaced = true;
    auto a = Decode(Encode(plain));
    auto b = Decode(Encode(interlaced));
    ASSERT_TRUE(a && b);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 13; ++x) ASSERT_EQ(Pixel(a, x, y), Pixel(b, x, y)) << x << "," << y;
}

// Overwrites the CRC of the chunk that starts at `offset` so the chunk is consistent again.
void FixCrc(std::vector<uint8_t>& png, size_t offset) {
    // A chunk is a 4-byte big-endian length, a 4-byte type, the data and a CRC over the type and
    // data. That is why the CRC covers length + 4 bytes from offset + 4.
    const uint32_t length =
        png[offset] << 24 | png[offset + 1] << 16 | png[offset + 2] << 8 | png[offset + 3];
    const uLong crc = crc32(0, png.data() + offset + 4, length + 4);
    const size_t at = offset + 8 + length;
    png[at] = static_cast<uint8_t>(crc >> 24);
    png[at + 1] = static_cast<uint8_t>(crc >> 16);
    png[at + 2] = static_cast<uint8_t>(crc >> 8);
    png[at + 3] = static_cast<uint8_t>(crc);
}

// A valid small picture whose header then claims another size (with a correct CRC).
std::vector<uint8_t> WithClaimedSize(uint32_t w, uint32_t h) {
    auto png = Encode(RgbParams());
    // Within the chunk, the width is at +8, after the length and type, and the height is at +12.
    const size_t ihdr = 8;  // the first chunk after the signature
    for (int i = 0; i < 4; ++i) {
        png[ihdr + 8 + i] = static_cast<uint8_t>(w >> (24 - 8 * i));
        png[ihdr + 12 + i] = static_cast<uint8_t>(h >> (24 - 8 * i));
    }
    FixCrc(png, ihdr);
    return png;
}

size_t FindChunk(const std::vector<uint8_t>& png, const char* type) {
    // The loop walks chunk by chunk using each length plus 12 bytes of framing. It stops before a
    // header that would run past the end and then returns npos.
    for (size_t at = 8; at + 8 <= png.size();) {
        const uint32_t length = png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
        if (std::equal(type, type + 4, png.begin() + at + 4)) return at;
        at += 12 + length;
    }
    return std::string::npos;
}

TEST(PngLoader, DamagedAndHostileFilesGiveNullWithinAMemoryBound) {
    const auto good = Encode(RgbParams(40, 30));
    auto truncated = good;
    // The cut falls 12 bytes into the IDAT data, after its 8-byte header.
    truncated.resize(FindChunk(good, "IDAT") + 20);
    auto badCrc = good;
    // The byte is changed without calling FixCrc, so the chunk's CRC no longer matches.
    badCrc[FindChunk(good, "IDAT") + 10] ^= 0x55;
    auto noEnd = good;
    noEnd.resize(FindChunk(good, "IEND"));
    std::vector<uint8_t> notPng(64, 0x42);
    std::vector<uint8_t> signatureOnly(good.begin(), good.begin() + 8);

    // The claimed sizes would need large pixel buffers: 16000 * 16000 * 3 bytes is 768 MB. The
    // loader must fail without allocating that much, and zero sizes must fail outright.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"truncated inside the image data", truncated},
        {"bad CRC in the image data", badCrc},
        {"missing end chunk", noEnd},
        {"header of 100000 x 100000", WithClaimedSize(100000, 100000)},
        {"header of 16000 x 16000", WithClaimedSize(16000, 16000)},
        {"header of 1 x 2000000", WithClaimedSize(1, 2000000)},
        {"zero width", WithClaimedSize(0, 30)},
        {"zero height", WithClaimedSize(40, 0)},
        {"not a PNG", notPng},
        {"signature only", signatureOnly},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        testing::StartAllocationProbe();
        auto p = Decode(c.bytes);
        const size_t largest = testing::StopAllocationProbe().largest;
        EXPECT_FALSE(p) << c.name;
        // 1u << 20 is 1 MiB, the largest single allocation allowed while refusing a file.
        EXPECT_LT(largest, 1u << 20) << c.name << ": allocated " << largest << " bytes at once";
    }
    EXPECT_TRUE(Decode(good)) << "the undamaged original must load";

    // The tracker does see pixel memory: a real picture of 3 MB allocates it.
    const auto big = Encode(RgbParams(1024, 1024));
    testing::StartAllocationProbe();
    EXPECT_TRUE(Decode(big));
    // 1024 * 1024 * 3 bytes is exactly 3u << 20, so a probe that missed the pixel buffer would
    // fail here.
    EXPECT_GE(testing::StopAllocationProbe().largest, 3u << 20);
}

TEST(PngLoader, LoadsFromFilesEmbeddedFilesAndStreamPositions) {
    const auto png = Encode(RgbParams());
    const std::string path = ::testing::TempDir() + "zestrons_png_loader.png";
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(png.data(), 1, png.size(), f);
        std::fclose(f);
    }
    auto fromFile = LoadPixmap(path);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(Pixel(fromFile, 3, 2), 0xff788cc3u);
    std::remove(path.c_str());
    // Once the file is removed, loading that path gives null rather than throwing.
    EXPECT_FALSE(LoadPixmap(path));

    // The vector is static so that the bytes outlive the test, since only a pointer and a size are
    // registered.
    static const std::vector<uint8_t> embedded = png;
    AddEmbeddedFile("tests/graphics/loader.png", embedded.data(), embedded.size());
    EXPECT_TRUE(LoadPixmap("incbin::tests/graphics/loader.png"));

    // Decoding starts where the stream stands, and a stream passed in stays open.
    std::vector<uint8_t> prefixed(5, 0);
    prefixed.insert(prefixed.end(), png.begin(), png.end());
    auto stream = MemoryStream(prefixed);
    // The seek skips the 5 zero bytes in front of the PNG, so decoding must begin at the current
    // position, not at 0.
    stream->Seek(5);
    EXPECT_TRUE(LoadPixmap(stream));
    EXPECT_TRUE(stream->Seek(0) == 0) << "the caller's stream must stay usable";
}

// Records the position each time it is asked and reads a few bytes before refusing.
class ProbeLoader : public TPixmapLoader {
  public:
    // The stream position is recorded at each call.
    std::vector<int> positions;
    int throwKind = 0;  // 0 none, 1 stream exception, 2 other exception
    std::shared_ptr<TPixmap> LoadPixmap(const std::shared_ptr<TStream>& stream) override {
        positions.push_back(stream->Pos());
        uint8_t junk[3];
        // Reading 3 bytes moves the position, so the next loader only sees 7 if the chain restores
        // it.
        stream->Read(junk, 3);
        if (throwKind == 1) throw TStreamReadException();
        if (throwKind == 2) throw std::logic_error("not a stream failure");
        return nullptr;
    }
};

TEST(PngLoader, ChainTriesEveryLoaderFromTheSamePosition) {
    auto first = std::make_shared<ProbeLoader>();
    auto second = std::make_shared<ProbeLoader>();
    AddPixmapLoader(first);
    AddPixmapLoader(second);  // newest: asked first

    std::vector<uint8_t> bytes(7, 1);
    // The first 7 bytes are 1, and the rest, up to 40, are 0x42.
    bytes.resize(40, 0x42);
    auto stream = MemoryStream(bytes);
    stream->Seek(7);
    EXPECT_FALSE(LoadPixmap(stream));
    EXPECT_EQ(second->positions, std::vector<int>{7});
    // Both loaders saw position 7, even though each one read 3 bytes.
    EXPECT_EQ(first->positions, std::vector<int>{7});

    // A stream failure inside a loader only means that loader did not succeed.
    second->throwKind = 1;
    // The PNG loader is still reached after the newest loader throws a stream exception.
    EXPECT_TRUE(Decode(Encode(RgbParams())));
    // Any other exception is not swallowed.
    second->throwKind = 2;
    EXPECT_THROW(Decode(Encode(RgbParams())), std::logic_error);

    // Removing both probes keeps later tests unaffected, and the last decode shows the chain still
    // works without them.
    RemovePixmapLoader(second);
    RemovePixmapLoader(first);
    EXPECT_TRUE(Decode(Encode(RgbParams())));
}

}  // namespace
}  // namespace zestrons
