#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace zestrons {

class TImage;
class TPixmap;

constexpr int COLLISION_LAYERS = 32;

// One placed image rectangle in a collision layer.
class TQuad {
  public:
    TQuad* link = nullptr;          // next quad of its layer or of the free pool
    const void* id = nullptr;       // caller's tag, returned on a hit
    std::shared_ptr<TPixmap> mask;  // the frame pixmap when it has alpha; null: fully solid
    int frame = 0;
    float minx = 0, miny = 0, maxx = 0, maxy = 0;
    // Corners x, y, u, v: top-left, top-right, bottom-right, bottom-left of the rectangle.
    float xyuv[16] = {};

    void SetCoords(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3);
};

// Keeps the collision layer's matrix equal to the drawing matrix; the 2D context calls it on
// every matrix update.
void SetCollisionTransform(float ix, float iy, float jx, float jy);
void GetCollisionTransform(float& ix, float& iy, float& jx, float& jy);

// The pixel test skips work it can prove changes nothing: a magnified mask with no solid texel
// where the other quad lies, or on a scanline's span. On by default; tests turn it off to
// compare both answers.
void UseCollisionShortcuts(bool enable);

// Layer masks are bit sets: bit n is layer n (0..31); 0 in ResetCollisions means all layers.
// Empties the layers of `mask`; their quads return to the free pool.
void ResetCollisions(int mask = 0);

// Places the image frame as DrawImage would, tests it against the quads of the layers in
// collideMask (newest first) and then writes it to the layers in writeMask. Returns the ids of
// the quads hit, once per hit. A null image collides with nothing and is not written.
std::vector<const void*> CollideImage(const std::shared_ptr<TImage>& image, float x, float y,
                                      int frame, int collideMask, int writeMask,
                                      const void* id = nullptr);
// The same for a solid rectangle with its top-left at (x, y).
std::vector<const void*> CollideRect(float x, float y, float width, float height, int collideMask,
                                     int writeMask, const void* id = nullptr);

// 1 when the two images, each placed with its own position, frame, rotation and scale, share a
// pixel where both are solid (alpha 128 or more); else 0. The drawing rotation and scale are
// restored afterwards. A null image never collides.
int ImagesCollide2(const std::shared_ptr<TImage>& image1, float x1, float y1, int frame1,
                   float rot1, float scaleX1, float scaleY1, const std::shared_ptr<TImage>& image2,
                   float x2, float y2, int frame2, float rot2, float scaleX2, float scaleY2);
// As ImagesCollide2 with the current rotation and scale for both images.
int ImagesCollide(const std::shared_ptr<TImage>& image1, float x1, float y1, int frame1,
                  const std::shared_ptr<TImage>& image2, float x2, float y2, int frame2);

}  // namespace zestrons
