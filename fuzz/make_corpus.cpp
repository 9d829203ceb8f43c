// Writes the seed corpus of every fuzz target: small valid PNG, JPEG, BMP and TGA pictures of
// each kind, WAV files of each sample format, Ogg Vorbis files, a minimal TrueType font,
// best-score and settings files, and stream scripts. Usage: fuzz_make_corpus <corpus directory>
#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/fixtures/Encoders.h"

namespace fixtures = zestrons::fixtures;

namespace {

using Bytes = std::vector<uint8_t>;

// Corpus directory from the command line; each target gets a subdirectory under it named after the
// target.
std::string g_root;

// The result of mkdir is ignored, so an existing directory is reused. A file that cannot be opened
// ends the program with status 1 after perror names its path.
void Save(const std::string& target, const std::string& name, const Bytes& bytes) {
    const std::string dir = g_root + "/" + target;
    mkdir(dir.c_str(), 0755);
    const std::string path = dir + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        std::exit(1);
    }
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// These writers keep only the low 16 or 32 bits: Put16LE(b, 0x1234) appends 0x34 then 0x12, and
// the big-endian forms append the same bytes in the opposite order.
void Put16LE(Bytes& b, int v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32LE(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16BE(Bytes& b, int v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}
void Put32BE(Bytes& b, uint32_t v) {
    for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutTag(Bytes& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

// A deterministic byte source, so the corpus is the same at every run.
uint32_t g_seed = 2463534242u;
// One 32-bit xorshift step that returns the low byte of the new state. A non-zero state never
// becomes zero. Every generator below draws from this single sequence, so the order of calls
// decides each file's bytes.
uint8_t NextByte() {
    g_seed ^= g_seed << 13;
    g_seed ^= g_seed >> 17;
    g_seed ^= g_seed << 5;
    return static_cast<uint8_t>(g_seed);
}

// ---- PNG

void OnPngWrite(png_structp png, png_bytep data, png_size_t length) {
    // png_set_write_fn stores out as the io pointer, so each piece libpng emits is appended to the
    // caller's buffer. Flushing has nothing to do for memory.
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void OnPngFlush(png_structp) {}

// How one corpus picture is encoded.
struct PngParams {
    const char* name;
    int width, height, colorType, bitDepth;
    bool interlaced;
    bool transparency;  // a tRNS chunk
};

Bytes MakePng(const PngParams& params) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, so any failure later in this function prints the
    // picture's name and ends the program.
    if (setjmp(png_jmpbuf(png))) {
        std::fprintf(stderr, "cannot encode %s\n", params.name);
        std::exit(1);
    }
    png_set_write_fn(png, &out, OnPngWrite, OnPngFlush);
    png_set_IHDR(png, info, params.width, params.height, params.bitDepth, params.colorType,
                 params.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The four-entry palette covers every 2-bit index, so the random row bytes below are always
    // valid indices. Its tRNS gives entries 0 and 1 alpha 0 and 128 and leaves the rest opaque.
    if (params.colorType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {40, 80, 250}};
        png_set_PLTE(png, info, palette, 4);
        if (params.transparency) {
            png_byte alpha[2] = {0, 128};
            png_set_tRNS(png, info, alpha, 2, nullptr);
        }
    } else if (params.transparency) {
        // Non-palette pictures get a one-colour key: gray 1 for grey types, and red 1 with green
        // and blue 0 for RGB.
        png_color_16 key{};
        key.gray = 1;
        key.red = 1;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    // The row size comes from libpng after png_write_info, so bit-depth packing is already
    // counted: 9 pixels of 1-bit grey take 2 bytes, and 9 pixels of 16-bit RGBA take 72.
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<Bytes> rows(static_cast<size_t>(params.height), Bytes(rowBytes));
    std::vector<png_bytep> pointers;
    for (auto& row : rows) {
        for (auto& byte : row) byte = NextByte();
        pointers.push_back(row.data());
    }
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

void MakePngCorpus() {
    const PngParams pictures[] = {
        {"rgba_3x2.png", 3, 2, PNG_COLOR_TYPE_RGBA, 8, false, false},
        {"rgb_5x4.png", 5, 4, PNG_COLOR_TYPE_RGB, 8, false, false},
        {"rgb_key_4x4.png", 4, 4, PNG_COLOR_TYPE_RGB, 8, false, true},
        {"grey_7x3.png", 7, 3, PNG_COLOR_TYPE_GRAY, 8, false, false},
        {"grey1_9x2.png", 9, 2, PNG_COLOR_TYPE_GRAY, 1, false, false},
        {"grey_alpha16_2x2.png", 2, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false},
        {"palette_trns_6x6.png", 6, 6, PNG_COLOR_TYPE_PALETTE, 2, false, true},
        {"rgba16_interlaced_9x9.png", 9, 9, PNG_COLOR_TYPE_RGBA, 16, true, false},
        {"rgb_interlaced_1x1.png", 1, 1, PNG_COLOR_TYPE_RGB, 8, true, false},
    };
    for (const auto& params : pictures) Save("fuzz_png", params.name, MakePng(params));
}

// ---- WAV

Bytes MakeWav(int channels, int bits, int frames, int fmtSize, bool extraChunk, bool oddChunk) {
    Bytes body;
    PutTag(body, "WAVE");
    PutTag(body, "fmt ");
    Put32LE(body, static_cast<uint32_t>(fmtSize));
    // PCM fields in order: format 1, channel count, rate 22050, byte rate, block align and bits.
    // Mono 16-bit gives a byte rate of 44100 and a block align of 2.
    Put16LE(body, 1);
    Put16LE(body, channels);
    Put32LE(body, 22050);
    Put32LE(body, static_cast<uint32_t>(22050 * channels * bits / 8));
    Put16LE(body, channels * bits / 8);
    Put16LE(body, bits);
    // A declared fmt size above 16 is filled with zeros, and an odd size gets one pad byte so the
    // next chunk starts on an even offset. The same rule pads the 5-byte LIST chunk.
    for (int i = 16; i < fmtSize; ++i) body.push_back(0);
    if (fmtSize & 1) body.push_back(0);
    if (extraChunk) {
        PutTag(body, "LIST");
        const int size = oddChunk ? 5 : 6;
        Put32LE(body, static_cast<uint32_t>(size));
        for (int i = 0; i < size; ++i) body.push_back('a' + static_cast<char>(i));
        if (size & 1) body.push_back(0);
    }
    PutTag(body, "data");
    // Data size in bytes: 40 mono 8-bit frames give 40, 20 stereo 16-bit frames give 80, and 0
    // frames give an empty data chunk.
    const int bytes = frames * channels * bits / 8;
    Put32LE(body, static_cast<uint32_t>(bytes));
    for (int i = 0; i < bytes; ++i) body.push_back(NextByte());
    Bytes out;
    PutTag(out, "RIFF");
    // The RIFF size counts the body from WAVE on. For mono8 with 40 frames it is 4 + 24 + 48 = 76.
    Put32LE(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

void MakeWavCorpus() {
    Save("fuzz_wav", "mono8.wav", MakeWav(1, 8, 40, 16, false, false));
    Save("fuzz_wav", "stereo8.wav", MakeWav(2, 8, 30, 16, false, false));
    Save("fuzz_wav", "mono16.wav", MakeWav(1, 16, 25, 16, false, false));
    Save("fuzz_wav", "stereo16_list.wav", MakeWav(2, 16, 20, 16, true, false));
    Save("fuzz_wav", "mono16_fmt18_odd_list.wav", MakeWav(1, 16, 10, 18, true, true));
    Save("fuzz_wav", "stereo8_empty.wav", MakeWav(2, 8, 0, 16, false, false));
}

// ---- TrueType

struct Table {
    const char* tag;
    Bytes data;
};

// Sums the data as big-endian 32-bit words with wrap-around, zero-padding a short tail. Bytes 01
// 02 03 04 05 add 0x01020304 and 0x05000000.
uint32_t Checksum(const Bytes& data) {
    uint32_t sum = 0;
    for (size_t i = 0; i < data.size(); i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k) {
            word = (word << 8) | (i + k < data.size() ? data[i + k] : 0);
        }
        sum += word;
    }
    return sum;
}

// A glyph outline of straight on-curve points in one contour.
Bytes Outline(const std::vector<std::pair<int, int>>& points) {
    // Writes a simple glyph: one contour, its bounding box, the last point index, no instructions
    // and one flag per point. Then come x and y as 16-bit deltas from the previous point.
    Bytes g;
    int xMin = 1 << 20, yMin = 1 << 20, xMax = -(1 << 20), yMax = -(1 << 20);
    for (auto [x, y] : points) {
        xMin = std::min(xMin, x);
        yMin = std::min(yMin, y);
        xMax = std::max(xMax, x);
        yMax = std::max(yMax, y);
    }
    Put16BE(g, 1);
    Put16BE(g, xMin);
    Put16BE(g, yMin);
    Put16BE(g, xMax);
    Put16BE(g, yMax);
    Put16BE(g, static_cast<int>(points.size()) - 1);
    Put16BE(g, 0);  // no instructions
    // Flag 0x01 marks each point on-curve. With no short or repeat bits set, every coordinate is
    // read as a full 16-bit delta.
    for (size_t i = 0; i < points.size(); ++i) g.push_back(0x01);
    int last = 0;
    for (auto [x, y] : points) {
        Put16BE(g, x - last);
        last = x;
    }
    last = 0;
    for (auto [x, y] : points) {
        Put16BE(g, y - last);
        last = y;
    }
    // Padded to an even size because loca stores offsets halved. The square comes to 34 bytes, and
    // the triangle to 29, padded to 30.
    if (g.size() & 1) g.push_back(0);
    return g;
}

Bytes MakeFont() {
    const std::vector<Bytes> glyphs = {
        {},  // .notdef, empty
        Outline({{50, 0}, {50, 700}, {550, 700}, {550, 0}}),
        Outline({{50, 0}, {300, 700}, {550, 0}}),
    };
    const int numGlyphs = static_cast<int>(glyphs.size());

    Bytes glyf, loca;
    for (const auto& g : glyphs) {
        // Each loca entry is the glyph's start in glyf divided by 2, followed by a final end
        // entry. Here that gives 0, 0, 17, 32, with the empty .notdef sharing its start with glyph
        // 1.
        Put16BE(loca, static_cast<int>(glyf.size() / 2));
        glyf.insert(glyf.end(), g.begin(), g.end());
    }
    Put16BE(loca, static_cast<int>(glyf.size() / 2));

    Bytes head;
    Put32BE(head, 0x00010000);
    Put32BE(head, 0x00010000);
    Put32BE(head, 0);  // checksum adjustment, filled in below
    Put32BE(head, 0x5F0F3CF5);
    Put16BE(head, 0x000B);
    Put16BE(head, 1000);                             // units per em
    for (int i = 0; i < 16; ++i) head.push_back(0);  // created, modified
    Put16BE(head, 0);
    Put16BE(head, 0);
    Put16BE(head, 600);
    Put16BE(head, 700);
    Put16BE(head, 0);  // mac style
    Put16BE(head, 8);  // lowest readable size
    Put16BE(head, 2);
    Put16BE(head, 0);  // short loca offsets
    Put16BE(head, 0);

    Bytes hhea;
    Put32BE(hhea, 0x00010000);
    Put16BE(hhea, 800);
    Put16BE(hhea, static_cast<uint16_t>(-200));
    Put16BE(hhea, 0);
    Put16BE(hhea, 600);
    Put16BE(hhea, 50);
    Put16BE(hhea, 50);
    Put16BE(hhea, 550);
    Put16BE(hhea, 1);
    Put16BE(hhea, 0);
    Put16BE(hhea, 0);
    for (int i = 0; i < 4; ++i) Put16BE(hhea, 0);
    Put16BE(hhea, 0);
    // The last hhea field equals numGlyphs, matching the one advance-and-bearing pair that hmtx
    // writes per glyph.
    Put16BE(hhea, numGlyphs);

    Bytes maxp;
    Put32BE(maxp, 0x00010000);
    Put16BE(maxp, numGlyphs);
    Put16BE(maxp, 4);  // points
    Put16BE(maxp, 1);  // contours
    Put16BE(maxp, 0);
    Put16BE(maxp, 0);
    Put16BE(maxp, 2);
    for (int i = 0; i < 8; ++i) Put16BE(maxp, 0);

    Bytes hmtx;
    for (int i = 0; i < numGlyphs; ++i) {
        Put16BE(hmtx, 600);
        Put16BE(hmtx, 50);
    }

    // Format 4: '0'..'1' and 'A'..'B' map to glyphs 1 and 2.
    Bytes sub;
    const int ends[] = {'1', 'B', 0xFFFF};
    const int starts[] = {'0', 'A', 0xFFFF};
    // Each delta is added to the code modulo 65536. '1' + (1 - '0') gives glyph 2, 'A' gives glyph
    // 1, and the closing 0xFFFF segment maps 0xFFFF to 0.
    const int deltas[] = {1 - '0', 1 - 'A', 1};
    const int segs = 3;
    Put16BE(sub, 4);
    // The subtable length is 16 fixed bytes plus 8 per segment, 40 here. The segment count is
    // stored doubled as 6, with search range 4, selector 1 and range shift 2.
    Put16BE(sub, 16 + segs * 8);
    Put16BE(sub, 0);
    Put16BE(sub, segs * 2);
    Put16BE(sub, 4);  // search range
    Put16BE(sub, 1);
    Put16BE(sub, segs * 2 - 4);
    for (int e : ends) Put16BE(sub, e);
    Put16BE(sub, 0);
    for (int s : starts) Put16BE(sub, s);
    for (int d : deltas) Put16BE(sub, static_cast<uint16_t>(d));
    for (int i = 0; i < segs; ++i) Put16BE(sub, 0);
    Bytes cmap;
    Put16BE(cmap, 0);
    Put16BE(cmap, 1);
    Put16BE(cmap, 3);
    Put16BE(cmap, 1);
    // One encoding record, platform 3 encoding 1. Its subtable starts at byte 12, right after the
    // 4-byte header and this 8-byte record.
    Put32BE(cmap, 12);
    cmap.insert(cmap.end(), sub.begin(), sub.end());

    Bytes name;
    // An empty name table: format 0, no records, and strings starting at byte 6.
    Put16BE(name, 0);
    Put16BE(name, 0);
    Put16BE(name, 6);

    Bytes post;
    // A version 3 post table of 32 bytes, with no glyph names.
    Put32BE(post, 0x00030000);
    for (int i = 0; i < 7; ++i) Put32BE(post, 0);

    // Listed in ascending tag order, which the directory written below keeps.
    std::vector<Table> tables = {{"cmap", cmap}, {"glyf", glyf}, {"head", head},
                                 {"hhea", hhea}, {"hmtx", hmtx}, {"loca", loca},
                                 {"maxp", maxp}, {"name", name}, {"post", post}};
    const int n = static_cast<int>(tables.size());
    Bytes font;
    Put32BE(font, 0x00010000);
    Put16BE(font, n);
    Put16BE(font, 128);  // search range for 9 tables: 8 * 16
    Put16BE(font, 3);
    Put16BE(font, n * 16 - 128);
    // Table data starts after the 12-byte header and nine 16-byte records, at 156. Each offset
    // then moves on by the table's size rounded up to 4, so cmap's 52 bytes put glyf at 208.
    uint32_t offset = static_cast<uint32_t>(12 + 16 * n);
    size_t headOffset = 0;
    for (const auto& t : tables) {
        PutTag(font, t.tag);
        Put32BE(font, Checksum(t.data));
        Put32BE(font, offset);
        Put32BE(font, static_cast<uint32_t>(t.data.size()));
        if (std::string(t.tag) == "head") headOffset = offset;
        offset += static_cast<uint32_t>((t.data.size() + 3) & ~size_t{3});
    }
    for (const auto& t : tables) {
        font.insert(font.end(), t.data.begin(), t.data.end());
        while (font.size() & 3) font.push_back(0);
    }
    // The adjustment word in head was zero when this sum was taken and lies on a 4-byte boundary.
    // Writing adjust there raises the whole-font checksum by exactly adjust, to 0xB1B0AFBA.
    const uint32_t adjust = 0xB1B0AFBAu - Checksum(font);
    for (int i = 0; i < 4; ++i)
        font[headOffset + 8 + i] = static_cast<uint8_t>(adjust >> (24 - 8 * i));
    return font;
}

void MakeFontCorpus() {
    const Bytes font = MakeFont();
    // Each seed: pixel size byte, style byte, the font.
    const struct {
        const char* name;
        uint8_t size, style;
    } seeds[] = {
        {"size32_smooth.ttf", 31, 4}, {"size8_plain.ttf", 7, 0}, {"size64_bold.ttf", 63, 1}};
    for (const auto& s : seeds) {
        Bytes b = {s.size, s.style};
        b.insert(b.end(), font.begin(), font.end());
        Save("fuzz_font", s.name, b);
    }
}

// ---- the game's files

void MakeFileCorpus() {
    // Best score: a split byte of 255 (no user file), then the program's file.
    for (int length : {0, 2, 3, 4, 100}) {
        Bytes b = {255};
        Bytes score;
        Put32LE(score, 123450);
        // The first four bytes are the little-endian score 123450 and any further bytes are
        // random. Lengths 0, 2 and 3 therefore leave the score cut short.
        for (int i = 0; i < length; ++i) b.push_back(i < 4 ? score[i] : NextByte());
        Save("fuzz_hiscore", "own_" + std::to_string(length) + ".bin", b);
    }
    Bytes both = {4};
    Put32LE(both, 500);
    Put32LE(both, 9000);
    Save("fuzz_hiscore", "own_and_user.bin", both);
    Bytes negative = {255};
    // Read as a signed 32-bit value, 0x80000000 is the most negative score.
    Put32LE(negative, 0x80000000u);
    Save("fuzz_hiscore", "negative.bin", negative);

    for (int64_t hz : {60, 0, -5, 5000, 2147483647}) {
        Bytes b;
        // Eight little-endian values 1..8, with the fourth (bytes 12..15) replaced by the rate,
        // the offset fuzz_settings compares timer_hz against. -5 is stored as 0xFFFFFFFB.
        for (int i = 0; i < 8; ++i) Put32LE(b, i == 3 ? static_cast<uint32_t>(hz) : i + 1);
        Save("fuzz_settings", "hz_" + std::to_string(hz) + ".cfg", b);
    }
    // 14 bytes: three whole values and half of the fourth. This is the case where fuzz_settings
    // accepts timer_hz as either 0 or the zero-padded 60.
    Save("fuzz_settings", "short.cfg", Bytes{1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 60, 0});
    Save("fuzz_settings", "empty.cfg", Bytes{});
}

// ---- stream scripts

void MakeStreamCorpus() {
    // Mixes CRLF, LF, an empty line, a lone CR and an embedded NUL. Taking the length from sizeof
    // keeps the bytes after the NUL and drops only the terminator.
    static const char kText[] = "first line\r\nsecond\n\nthird\rline\0after zero";
    const std::string text(kText, sizeof kText - 1);
    for (int kind = 0; kind < 7; ++kind) {
        Bytes b;
        // One seed for each value 0..6, the range fuzz_stream draws its kind from. Each carries
        // the text and 48 random bytes.
        b.push_back(static_cast<uint8_t>(kind));
        b.insert(b.end(), text.begin(), text.end());
        for (int i = 0; i < 48; ++i) b.push_back(NextByte());
        Save("fuzz_stream", "kind" + std::to_string(kind) + ".bin", b);
    }
    const std::string url = "incbin::fuzz.bin";
    // Leading byte 5, the number of fuzz_stream's url case, followed by the embedded file's url
    // and 16 random bytes.
    Bytes b = {5};
    b.insert(b.end(), url.begin(), url.end());
    for (int i = 0; i < 16; ++i) b.push_back(NextByte());
    Save("fuzz_stream", "url.bin", b);
}

// ---- collision: any bytes make two images and their placements

void MakeCollisionCorpus() {
    for (int i = 0; i < 6; ++i) {
        Bytes b;
        for (int k = 0; k < 200 + 300 * i; ++k) b.push_back(NextByte());
        Save("fuzz_collision", "random" + std::to_string(i) + ".bin", b);
    }
}

}  // namespace

// ---- JPEG

Bytes MakeJpeg(int width, int height, int components, bool progressive) {
    // Samples are interleaved per pixel, width * height * components random bytes: 9 * 7 * 3 = 189
    // for the baseline seed.
    Bytes samples(size_t(width) * height * components);
    for (auto& b : samples) b = NextByte();
    fixtures::JpegOptions o;
    o.width = width;
    o.height = height;
    o.components = components;
    o.quality = 75;
    o.progressive = progressive;
    return fixtures::EncodeJpeg(o, samples.data());
}

void MakeJpegCorpus() {
    Save("fuzz_jpeg", "baseline_9x7.jpg", MakeJpeg(9, 7, 3, false));
    Save("fuzz_jpeg", "progressive_17x5.jpg", MakeJpeg(17, 5, 3, true));
    Save("fuzz_jpeg", "grey_8x8.jpg", MakeJpeg(8, 8, 1, false));
    Save("fuzz_jpeg", "grey_progressive_5x3.jpg", MakeJpeg(5, 3, 1, true));
    Save("fuzz_jpeg", "cmyk_4x4.jpg", MakeJpeg(4, 4, 4, false));
}

// ---- BMP

// A bottom-up (or top-down) BMP with a 40-byte header; `rle` gives an RLE8 body of runs.
Bytes MakeBmp(int width, int height, int bits, bool topDown, bool rle, bool fields) {
    // Palettes exist only up to 8 bits: 2, 16 or 256 entries of 4 random bytes each. The three
    // 4-byte masks are added only when fields is set.
    const int colours = bits <= 8 ? 1 << bits : 0;
    const int masks = fields ? 12 : 0;
    Bytes body;
    for (int y = 0; y < height; ++y) {
        if (rle) {
            // Each RLE8 row is one run of width copies of a random index, then the 0 0 end-of-line
            // pair, so width must fit in a byte. A final 0 1 ends the bitmap.
            body.push_back(uint8_t(width));
            body.push_back(NextByte());
            body.push_back(0);
            body.push_back(0);
            continue;
        }
        // Uncompressed rows are padded to 4 bytes: 13 one-bit pixels take 4, 7 four-bit pixels
        // take 4, and 6 24-bit pixels take 20.
        const size_t rowBytes = (size_t(width) * bits + 31) / 32 * 4;
        for (size_t i = 0; i < rowBytes; ++i) body.push_back(NextByte());
    }
    if (rle) {
        body.push_back(0);
        body.push_back(1);
    }
    // Pixel data follows the 14-byte file header, the 40-byte info header, any masks and the
    // palette. That puts it at 1078 for 8 bits and at 66 for 16-bit fields.
    const uint32_t offset = 14 + 40 + masks + colours * 4;
    Bytes b = {'B', 'M'};
    Put32LE(b, offset + uint32_t(body.size()));
    Put32LE(b, 0);
    Put32LE(b, offset);
    Put32LE(b, 40);
    Put32LE(b, uint32_t(width));
    // A negative height marks top-down rows and is stored as its two's complement.
    Put32LE(b, uint32_t(topDown ? -height : height));
    Put16LE(b, 1);
    Put16LE(b, bits);
    Put32LE(b, rle ? 1 : (fields ? 3 : 0));
    Put32LE(b, uint32_t(body.size()));
    Put32LE(b, 2835);
    Put32LE(b, 2835);
    Put32LE(b, uint32_t(colours));
    Put32LE(b, 0);
    if (fields) {
        Put32LE(b, bits == 16 ? 0xf800 : 0xff0000);
        Put32LE(b, bits == 16 ? 0x07e0 : 0xff00);
        Put32LE(b, bits == 16 ? 0x001f : 0xff);
    }
    for (int i = 0; i < colours * 4; ++i) b.push_back(NextByte());
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

void MakeBmpCorpus() {
    Save("fuzz_bmp", "pal1_13x3.bmp", MakeBmp(13, 3, 1, false, false, false));
    Save("fuzz_bmp", "pal4_7x4.bmp", MakeBmp(7, 4, 4, false, false, false));
    Save("fuzz_bmp", "pal8_topdown_5x5.bmp", MakeBmp(5, 5, 8, true, false, false));
    Save("fuzz_bmp", "rle8_9x4.bmp", MakeBmp(9, 4, 8, false, true, false));
    Save("fuzz_bmp", "rgb24_6x3.bmp", MakeBmp(6, 3, 24, false, false, false));
    Save("fuzz_bmp", "rgb32_4x2.bmp", MakeBmp(4, 2, 32, false, false, false));
    Save("fuzz_bmp", "fields565_5x3.bmp", MakeBmp(5, 3, 16, false, false, true));
}

// ---- TGA

// `type` 1, 2, 3 plain or 9, 10, 11 run-length; a 24-bit colour map for the mapped kinds.
Bytes MakeTga(int width, int height, int type, int bits, bool topDown) {
    // Type 1 and its run-length form 9 both carry the 16-entry, 24-bit colour map.
    const bool mapped = (type & 7) == 1;
    Bytes b;
    b.push_back(0);
    b.push_back(mapped ? 1 : 0);
    b.push_back(uint8_t(type));
    Put16LE(b, 0);
    Put16LE(b, mapped ? 16 : 0);
    b.push_back(mapped ? 24 : 0);
    Put16LE(b, 0);
    Put16LE(b, 0);
    Put16LE(b, width);
    Put16LE(b, height);
    b.push_back(uint8_t(bits));
    // Descriptor: 8 alpha bits for 32-bit pixels, plus bit 0x20 for top-to-bottom rows.
    b.push_back(uint8_t((bits == 32 ? 8 : 0) | (topDown ? 0x20 : 0)));
    for (int i = 0; mapped && i < 16 * 3; ++i) b.push_back(NextByte());
    const int bytes = (bits + 7) / 8;
    const auto pixel = [&] {
        // Mapped pixels take a random index below 16, so each one names a colour map entry.
        for (int k = 0; k < bytes; ++k) b.push_back(mapped ? NextByte() % 16 : NextByte());
    };
    int left = width * height;
    while (left > 0) {
        if (type < 8) {
            pixel();
            --left;
            continue;
        }
        // Packets hold 1 to 6 pixels, cut to what is left. For n = 4 the header is 0x83 with one
        // repeated pixel; for n = 2 it is the raw header 0x01 with two pixels.
        const int n = std::min(left, 1 + NextByte() % 6);
        b.push_back(uint8_t((n - 1) | (n > 2 ? 0x80 : 0)));
        for (int k = 0; k < (n > 2 ? 1 : n); ++k) pixel();
        left -= n;
    }
    return b;
}

void MakeTgaCorpus() {
    Save("fuzz_tga", "rgb24_5x3.tga", MakeTga(5, 3, 2, 24, false));
    Save("fuzz_tga", "rgba32_top_4x4.tga", MakeTga(4, 4, 2, 32, true));
    Save("fuzz_tga", "rgb16_3x3.tga", MakeTga(3, 3, 2, 16, false));
    Save("fuzz_tga", "grey_6x2.tga", MakeTga(6, 2, 3, 8, false));
    Save("fuzz_tga", "mapped_4x3.tga", MakeTga(4, 3, 1, 8, true));
    Save("fuzz_tga", "rle24_9x4.tga", MakeTga(9, 4, 10, 24, false));
    Save("fuzz_tga", "rle_grey_7x3.tga", MakeTga(7, 3, 11, 8, true));
    Save("fuzz_tga", "rle_mapped_8x2.tga", MakeTga(8, 2, 9, 8, false));
}

// ---- Ogg Vorbis

Bytes MakeOgg(int channels, int rate, int frames) {
    // Noise, channel by channel.
    std::vector<float> noise(size_t(channels) * frames);
    // Noise in -0.5..0.496, stored channel after channel, which the callback reads back by channel
    // and frame.
    for (auto& v : noise) v = (NextByte() - 128) / 256.0f;
    Bytes out = fixtures::EncodeOggVorbis(channels, rate, frames, 0.0f, 7, [&](int i, int c) {
        return noise[size_t(c) * frames + i];
    });
    if (out.empty()) {
        std::fprintf(stderr, "cannot encode Ogg Vorbis\n");
        std::exit(1);
    }
    return out;
}

void MakeOggCorpus() {
    Save("fuzz_ogg", "mono_8000_300.ogg", MakeOgg(1, 8000, 300));
    Save("fuzz_ogg", "stereo_22050_500.ogg", MakeOgg(2, 22050, 500));
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_corpus <corpus directory>\n");
        return 2;
    }
    g_root = argv[1];
    // An existing directory is fine. An unusable one shows up when Save fails to open a file.
    mkdir(g_root.c_str(), 0755);
    MakePngCorpus();
    MakeWavCorpus();
    MakeFontCorpus();
    MakeFileCorpus();
    MakeStreamCorpus();
    MakeCollisionCorpus();
    // Last, so the byte source gives the earlier seeds what it always gave them.
    MakeJpegCorpus();
    MakeBmpCorpus();
    MakeTgaCorpus();
    MakeOggCorpus();
    return 0;
}
