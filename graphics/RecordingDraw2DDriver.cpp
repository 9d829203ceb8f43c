/*
 * Records 2D driver calls instead of drawing them. CreateGraphics wraps a context that holds only
 * its settings in a TDraw2DGraphics. SetGraphics then sizes the screen pixmap and makes that
 * context current. Each drawing call goes through Add, which counts it and, while records are
 * kept, appends a record stamped with the current blend, colour, alpha and matrix. Only Cls and
 * DrawPixmap write pixels, and only inside both the screen and the viewport. The viewport starts
 * as 0×0, so nothing is written until SetViewport gives it an area. Flip swaps the current and
 * last-frame buffers.
 */
#include "graphics/RecordingDraw2DDriver.h"

#include <algorithm>
#include <cstring>

#include "graphics/Pixmap.h"

namespace zestrons {

namespace {

// A display context that exists only as its settings.
class TRecordingGraphics : public TGraphics {
  public:
    TRecordingGraphics(std::shared_ptr<TGraphicsDriver> driver, int width, int height, int depth,
                       int hertz, int flags)
        : _driver(std::move(driver)),
          _width(width),
          _height(height),
          _depth(depth),
          _hertz(hertz),
          _flags(flags) {}

    std::shared_ptr<TGraphicsDriver> Driver() override { return _driver; }
    void GetSettings(int& width, int& height, int& depth, int& hertz, int& flags) override {
        width = _width;
        height = _height;
        depth = _depth;
        hertz = _hertz;
        flags = _flags;
    }
    // After Close, Driver() returns null; the stored settings stay readable.
    void Close() override { _driver = nullptr; }

  private:
    std::shared_ptr<TGraphicsDriver> _driver;
    int _width, _height, _depth, _hertz, _flags;
};

// Clamps each channel to 0..255 and lays the bytes out as R, G, B, 255 in memory, so the value
// matches PIX_RGBA8888 on any byte order; (300, -5, 128) becomes bytes 255, 0, 128, 255.
uint32_t OpaqueRGBA(int r, int g, int b) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(std::clamp(r, 0, 255)),
                              static_cast<uint8_t>(std::clamp(g, 0, 255)),
                              static_cast<uint8_t>(std::clamp(b, 0, 255)), 255};
    uint32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
}

}  // namespace

void TRecordingImageFrame::Draw(float x0, float y0, float x1, float y1, float tx, float ty) {
    _driver->RecordImage(this, x0, y0, x1, y1, tx, ty);
}

std::shared_ptr<TRecordingDraw2DDriver> TRecordingDraw2DDriver::Create() {
    return std::make_shared<TRecordingDraw2DDriver>();
}

std::vector<TGraphicsMode> TRecordingDraw2DDriver::GraphicsModes() {
    std::vector<TGraphicsMode> modes;
    // Two fixed modes: 1024x768 at 60 Hz, at depths 16 and 32.
    for (int depth : {16, 32}) modes.push_back({1024, 768, depth, 60});
    return modes;
}

std::shared_ptr<TGraphics> TRecordingDraw2DDriver::AttachGraphics(intptr_t, int) {
    return nullptr;
}

std::shared_ptr<TGraphics> TRecordingDraw2DDriver::CreateGraphics(int width, int height, int depth,
                                                                  int hertz, int flags) {
    // shared_from_this below needs the driver to be owned by a shared_ptr, as Create makes it.
    if (width <= 0 || height <= 0) return nullptr;
    auto self = shared_from_this();
    auto g = std::make_shared<TRecordingGraphics>(self, width, height, depth, hertz, flags);
    return TDraw2DGraphics::Create(g, self);
}

void TRecordingDraw2DDriver::SetGraphics(const std::shared_ptr<TGraphics>& g) {
    // Null or any other kind of graphics leaves no context current.
    auto t = std::dynamic_pointer_cast<TDraw2DGraphics>(g);
    if (!t) {
        TDraw2DGraphics::ClearCurrent();
        return;
    }
    int width = 0, height = 0, depth = 0, hertz = 0, flags = 0;
    t->GetSettings(width, height, depth, hertz, flags);
    // The screen is only remade when the size changes, so its pixels survive a switch between
    // same-sized contexts.
    if (!_screen || _screen->width != width || _screen->height != height) {
        _screen = CreatePixmap(width, height, PIX_RGBA8888, 4);
        _screen->ClearPixels(static_cast<int32_t>(0xFF000000u));
    }
    // Only the blend is reset here; colour, alpha, transform and viewport carry over.
    _blend = 0;
    t->MakeCurrent();
}

