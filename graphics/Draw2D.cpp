/*
 * Keeps the current 2D drawing context and forwards each state and drawing call to that context's
 * driver; with no current context, or one that has lost its driver, a setter or drawing call does
 * nothing and a getter returns a fixed default. Each setter records its value in the context and
 * passes it on, and Validate replays all of them when a context is made current. Rotation and
 * scale are turned into one matrix that both the driver and the collision layer receive. Drawing
 * calls add the origin as a translation and the handle as a local offset. One default image font
 * is made on the first Create and shared by all contexts.
 */
#include "graphics/Draw2D.h"

#include <cmath>
#include <numbers>

#include "graphics/Collision.h"
#include "graphics/ImageFont.h"
#include "graphics/Pixmap.h"

namespace zestrons {

namespace {

// Set by MakeCurrent; reset by ClearCurrent, which Close calls when it closes the current context.
std::shared_ptr<TDraw2DGraphics> g_current;
// Mirrors g_current's driver so CurrentDraw2DDriver needs no context lookup.
std::shared_ptr<TDraw2DDriver> g_driver;
// Made lazily by the first Create, then used whenever a context has no font or is given a null
// one.
std::shared_ptr<TImageFont> g_defaultFont;

// The current context, when it still has a driver to draw with.
TDraw2DGraphics* Context() {
    TDraw2DGraphics* c = g_current.get();
    return c && c->_driver ? c : nullptr;
}

// Derives the matrix from rotation and scale and hands it to the driver and the collision
// layer, so that hit tests always place images the way they are drawn.
void UpdateMatrix(TDraw2DGraphics& c) {
    // Rotation is in degrees. For example, 90 degrees at scale 1 gives ix 0, iy -1, jx 1, jy 0, so
    // a local point (ex, ey) lands at (-ey, ex) and (1, 0) goes to (0, 1).
    const double radians = static_cast<double>(c.tform_rot) * (std::numbers::pi / 180.0);
    const float s = static_cast<float>(std::sin(radians));
    const float co = static_cast<float>(std::cos(radians));
    c.tform_ix = co * c.tform_scale_x;
    c.tform_iy = -s * c.tform_scale_y;
    c.tform_jx = s * c.tform_scale_x;
    c.tform_jy = co * c.tform_scale_y;
    c._driver->SetTransform(c.tform_ix, c.tform_iy, c.tform_jx, c.tform_jy);
    SetCollisionTransform(c.tform_ix, c.tform_iy, c.tform_jx, c.tform_jy);
}

}  // namespace

std::shared_ptr<TGraphicsDriver> TDraw2DGraphics::Driver() {
    return _driver;
}

void TDraw2DGraphics::GetSettings(int& width, int& height, int& depth, int& hertz, int& flags) {
    if (_graphics) {
        _graphics->GetSettings(width, height, depth, hertz, flags);
    } else {
        width = height = depth = hertz = flags = 0;
    }
}

bool TDraw2DGraphics::SetFullScreen(bool fullScreen) {
    return _graphics && _graphics->SetFullScreen(fullScreen);
}

void TDraw2DGraphics::Close() {
    // Only the current context clears the globals, so closing another context leaves the current
    // one untouched.
    if (g_current.get() == this) ClearCurrent();
    // Without a TGraphics the driver is left in place, so Context() can still draw through it.
    if (!_graphics) return;
    _graphics->Close();
    _graphics = nullptr;
    _driver = nullptr;
}

void TDraw2DGraphics::Validate() {
    if (!_driver) return;
    TDraw2DDriver& d = *_driver;
    d.SetBlend(blend_mode);
    d.SetColor(color_red, color_green, color_blue);
    d.SetAlpha(color_alpha);
    d.SetClsColor(clscolor_red, clscolor_green, clscolor_blue);
    d.SetLineWidth(line_width);
    UpdateMatrix(*this);  // SetRotation
    UpdateMatrix(*this);  // SetScale
    d.SetViewport(viewport_x, viewport_y, viewport_w, viewport_h);
    // A context holding a null font gets the shared default, so DrawText has something to draw
    // with.
    if (!image_font) image_font = g_defaultFont;
}

void TDraw2DGraphics::MakeCurrent() {
    g_current = shared_from_this();
    g_driver = _driver;
    Validate();
    // _setup makes this first-use clearing happen once per context, not on every MakeCurrent.
    if (!_setup && _driver) {
        // Both buffers start cleared.
        _driver->Cls();
        _driver->Flip(0);
        _driver->Cls();
        _driver->Flip(0);
        _setup = 1;
    }
}

void TDraw2DGraphics::ClearCurrent() {
    g_current = nullptr;
    g_driver = nullptr;
}

std::shared_ptr<TDraw2DGraphics> TDraw2DGraphics::Current() {
    return g_current;
}

std::shared_ptr<TDraw2DGraphics> TDraw2DGraphics::Create(
    const std::shared_ptr<TGraphics>& g, const std::shared_ptr<TDraw2DDriver>& driver) {
    int width = 0, height = 0, depth = 0, hertz = 0, flags = 0;
    // A null g leaves every setting at 0, so the viewport starts 0 x 0 until SetViewport is
    // called.
    if (g) g->GetSettings(width, height, depth, hertz, flags);
    if (!g_defaultFont) g_defaultFont = TImageFont::CreateDefault();
    auto t = std::make_shared<TDraw2DGraphics>();
    t->viewport_w = width;
    t->viewport_h = height;
    t->image_font = g_defaultFont;
    t->_graphics = g;
    t->_driver = driver;
    t->_setup = 0;
    return t;
}

std::shared_ptr<TDraw2DDriver> CurrentDraw2DDriver() {
    return g_driver;
}

void SetColor(int r, int g, int b) {
    auto* c = Context();
    if (!c) return;
    c->color_red = r;
    c->color_green = g;
    c->color_blue = b;
    c->_driver->SetColor(r, g, b);
}

void GetColor(int& r, int& g, int& b) {
    auto* c = Context();
    // With no context the draw color reads as white, matching the fallback of the other getters.
    r = c ? c->color_red : 255;
    g = c ? c->color_green : 255;
    b = c ? c->color_blue : 255;
}

void SetClsColor(int r, int g, int b) {
    auto* c = Context();
    if (!c) return;
    c->clscolor_red = r;
    c->clscolor_green = g;
    c->clscolor_blue = b;
    c->_driver->SetClsColor(r, g, b);
}

void GetClsColor(int& r, int& g, int& b) {
    auto* c = Context();
    r = c ? c->clscolor_red : 0;
    g = c ? c->clscolor_green : 0;
    b = c ? c->clscolor_blue : 0;
}

void SetAlpha(float alpha) {
    auto* c = Context();
    if (!c) return;
    c->color_alpha = alpha;
    c->_driver->SetAlpha(alpha);
}

float GetAlpha() {
    auto* c = Context();
    return c ? c->color_alpha : 1.0f;
}

void SetBlend(int blend) {
    auto* c = Context();
    if (!c) return;
    c->blend_mode = blend;
    c->_driver->SetBlend(blend);
}

int GetBlend() {
    auto* c = Context();
    // BLEND_MASK is the blend mode reported when no context exists.
    return c ? c->blend_mode : BLEND_MASK;
}

void SetLineWidth(float width) {
    auto* c = Context();
    if (!c) return;
    c->line_width = width;
    c->_driver->SetLineWidth(width);
}

float GetLineWidth() {
    auto* c = Context();
    return c ? c->line_width : 1.0f;
}

void SetViewport(int x, int y, int width, int height) {
    auto* c = Context();
    if (!c) return;
    c->viewport_x = x;
    c->viewport_y = y;
    c->viewport_w = width;
    c->viewport_h = height;
    c->_driver->SetViewport(x, y, width, height);
}

void GetViewport(int& x, int& y, int& width, int& height) {
    auto* c = Context();
    x = c ? c->viewport_x : 0;
    y = c ? c->viewport_y : 0;
    width = c ? c->viewport_w : 0;
    height = c ? c->viewport_h : 0;
}

void SetOrigin(float x, float y) {
    auto* c = Context();
    if (!c) return;
    c->origin_x = x;
    c->origin_y = y;
}

void GetOrigin(float& x, float& y) {
    auto* c = Context();
    x = c ? c->origin_x : 0;
    y = c ? c->origin_y : 0;
}

void SetHandle(float x, float y) {
    auto* c = Context();
    if (!c) return;
    // Stored negated so drawing calls can use it directly as the top-left of the local shape;
    // GetHandle negates it back.
    c->handle_x = -x;
    c->handle_y = -y;
}

void GetHandle(float& x, float& y) {
    auto* c = Context();
    x = c ? -c->handle_x : 0;
    y = c ? -c->handle_y : 0;
}

void SetRotation(float degrees) {
    auto* c = Context();
    if (!c) return;
    c->tform_rot = degrees;
    UpdateMatrix(*c);
}

float GetRotation() {
    auto* c = Context();
    return c ? c->tform_rot : 0;
}

void SetScale(float scaleX, float scaleY) {
    auto* c = Context();
    if (!c) return;
    c->tform_scale_x = scaleX;
    c->tform_scale_y = scaleY;
    UpdateMatrix(*c);
}

void GetScale(float& scaleX, float& scaleY) {
    auto* c = Context();
    scaleX = c ? c->tform_scale_x : 1.0f;
    scaleY = c ? c->tform_scale_y : 1.0f;
}

void SetTransform(float degrees, float scaleX, float scaleY) {
    auto* c = Context();
    if (!c) return;
    c->tform_rot = degrees;
    c->tform_scale_x = scaleX;
    c->tform_scale_y = scaleY;
    UpdateMatrix(*c);
}

void SetImageFont(const std::shared_ptr<TImageFont>& font) {
    auto* c = Context();
    if (!c) return;
    c->image_font = font ? font : g_defaultFont;
}

std::shared_ptr<TImageFont> GetImageFont() {
    auto* c = Context();
    return c ? c->image_font : nullptr;
}

void Cls() {
    if (auto* c = Context()) c->_driver->Cls();
}

void Plot(float x, float y) {
    // Only the origin is added here; the handle does not move a plotted point.
    if (auto* c = Context()) c->_driver->Plot(x + c->origin_x, y + c->origin_y);
}

void DrawRect(float x, float y, float width, float height) {
    auto* c = Context();
    if (!c) return;
    // The local rectangle runs from the negated handle for width by height. With handle (5, 5),
    // DrawRect(10, 10, 20, 20) draws local -5..15 on both axes, placed at (10, 10) plus the
    // origin.
    c->_driver->DrawRect(c->handle_x, c->handle_y, c->handle_x + width, c->handle_y + height,
                         x + c->origin_x, y + c->origin_y);
}

void DrawOval(float x, float y, float width, float height) {
    auto* c = Context();
    if (!c) return;
    c->_driver->DrawOval(c->handle_x, c->handle_y, c->handle_x + width, c->handle_y + height,
                         x + c->origin_x, y + c->origin_y);
}

void DrawLine(float x, float y, float x2, float y2, int drawLastPixel) {
    auto* c = Context();
    if (!c) return;
    // The end point is kept relative to the start, so rotation and scale turn the line about the
    // start point shifted by the handle.
    const float ex = c->handle_x + x2 - x;
    const float ey = c->handle_y + y2 - y;
    const float tx = x + c->origin_x;
    const float ty = y + c->origin_y;
    c->_driver->DrawLine(c->handle_x, c->handle_y, ex, ey, tx, ty);
    if (drawLastPixel) {
        // The end point is put through the same matrix the driver uses, so the extra pixel lands
        // on the transformed end of the line. At rotation 0 and scale 1 with no handle, a line
        // from (0, 0) to (10, 0) plots (10, 0) plus the origin.
        c->_driver->Plot(ex * c->tform_ix + ey * c->tform_iy + tx,
                         ex * c->tform_jx + ey * c->tform_jy + ty);
    }
}

void DrawPoly(const std::vector<float>& xy) {
    auto* c = Context();
    if (!c) return;
    c->_driver->DrawPoly(xy, c->handle_x, c->handle_y, c->origin_x, c->origin_y);
}

void DrawImage(const std::shared_ptr<TImage>& image, float x, float y, int frame) {
    // Checked here because the image size is read before DrawImageRect gets a chance to reject a
    // null image.
    if (!image) return;
    DrawImageRect(image, x, y, static_cast<float>(image->width), static_cast<float>(image->height),
                  frame);
}

void DrawImageRect(const std::shared_ptr<TImage>& image, float x, float y, float width,
                   float height, int frame) {
    auto* c = Context();
    if (!c || !image) return;
    auto f = image->Frame(frame);
    if (!f) return;
    // The image's own handle is stored positive and subtracted here; the context handle is not
    // applied to images.
    f->Draw(-image->handle_x, -image->handle_y, width - image->handle_x, height - image->handle_y,
            x + c->origin_x, y + c->origin_y);
}

void TileImage(const std::shared_ptr<TImage>& image, float x, float y, int frame) {
    auto* c = Context();
    if (!c || !image) return;
    auto f = image->Frame(frame);
    if (!f) return;
    const int w = image->width;
    const int h = image->height;
    // A zero or negative size would make the tiling loops below never advance.
    if (w <= 0 || h <= 0) return;
    // Tiles are laid out in screen space without rotation or scale; UpdateMatrix at the end gives
    // the driver its matrix back. The collision transform is not changed.
    c->_driver->SetTransform(1, 0, 0, 1);
    const float px = x + c->origin_x - image->handle_x;
    const float py = y + c->origin_y - image->handle_y;
    const float fx = px - std::floor(px);
    // The fractional part of the position is carried to every tile so the whole grid keeps its
    // subpixel offset.
    const float fy = py - std::floor(py);
    // First column and row at or left of / above the viewport's edge that line up with (px, py).
    const int c0 = c->viewport_x - w + 1;
    const int r0 = c->viewport_y - h + 1;
    const int kx = static_cast<int>(std::floor(px) - static_cast<float>(c0));
    const int ky = static_cast<int>(std::floor(py) - static_cast<float>(r0));
    // The double modulo keeps the result in 0..w-1 even when kx is negative. Example: viewport_x
    // 0, w 32, px 50.25 gives c0 -31, kx 81, 81 mod 32 = 17, so firstColumn is -14, which is 64
    // left of 50, and that tile is drawn at -13.75.
    const int firstColumn = c0 + ((kx % w) + w) % w;
    const int firstRow = r0 + ((ky % h) + h) % h;
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    // Rows and columns go on until a tile would start past the right or bottom edge of the
    // viewport.
    for (int row = firstRow; row < c->viewport_y + c->viewport_h; row += h) {
        for (int column = firstColumn; column < c->viewport_x + c->viewport_w; column += w) {
            f->Draw(0, 0, fw, fh, static_cast<float>(column) + fx, static_cast<float>(row) + fy);
        }
    }
    UpdateMatrix(*c);
}

void DrawText(const std::string& text, float x, float y) {
    auto* c = Context();
    if (!c || !c->image_font) return;
    // The driver sees the untransformed text and position before the font draws the glyphs.
    c->_driver->NoteText(text, x, y);
    const float hx = c->handle_x;
    const float hy = c->handle_y;
    // The handle offset is put through the matrix here because the font gets the start point
    // already placed, then uses the same matrix for each glyph.
    c->image_font->Draw(text, x + c->origin_x + hx * c->tform_ix + hy * c->tform_iy,
                        y + c->origin_y + hx * c->tform_jx + hy * c->tform_jy, c->tform_ix,
                        c->tform_iy, c->tform_jx, c->tform_jy);
}

int TextWidth(const std::string& text) {
    auto* c = Context();
    if (!c || !c->image_font) return 0;
    // Width is the font's own measure and ignores the current scale.
    return c->image_font->TextWidth(text);
}

int TextHeight() {
    auto* c = Context();
    if (!c || !c->image_font) return 0;
    return c->image_font->Height();
}

void DrawPixmap(const std::shared_ptr<TPixmap>& pixmap, int x, int y) {
    auto* c = Context();
    if (!c || !pixmap) return;
    // Drawn at (x, y) as given; neither origin, handle nor matrix is applied.
    c->_driver->DrawPixmap(pixmap, x, y);
}

std::shared_ptr<TPixmap> GrabPixmap(int x, int y, int width, int height) {
    auto* c = Context();
    // With no context there is nothing to read from, so the result is null.
    if (!c) return nullptr;
    return c->_driver->GrabPixmap(x, y, width, height);
}

}  // namespace zestrons
