#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Draw2D.h"

namespace zestrons {

namespace detail {
struct AtlasPage;
}

// A texture made from a pixmap in the shared OpenGL context, or a place on a shared atlas page.
class TGLImageFrame : public TImageFrame {
  public:
    TGLImageFrame() = default;
    TGLImageFrame(const TGLImageFrame&) = delete;
    TGLImageFrame& operator=(const TGLImageFrame&) = delete;
    ~TGLImageFrame() override;

    float u0 = 0;
    float v0 = 0;
    float u1 = 1;
    float v1 = 1;
    uint32_t name = 0;
    int seq = 0;               // GraphicsSeq when the frame was made; 0 keeps the texture forever
    uint32_t life = 0;         // the renderer's shutdowns before the frame was made
    bool binaryAlpha = false;  // every texel drawn has alpha 0 or 255, read without filtering

    // A small frame may live on an atlas page (`name` is then the page's texture): u0..v1 are
    // the image's rectangle on the page, and the slot is its place there with a one-texel
    // border around it.
    std::shared_ptr<detail::AtlasPage> page;
    int slotX = 0, slotY = 0, slotWidth = 0;
    // A mipmapped frame on a page is drawn from there only where none of its texels can come
    // out smaller than a pixel (its first level alone is read then); elsewhere from a texture
    // of its own with the smaller levels, made from these pixels on the first such draw.
    std::shared_ptr<TPixmap> mipSource;
    int mipFlags = 0;
    std::shared_ptr<TGLImageFrame> mipFrame;

    // A frame whose texture would be mostly padding is made of pieces instead, each drawn
    // onto its part of the frame, given as fractions of the frame's width and height; such a
    // frame has no texture of its own (`name` 0).
    struct Piece {
        std::shared_ptr<TGLImageFrame> frame;
        float s0, t0, s1, t1;
    };
    std::vector<Piece> pieces;

    void Draw(float x0, float y0, float x1, float y1, float tx, float ty) override;

    // Runs with the shared context current. Throws RuntimeError("Unable to calculate tex size")
    // when OpenGL refuses even a 1 x 1 texture.
    static std::shared_ptr<TGLImageFrame> CreateFromPixmap(const std::shared_ptr<TPixmap>& src,
                                                           int flags);

  private:
    static std::shared_ptr<TGLImageFrame> CreateFromPieces(const std::shared_ptr<TPixmap>& src,
                                                           int flags);
    static std::shared_ptr<TGLImageFrame> CreateInAtlas(const std::shared_ptr<TPixmap>& src,
                                                        int flags);
};

// The OpenGL 2D renderer, drawing through the OpenGL display driver's contexts.
class TGLDraw2DDriver : public TDraw2DDriver, public std::enable_shared_from_this<TGLDraw2DDriver> {
  public:
    std::vector<TGraphicsMode> GraphicsModes() override;
    std::shared_ptr<TGraphics> AttachGraphics(intptr_t widget, int flags) override;
    std::shared_ptr<TGraphics> CreateGraphics(int width, int height, int depth, int hertz,
                                              int flags) override;
    void SetGraphics(const std::shared_ptr<TGraphics>& g) override;
    void Flip(int sync) override;

    std::shared_ptr<TImageFrame> CreateFrameFromPixmap(const std::shared_ptr<TPixmap>& pixmap,
                                                       int flags) override;
    void SetBlend(int blend) override;
    void SetAlpha(float alpha) override;
    void SetColor(int red, int green, int blue) override;
    void SetClsColor(int red, int green, int blue) override;
    void SetViewport(int x, int y, int width, int height) override;
    void SetTransform(float ix, float iy, float jx, float jy) override;
    void SetLineWidth(float width) override;
    void Cls() override;
    void Plot(float x, float y) override;
    void DrawLine(float x0, float y0, float x1, float y1, float tx, float ty) override;
    void DrawRect(float x0, float y0, float x1, float y1, float tx, float ty) override;
    void DrawOval(float x0, float y0, float x1, float y1, float tx, float ty) override;
    void DrawPoly(const std::vector<float>& xy, float handle_x, float handle_y, float origin_x,
                  float origin_y) override;
    void DrawPixmap(const std::shared_ptr<TPixmap>& pixmap, int x, int y) override;
    std::shared_ptr<TPixmap> GrabPixmap(int x, int y, int width, int height) override;

    // Forgets the cached OpenGL state and sets up the pixel projection for g's size.
    void ResetGLContext(const std::shared_ptr<TGraphics>& g);
    std::string ToString() const override { return "OpenGL"; }
    void Shutdown() override;

    // Whether waiting quads may be regrouped by texture and blend where they do not overlap
    // (on by default; the picture is the same either way).
    void SetReorderQuads(bool reorder);

    // Whether frames made from now on of small images (at most kAtlasLimit texels a side)
    // share large atlas textures, so that quads of different images join in one draw. Off by
    // default: every frame then has a texture of its own. The picture is the same either way.
    void SetTextureAtlas(bool atlas);
    static constexpr int kAtlasLimit = 256;
    static constexpr int kAtlasPageSize = 512;
    // The atlas pages alive now, for tests.
    int AtlasPageCount() const;
};

// The one OpenGL 2D driver, made on first call.
std::shared_ptr<TGLDraw2DDriver> GLDraw2DDriver();

}  // namespace zestrons
