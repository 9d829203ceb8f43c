#pragma once

#include <memory>
#include <string>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/Image.h"

namespace zestrons {

class TPixmap;
class TImageFont;

// Blend modes; any other value behaves as BLEND_SOLID.
constexpr int BLEND_MASK = 1;   // no blending; source alpha below 0.5 is discarded
constexpr int BLEND_SOLID = 2;  // source overwrites
constexpr int BLEND_ALPHA = 3;  // source * alpha + destination * (1 - alpha)
constexpr int BLEND_LIGHT = 4;  // source * alpha + destination
constexpr int BLEND_SHADE = 5;  // source * destination

class TDraw2DDriver;

// The 2D drawing state of one display context. Every drawing function acts on the current one
// and forwards changes to its driver.
class TDraw2DGraphics : public TGraphics, public std::enable_shared_from_this<TDraw2DGraphics> {
  public:
    int color_red = 255;
    int color_green = 255;
    int color_blue = 255;
    float color_alpha = 1.0f;
    int clscolor_red = 0;
    int clscolor_green = 0;
    int clscolor_blue = 0;
    float line_width = 1.0f;
    float tform_rot = 0;
    float tform_scale_x = 1.0f;
    float tform_scale_y = 1.0f;
    float tform_ix = 1.0f;
    float tform_iy = 0;
    float tform_jx = 0;
    float tform_jy = 1.0f;
    int viewport_x = 0;
    int viewport_y = 0;
    int viewport_w = 0;
    int viewport_h = 0;
    float origin_x = 0;
    float origin_y = 0;
    float handle_x = 0;  // stored negated: SetHandle(x, y) stores -x, -y
    float handle_y = 0;
    std::shared_ptr<TImageFont> image_font;
    int blend_mode = BLEND_MASK;
    std::shared_ptr<TGraphics> _graphics;
    std::shared_ptr<TDraw2DDriver> _driver;
    int _setup = 0;

    std::shared_ptr<TGraphicsDriver> Driver() override;
    void GetSettings(int& width, int& height, int& depth, int& hertz, int& flags) override;
    void Close() override;
    // The display underneath switches; the drawing state is kept as it is.
    bool SetFullScreen(bool fullScreen) override;

    // Pushes the whole record to the driver.
    virtual void Validate();
    // Makes this the current 2D context and validates it; the first time, both buffers are
    // cleared.
    virtual void MakeCurrent();

    static void ClearCurrent();
    static std::shared_ptr<TDraw2DGraphics> Current();
    static std::shared_ptr<TDraw2DGraphics> Create(const std::shared_ptr<TGraphics>& g,
                                                   const std::shared_ptr<TDraw2DDriver>& driver);
};

// The abstract 2D renderer. Shape calls take corners relative to a translation (tx, ty): the
// driver applies the current matrix to the corners and then adds the translation.
class TDraw2DDriver : public TGraphicsDriver {
  public:
    virtual std::shared_ptr<TImageFrame> CreateFrameFromPixmap(
        const std::shared_ptr<TPixmap>& pixmap, int flags) = 0;
    virtual void SetBlend(int blend) = 0;
    virtual void SetAlpha(float alpha) = 0;
    virtual void SetColor(int red, int green, int blue) = 0;
    virtual void SetClsColor(int red, int green, int blue) = 0;
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    virtual void SetTransform(float ix, float iy, float jx, float jy) = 0;
    virtual void SetLineWidth(float width) = 0;
    virtual void Cls() = 0;
    virtual void Plot(float x, float y) = 0;
    virtual void DrawLine(float x0, float y0, float x1, float y1, float tx, float ty) = 0;
    virtual void DrawRect(float x0, float y0, float x1, float y1, float tx, float ty) = 0;
    virtual void DrawOval(float x0, float y0, float x1, float y1, float tx, float ty) = 0;
    virtual void DrawPoly(const std::vector<float>& xy, float handle_x, float handle_y,
                          float origin_x, float origin_y) = 0;
    virtual void DrawPixmap(const std::shared_ptr<TPixmap>& pixmap, int x, int y) = 0;
    virtual std::shared_ptr<TPixmap> GrabPixmap(int x, int y, int width, int height) = 0;
    // Told of every DrawText before its glyphs are drawn; renderers ignore it, a recording
    // driver keeps it.
    virtual void NoteText(const std::string& /*text*/, float /*x*/, float /*y*/) {}
};

// The current 2D context and driver (null when none).
std::shared_ptr<TDraw2DDriver> CurrentDraw2DDriver();

// State. With no current 2D context the setters do nothing and the getters give the defaults.
void SetColor(int r, int g, int b);
void GetColor(int& r, int& g, int& b);
void SetClsColor(int r, int g, int b);
void GetClsColor(int& r, int& g, int& b);
void SetAlpha(float alpha);
float GetAlpha();
void SetBlend(int blend);
int GetBlend();
void SetLineWidth(float width);
float GetLineWidth();
void SetViewport(int x, int y, int width, int height);
void GetViewport(int& x, int& y, int& width, int& height);
void SetOrigin(float x, float y);
void GetOrigin(float& x, float& y);
void SetHandle(float x, float y);
void GetHandle(float& x, float& y);
void SetRotation(float degrees);
float GetRotation();
void SetScale(float scaleX, float scaleY);
void GetScale(float& scaleX, float& scaleY);
void SetTransform(float degrees = 0, float scaleX = 1, float scaleY = 1);
// Null selects the built-in font.
void SetImageFont(const std::shared_ptr<TImageFont>& font);
std::shared_ptr<TImageFont> GetImageFont();

// Drawing. With no current 2D context these draw nothing.
void Cls();
void Plot(float x, float y);
void DrawRect(float x, float y, float width, float height);
void DrawOval(float x, float y, float width, float height);
void DrawLine(float x, float y, float x2, float y2, int drawLastPixel = 1);
void DrawPoly(const std::vector<float>& xy);
// A null image, or a frame that cannot be made, draws nothing.
void DrawImage(const std::shared_ptr<TImage>& image, float x, float y, int frame = 0);
void DrawImageRect(const std::shared_ptr<TImage>& image, float x, float y, float width,
                   float height, int frame = 0);
// Fills the viewport with copies of the image, one of them placed at (x, y).
void TileImage(const std::shared_ptr<TImage>& image, float x = 0, float y = 0, int frame = 0);
void DrawText(const std::string& text, float x, float y);
int TextWidth(const std::string& text);
int TextHeight();
// Draws the pixmap's pixels unscaled at (x, y): no origin, handle, matrix or colour.
void DrawPixmap(const std::shared_ptr<TPixmap>& pixmap, int x, int y);
// Reads a back-buffer rectangle into a new RGBA pixmap whose row 0 is screen row y.
std::shared_ptr<TPixmap> GrabPixmap(int x, int y, int width, int height);

}  // namespace zestrons
