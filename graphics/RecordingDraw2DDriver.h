#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Draw2D.h"

namespace zestrons {

// What a recorded driver call was.
enum class DrawKind : uint8_t {
    Cls,
    Plot,
    Line,
    Rect,
    Oval,
    Poly,
    Image,
    Pixmap,
    Grab,
    Text,
    Flip
};
constexpr int DRAW_KIND_COUNT = 11;

// One call received by the recording driver, with the drawing state it was made under. The
// coordinates are the driver call's arguments: for shapes and images the corners (x0, y0) and
// (x1, y1) relative to the translation (tx, ty); for Plot the point in x0, y0; for Poly the
// handle in x0, y0, the origin in tx, ty and the value count in x1; for Pixmap and Grab the
// position in x0, y0 and the size in x1, y1; for Text the position given to DrawText.
struct TDrawRecord {
    DrawKind kind = DrawKind::Cls;
    int blend = 0;
    const TImageFrame* frame = nullptr;  // Image: the frame drawn
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float tx = 0, ty = 0;
    int red = 0, green = 0, blue = 0;  // as given to SetColor
    float alpha = 0;                   // as given to SetAlpha
    float ix = 1, iy = 0, jx = 0, jy = 1;
    int text = -1;  // Text: index into the texts of the same frame

    // Where the corner (x, y) lands on screen: through the matrix, then moved by (tx, ty).
    void Map(float x, float y, float& outX, float& outY) const {
        outX = x * ix + y * iy + tx;
        outY = x * jx + y * jy + ty;
    }
};

// An image frame of the recording driver: keeps its pixmap, draws by being recorded.
class TRecordingDraw2DDriver;
class TRecordingImageFrame : public TImageFrame {
  public:
    TRecordingImageFrame(std::shared_ptr<TRecordingDraw2DDriver> driver,
                         std::shared_ptr<TPixmap> pixmap, int flags)
        : pixmap(std::move(pixmap)), flags(flags), _driver(std::move(driver)) {}

    std::shared_ptr<TPixmap> pixmap;
    int flags = 0;

    void Draw(float x0, float y0, float x1, float y1, float tx, float ty) override;

  private:
    std::shared_ptr<TRecordingDraw2DDriver> _driver;
};

// A 2D driver that opens no window and draws nothing: it records the calls it receives, so
// game logic and its tests run headless. Images and fonts still load (frames keep their
// pixmaps). A "screen" pixmap of the context's size takes DrawPixmap pastes and Cls, so that
// GrabPixmap after DrawPixmap returns the pasted pixels; other draws do not render.
//
// Records are kept per frame: Flip moves the frame's records to LastFrame() and starts an empty
// one, reusing both buffers' capacity.
class TRecordingDraw2DDriver : public TDraw2DDriver,
                               public std::enable_shared_from_this<TRecordingDraw2DDriver> {
  public:
    static std::shared_ptr<TRecordingDraw2DDriver> Create();

    std::vector<TGraphicsMode> GraphicsModes() override;
    std::shared_ptr<TGraphics> AttachGraphics(intptr_t widget, int flags) override;
    std::shared_ptr<TGraphics> CreateGraphics(int width, int height, int depth, int hertz,
                                              int flags) override;
    void SetGraphics(const std::shared_ptr<TGraphics>& g) override;
    void Flip(int sync) override;
    std::string ToString() const override { return "Recording"; }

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
    void NoteText(const std::string& text, float x, float y) override;

    void RecordImage(const TImageFrame* frame, float x0, float y0, float x1, float y1, float tx,
                     float ty);

    // Records of the frame being drawn, and of the frame last finished by Flip.
    const std::vector<TDrawRecord>& Records() const { return _records; }
    const std::vector<TDrawRecord>& LastFrame() const { return _lastRecords; }
    const std::vector<std::string>& Texts() const { return _texts; }
    const std::vector<std::string>& LastFrameTexts() const { return _lastTexts; }
    // Calls of a kind since the driver was made or Clear was called (counted also while
    // records are not kept).
    int Count(DrawKind kind) const { return _counts[static_cast<int>(kind)]; }
    int FramesMade() const { return _framesMade; }
    // Forgets all records and counts; keeps the buffers' capacity.
    void Clear();
    // With false, calls are only counted.
    void SetKeepRecords(bool keep) { _keep = keep; }

    // The pixels DrawPixmap pasted and Cls cleared (RGBA, opaque).
    std::shared_ptr<TPixmap> Screen() const { return _screen; }

    // The drawing state the driver was last given.
    int Blend() const { return _blend; }
    float Alpha() const { return _alpha; }

  private:
    TDrawRecord& Add(DrawKind kind);
    bool ClipToScissor(int& x, int& y, int& width, int& height) const;

    std::vector<TDrawRecord> _records;
    std::vector<TDrawRecord> _lastRecords;
    std::vector<std::string> _texts;
    std::vector<std::string> _lastTexts;
    std::array<int, DRAW_KIND_COUNT> _counts{};
    bool _keep = true;
    int _framesMade = 0;

    std::shared_ptr<TPixmap> _screen;
    int _blend = 0;
    float _alpha = 1;
    int _red = 255, _green = 255, _blue = 255;
    int _clsRed = 0, _clsGreen = 0, _clsBlue = 0;
    float _ix = 1, _iy = 0, _jx = 0, _jy = 1;
    int _viewX = 0, _viewY = 0, _viewW = 0, _viewH = 0;
};

}  // namespace zestrons