void TRecordingDraw2DDriver::Flip(int) {
    // Flip is counted directly, not through Add, so it never appears as a record.
    ++_counts[static_cast<int>(DrawKind::Flip)];
    // After the swap the old last-frame buffer becomes the current one and is emptied, keeping its
    // capacity.
    std::swap(_records, _lastRecords);
    std::swap(_texts, _lastTexts);
    _records.clear();
    _texts.clear();
}

std::shared_ptr<TImageFrame> TRecordingDraw2DDriver::CreateFrameFromPixmap(
    const std::shared_ptr<TPixmap>& pixmap, int flags) {
    if (!pixmap) return nullptr;
    ++_framesMade;
    return std::make_shared<TRecordingImageFrame>(shared_from_this(), pixmap, flags);
}

void TRecordingDraw2DDriver::SetBlend(int blend) {
    _blend = blend;
}
void TRecordingDraw2DDriver::SetAlpha(float alpha) {
    _alpha = alpha;
}

void TRecordingDraw2DDriver::SetColor(int red, int green, int blue) {
    _red = red;
    _green = green;
    _blue = blue;
}

void TRecordingDraw2DDriver::SetClsColor(int red, int green, int blue) {
    _clsRed = red;
    _clsGreen = green;
    _clsBlue = blue;
}

void TRecordingDraw2DDriver::SetViewport(int x, int y, int width, int height) {
    _viewX = x;
    _viewY = y;
    _viewW = width;
    _viewH = height;
}

void TRecordingDraw2DDriver::SetTransform(float ix, float iy, float jx, float jy) {
    _ix = ix;
    _iy = iy;
    _jx = jx;
    _jy = jy;
}

void TRecordingDraw2DDriver::SetLineWidth(float) {}

TDrawRecord& TRecordingDraw2DDriver::Add(DrawKind kind) {
    ++_counts[static_cast<int>(kind)];
    // While records are not kept, callers get this shared scratch record, reset each time, so
    // their field writes go nowhere.
    static TDrawRecord discarded;
    if (!_keep) return discarded = TDrawRecord{};
    // The returned reference is only valid until the next Add, which may reallocate the vector.
    TDrawRecord& r = _records.emplace_back();
    r.kind = kind;
    r.blend = _blend;
    r.red = _red;
    r.green = _green;
    r.blue = _blue;
    r.alpha = _alpha;
    r.ix = _ix;
    r.iy = _iy;
    r.jx = _jx;
    r.jy = _jy;
    return r;
}

// Narrows a screen rectangle to the screen and the scissor rectangle; false when nothing is left.
bool TRecordingDraw2DDriver::ClipToScissor(int& x, int& y, int& width, int& height) const {
    if (!_screen) return false;
    // Intersects the request, the screen and the viewport; screen 640x480, viewport
    // (100,50,200,100), request (0,0,640,480) gives x 100, y 50, width 200, height 100.
    int left = std::max({x, 0, _viewX});
    int top = std::max({y, 0, _viewY});
    int right = std::min({x + width, _screen->width, _viewX + _viewW});
    int bottom = std::min({y + height, _screen->height, _viewY + _viewH});
    if (right <= left || bottom <= top) return false;
    x = left;
    y = top;
    width = right - left;
    height = bottom - top;
    return true;
}

void TRecordingDraw2DDriver::Cls() {
    Add(DrawKind::Cls);
    // Starts from the whole screen, so Cls only clears the part inside the viewport.
    int x = 0, y = 0, w = _screen ? _screen->width : 0, h = _screen ? _screen->height : 0;
    if (!ClipToScissor(x, y, w, h)) return;
    const uint32_t value = OpaqueRGBA(_clsRed, _clsGreen, _clsBlue);
    for (int row = y; row < y + h; ++row) {
        uint8_t* p = _screen->PixelPtr(x, row);
        for (int i = 0; i < w; ++i) std::memcpy(p + 4 * i, &value, 4);
    }
}

void TRecordingDraw2DDriver::Plot(float x, float y) {
    TDrawRecord& r = Add(DrawKind::Plot);
    r.x0 = x;
    r.y0 = y;
}

void TRecordingDraw2DDriver::DrawLine(float x0, float y0, float x1, float y1, float tx, float ty) {
    TDrawRecord& r = Add(DrawKind::Line);
    r.x0 = x0, r.y0 = y0, r.x1 = x1, r.y1 = y1, r.tx = tx, r.ty = ty;
}

void TRecordingDraw2DDriver::DrawRect(float x0, float y0, float x1, float y1, float tx, float ty) {
    TDrawRecord& r = Add(DrawKind::Rect);
    r.x0 = x0, r.y0 = y0, r.x1 = x1, r.y1 = y1, r.tx = tx, r.ty = ty;
}

