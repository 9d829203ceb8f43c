// Images, animation strips and fonts loaded from an open stream: each starts at the stream's
// position and leaves the stream open.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/Image.h"
#include "graphics/ImageFont.h"
#include "tests/graphics/LoaderFixtures.h"

namespace zestrons {
namespace {

using namespace loadertest;

// An uncompressed 24-bit TGA of width x height whose pixel (x, y) has blue = 10 x + y + 1.
Bytes Tga(int width, int height) {
    Bytes b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(b, width);
    Put16(b, height);
    Put8(b, 24);
    Put8(b, 0x20);  // rows top-down
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Put8(b, 10 * x + y + 1);
            Put8(b, 0);
            Put8(b, 0);
        }
    }
    return b;
}

// The bytes behind `prefix` junk bytes, with the stream standing at the picture.
std::shared_ptr<TStream> After(int prefix, const Bytes& bytes) {
    Bytes all(static_cast<size_t>(prefix), 0x77);
    all.insert(all.end(), bytes.begin(), bytes.end());
    auto stream = MemoryStream(all);
    stream->Seek(prefix);
    return stream;
}

uint32_t Blue(const std::shared_ptr<TPixmap>& p, int x, int y) {
    return static_cast<uint32_t>(p->ReadPixel(x, y)) & 0xff;
}

TEST(StreamLoad, ImagesAndAnimationStripsFromAnOpenStream) {
    auto stream = After(5, Tga(4, 3));
    auto image = LoadImage(stream, 0);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 4);
    EXPECT_EQ(image->height, 3);
    EXPECT_EQ(Blue(image->pixmaps[0], 3, 2), 33u);
    EXPECT_EQ(stream->Seek(0), 0) << "the stream stays open";

    auto strip = LoadAnimImage(After(2, Tga(4, 3)), 2, 3, 0, 2, 0);
    ASSERT_TRUE(strip);
    ASSERT_EQ(strip->FrameCount(), 2);
    EXPECT_EQ(Blue(strip->pixmaps[1], 0, 1), 22u) << "the second cell starts at x = 2";

    EXPECT_FALSE(LoadImage(After(3, Bytes(50, 0x42)), 0));
    EXPECT_FALSE(LoadAnimImage(After(0, Tga(4, 3)), 0, 3, 0, 1, 0));
    EXPECT_FALSE(LoadImage(std::shared_ptr<TStream>()));
}

TEST(StreamLoad, FontsFromAnOpenStream) {
    std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    if (!file) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    const Bytes ttf{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    auto fromPath = LoadImageFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 18);
    ASSERT_TRUE(fromPath);

    auto stream = After(7, ttf);
    auto fromStream = LoadImageFont(stream, 18, FONT_SMOOTH);
    ASSERT_TRUE(fromStream);
    EXPECT_EQ(fromStream->Height(), fromPath->Height());
    EXPECT_EQ(fromStream->TextWidth("Zestrons \xC3\xA9"), fromPath->TextWidth("Zestrons \xC3\xA9"));
    EXPECT_EQ(fromStream->Style(), FONT_SMOOTH);
    EXPECT_EQ(stream->Seek(0), 0) << "the stream stays open";

    EXPECT_FALSE(LoadImageFont(After(1, Bytes(100, 0x13)), 18));
    EXPECT_FALSE(LoadImageFont(After(0, {}), 18));
}

}  // namespace
}  // namespace zestrons
