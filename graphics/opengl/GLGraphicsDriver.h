#pragma once

#include <memory>
#include <string>
#include <vector>

#include "graphics/Graphics.h"

namespace zestrons {

namespace detail {
struct GLContextRecord;
}

class TGLGraphicsDriver;

// One OpenGL display context: a window (or the whole screen) with its own GL context,
// sharing textures with the driver's hidden shared context.
class TGLGraphics : public TGraphics {
  public:
    TGLGraphics(std::shared_ptr<TGLGraphicsDriver> driver, detail::GLContextRecord* record);
    ~TGLGraphics() override;
    TGLGraphics(const TGLGraphics&) = delete;
    TGLGraphics& operator=(const TGLGraphics&) = delete;

    std::shared_ptr<TGraphicsDriver> Driver() override;
    void GetSettings(int& width, int& height, int& depth, int& hertz, int& flags) override;
    void Close() override;
    bool SetFullScreen(bool fullScreen) override;

    // The native record, null after Close.
    detail::GLContextRecord* Record() const { return _context; }

  private:
    std::shared_ptr<TGLGraphicsDriver> _driver;
    detail::GLContextRecord* _context = nullptr;
};

// The OpenGL display driver. Full-screen contexts cover the display at its own resolution;
// the frame is drawn into an offscreen buffer of exactly the requested size (bound while
// the context is current, so reading pixels back reads it), and Flip shows it scaled to
// fit with the aspect ratio kept.
class TGLGraphicsDriver : public TGraphicsDriver,
                          public std::enable_shared_from_this<TGLGraphicsDriver> {
  public:
    TGLGraphicsDriver();
    ~TGLGraphicsDriver() override;

    std::vector<TGraphicsMode> GraphicsModes() override;
    // Foreign windows are not supported: always null.
    std::shared_ptr<TGraphics> AttachGraphics(intptr_t widget, int flags) override;
    std::shared_ptr<TGraphics> CreateGraphics(int width, int height, int depth, int hertz,
                                              int flags) override;
    void SetGraphics(const std::shared_ptr<TGraphics>& g) override;
    void Flip(int sync) override;
    std::string ToString() const override { return "OpenGL"; }

    // Toggles between the hidden shared context and the current record's context. Texture
    // creation and deletion call it twice around their work, so textures belong to the
    // shared context and outlive every display context.
    void SwapSharedContext();

    // Makes the hidden shared context exist (and current when nothing else is); false when
    // no GL context can be made at all.
    bool EnsureSharedContext();

    // Closes a record (used by TGLGraphics::Close).
    void CloseRecord(detail::GLContextRecord* record);
    // Switches a record's window between full screen and a window (TGLGraphics::SetFullScreen).
    bool SetRecordFullScreen(detail::GLContextRecord* record, bool fullScreen);

  private:
    void MakeRecordCurrent(detail::GLContextRecord* record);

    std::vector<std::unique_ptr<detail::GLContextRecord>> _records;  // newest last
    detail::GLContextRecord* _current = nullptr;
    bool _sharedCurrent = false;  // the shared context is current on this thread
};

// The one OpenGL display driver, made on first call.
std::shared_ptr<TGLGraphicsDriver> GLGraphicsDriver();

}  // namespace zestrons