void TRecordingDraw2DDriver::DrawOval(float x0, float y0, float x1, float y1, float tx, float ty) {
    TDrawRecord& r = Add(DrawKind::Oval);
    r.x0 = x0, r.y0 = y0, r.x1 = x1, r.y1 = y1, r.tx = tx, r.ty = ty;
}

void TRecordingDraw2DDriver::DrawPoly(const std::vector<float>& xy, float handle_x, float handle_y,
                                      float origin_x, float origin_y) {
    // Fewer than three points or an odd value count is neither counted nor recorded; a triangle's
    // 6 values give x1 = 6.
    if (xy.size() < 6 || (xy.size() & 1)) return;
    TDrawRecord& r = Add(DrawKind::Poly);
    r.x0 = handle_x, r.y0 = handle_y, r.tx = origin_x, r.ty = origin_y;
    r.x1 = static_cast<float>(xy.size());
}

void TRecordingDraw2DDriver::RecordImage(const TImageFrame* frame, float x0, float y0, float x1,
                                         float y1, float tx, float ty) {
    TDrawRecord& r = Add(DrawKind::Image);
    r.frame = frame;
    r.x0 = x0, r.y0 = y0, r.x1 = x1, r.y1 = y1, r.tx = tx, r.ty = ty;
}

void TRecordingDraw2DDriver::NoteText(const std::string& text, float x, float y) {
    TDrawRecord& r = Add(DrawKind::Text);
    r.x0 = x;
    r.y0 = y;
    // Unkept text calls leave text at -1 from the reset scratch record.
    if (_keep) {
        r.text = static_cast<int>(_texts.size());
        _texts.push_back(text);
    }
}

// Pastes like a display without an alpha channel: the pixels overwrite, read back opaque.
void TRecordingDraw2DDriver::DrawPixmap(const std::shared_ptr<TPixmap>& pixmap, int x, int y) {
    // A null pixmap is neither counted nor recorded.
    if (!pixmap) return;
    TDrawRecord& r = Add(DrawKind::Pixmap);
    r.x0 = static_cast<float>(x);
    r.y0 = static_cast<float>(y);
    r.x1 = static_cast<float>(pixmap->width);
    r.y1 = static_cast<float>(pixmap->height);
    // The record keeps the unclipped position and size; only the paste is clipped.
    int cx = x, cy = y, w = pixmap->width, h = pixmap->height;
    if (!ClipToScissor(cx, cy, w, h)) return;
    // The window skips the columns and rows clipping cut off; a pixmap placed at x = -10 starts
    // its window at column 10.
    auto part = pixmap->Window(cx - x, cy - y, w, h);
    _screen->Paste(part, cx, cy);
    // Alpha is forced to 255 after the paste, so a source with transparency still reads back
    // opaque from the screen.
    for (int row = cy; row < cy + h; ++row) {
        uint8_t* p = _screen->PixelPtr(cx, row);
        for (int i = 0; i < w; ++i) p[4 * i + 3] = 255;
    }
}

std::shared_ptr<TPixmap> TRecordingDraw2DDriver::GrabPixmap(int x, int y, int width, int height) {
    // Negative sizes become an empty grab before being recorded.
    width = std::max(width, 0);
    height = std::max(height, 0);
    TDrawRecord& r = Add(DrawKind::Grab);
    r.x0 = static_cast<float>(x);
    r.y0 = static_cast<float>(y);
    r.x1 = static_cast<float>(width);
    r.y1 = static_cast<float>(height);
    auto p = CreatePixmap(width, height, PIX_RGBA8888, 4);
    // Any part outside the screen, or everything when there is no screen, reads back opaque black.
    p->ClearPixels(static_cast<int32_t>(0xFF000000u));
    if (!_screen) return p;
    // A grab is clipped to the screen only, not to the viewport.
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + width, _screen->width);
    const int bottom = std::min(y + height, _screen->height);
    if (right <= left || bottom <= top) return p;
    // The clipped area lands at its offset inside the result; x = -5 pastes the screen's column 0
    // at the result's column 5.
    p->Paste(_screen->Window(left, top, right - left, bottom - top), left - x, top - y);
    return p;
}

// Leaves the screen, the drawing state and the keep setting unchanged.
void TRecordingDraw2DDriver::Clear() {
    _records.clear();
    _lastRecords.clear();
    _texts.clear();
    _lastTexts.clear();
    _counts.fill(0);
    _framesMade = 0;
}

}  // namespace zestrons
