// Pixel-exact collision of two placed images, as every hit test of the game is made, with
// fuzzed masks, frames, positions, rotations and scales (not-a-number and huge values too),
// and the layered collision of the same images.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "graphics/Collision.h"
#include "graphics/Image.h"
#include "graphics/Pixmap.h"
#include "platform/RuntimeError.h"

using namespace zestrons;

namespace {

struct Placed {
    std::shared_ptr<TImage> image;
    bool solid = false;  // some pixel has alpha 128 or more
    float x = 0, y = 0, rot = 0, sx = 1, sy = 1;
    int frame = 0;
};

float Coordinate(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 7)) {
        case 0:
            return NAN;
        case 1:
            return INFINITY;
        case 2:
            return in.ConsumeFloatingPoint<float>();
        default:
            return in.ConsumeFloatingPointInRange<float>(-2000.0f, 2000.0f);
    }
}

float Scale(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 9)) {
        case 0:
            return 0.0f;
        case 1:
            return -1.0f;
        case 2:
            return in.ConsumeFloatingPoint<float>();
        default:
            return in.ConsumeFloatingPointInRange<float>(-12.0f, 12.0f);
    }
}

Placed MakeImage(FuzzedDataProvider& in) {
    Placed p;
    const int w = in.ConsumeIntegralInRange(1, 48);
    const int h = in.ConsumeIntegralInRange(1, 48);
    const int format = in.ConsumeBool() ? PIX_RGBA8888 : PIX_A8;
    auto pixmap = CreatePixmap(w, h, format);
    const int alpha = format == PIX_A8 ? 0 : 3;
    const int bpp = BytesPerPixel(format);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = pixmap->PixelPtr(0, y);
        for (int x = 0; x < w; ++x) {
            const uint8_t a = in.ConsumeIntegral<uint8_t>();
            for (int c = 0; c < bpp; ++c) row[x * bpp + c] = a;
            if (row[x * bpp + alpha] >= 128) p.solid = true;
        }
    }
    p.image = LoadImage(pixmap, in.ConsumeIntegralInRange(0, 15));
    if (p.image && in.ConsumeBool()) MidHandleImage(p.image);
    p.x = Coordinate(in);
    p.y = Coordinate(in);
    p.rot = Coordinate(in);
    p.sx = Scale(in);
    p.sy = Scale(in);
    p.frame = in.ConsumeIntegralInRange(0, 9) == 0 ? in.ConsumeIntegralInRange(-2, 2) : 0;
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const Placed a = MakeImage(in);
    const Placed b = MakeImage(in);
    // A frame outside the image is a run-time error; any other placement is a plain answer.
    const bool bad_frame = a.frame != 0 || b.frame != 0;
    try {
        const int hit = ImagesCollide2(a.image, a.x, a.y, a.frame, a.rot, a.sx, a.sy, b.image, b.x,
                                       b.y, b.frame, b.rot, b.sx, b.sy);
        if (bad_frame) std::abort();
        if (hit != 0 && hit != 1) std::abort();
        // Nothing collides with an image that has no solid pixel.
        if (hit && (!a.solid || !b.solid)) std::abort();
        // The same placement collides the same way every time.
        if (ImagesCollide2(a.image, a.x, a.y, a.frame, a.rot, a.sx, a.sy, b.image, b.x, b.y,
                           b.frame, b.rot, b.sx, b.sy) != hit) {
            std::abort();
        }
    } catch (const RuntimeError&) {
        if (!bad_frame) std::abort();
        return 0;
    }

    ResetCollisions();
    const int layer = 1 << in.ConsumeIntegralInRange(0, 31);
    CollideImage(a.image, a.x, a.y, a.frame, 0, layer, &a);
    const auto hits = CollideImage(b.image, b.x, b.y, b.frame, layer, 0, &b);
    for (const void* id : hits) {
        if (id != &a) std::abort();
    }
    CollideRect(Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in), layer, 0);
    ResetCollisions();
    return 0;
}
