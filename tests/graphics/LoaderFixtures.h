#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Pixmap.h"
#include "graphics/PixmapLoader.h"
#include "platform/EmbeddedFiles.h"
#include "platform/Stream.h"
#include "tests/support/AllocationProbe.h"

// Helpers shared by the image loader tests: little-endian writers, pixel comparison and the
// checks every loader must pass (hostile files, files, embedded files, stream positions).
namespace zestrons::loadertest {

using Bytes = std::vector<uint8_t>;

inline void Put8(Bytes& b, int v) {
    b.push_back(static_cast<uint8_t>(v));
}
inline void Put16(Bytes& b, int v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline std::shared_ptr<TStream> MemoryStream(const Bytes& bytes) {
    return TRamStream::Create(bytes, true, false);
}

// Through the whole chain, as LoadImage does.
inline std::shared_ptr<TPixmap> Decode(const Bytes& bytes) {
    return LoadPixmap(MemoryStream(bytes));
}

// Expects every pixel of `p` to read as expected(x, y) (ARGB).
inline void ExpectPixels(const std::shared_ptr<TPixmap>& p, int width, int height,
                         const std::function<uint32_t(int, int)>& expected,
                         const std::string& name) {
    ASSERT_TRUE(p) << name << ": did not load";
    ASSERT_EQ(p->width, width) << name;
    ASSERT_EQ(p->height, height) << name;
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t got = static_cast<uint32_t>(p->ReadPixel(x, y));
            const uint32_t want = expected(x, y);
            if (got != want && ++wrong <= 3) {
                ADD_FAILURE() << name << ": pixel " << x << "," << y << " is " << std::hex << got
                              << ", expected " << want;
            }
        }
    }
    EXPECT_EQ(wrong, 0) << name << ": pixels that differ";
}

struct HostileCase {
    std::string name;
    Bytes bytes;
};

// Each case gives null from the chain without one allocation of 1 MB or more (allocations the
// C libraries make with malloc are bounded inside the loaders and not seen here).
inline void ExpectRefusedWithinBound(const std::vector<HostileCase>& cases) {
    for (const auto& c : cases) {
        testing::StartAllocationProbe();
        auto p = Decode(c.bytes);
        const size_t largest = testing::StopAllocationProbe().largest;
        EXPECT_FALSE(p) << c.name;
        EXPECT_LT(largest, 1u << 20) << c.name << ": allocated " << largest << " bytes at once";
    }
}

// A picture loads from a file, from an embedded file, and from a stream standing after other
// bytes, which stays open and usable.
inline void ExpectLoadsFromEveryKindOfUrl(const Bytes& file, const std::string& name) {
    const std::string path = ::testing::TempDir() + "zestrons_loader_" + name;
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
    }
    auto fromFile = LoadPixmap(path);
    std::remove(path.c_str());
    ASSERT_TRUE(fromFile) << name << " from a file";

    static std::deque<Bytes> kept;  // embedded files live as long as the program
    kept.push_back(file);
    AddEmbeddedFile("tests/graphics/" + name, kept.back().data(), kept.back().size());
    auto fromEmbedded = LoadPixmap("incbin::tests/graphics/" + name);
    ASSERT_TRUE(fromEmbedded) << name << " from an embedded file";

    Bytes prefixed(9, 0x5a);
    prefixed.reserve(9 + file.size());
    for (uint8_t byte : file) prefixed.push_back(byte);
    auto stream = MemoryStream(prefixed);
    stream->Seek(9);
    auto fromStream = LoadPixmap(stream);
    ASSERT_TRUE(fromStream) << name << " from a stream at position 9";
    EXPECT_EQ(stream->Seek(0), 0) << "the caller's stream must stay open";

    for (const auto& p : {fromEmbedded, fromStream}) {
        ASSERT_EQ(p->width, fromFile->width);
        ASSERT_EQ(p->height, fromFile->height);
        for (int y = 0; y < p->height; ++y) {
            for (int x = 0; x < p->width; ++x) {
                ASSERT_EQ(p->ReadPixel(x, y), fromFile->ReadPixel(x, y)) << name;
            }
        }
    }
}

}  // namespace zestrons::loadertest
