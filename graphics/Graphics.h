#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/System.h"  // the application title, which the window caption shows

namespace zestrons {

// Requested frame-buffer attributes (OR-ed together).
constexpr int GFX_BACKBUFFER = 2;
constexpr int GFX_ALPHABUFFER = 4;
constexpr int GFX_DEPTHBUFFER = 8;
constexpr int GFX_STENCILBUFFER = 16;
constexpr int GFX_ACCUMBUFFER = 32;

class TGraphicsDriver;
class TPixmap;

// An open graphics context: one display surface made by a driver.
class TGraphics {
  public:
    virtual ~TGraphics() = default;
    virtual std::shared_ptr<TGraphicsDriver> Driver() = 0;
    // Width and height are the requested drawing size, depth 0 for a window.
    virtual void GetSettings(int& width, int& height, int& depth, int& hertz, int& flags) = 0;
    virtual void Close() = 0;
    // Switches the open context between full screen and a window in place: its size,
    // drawing state and textures stay. False where the driver or system cannot.
    virtual bool SetFullScreen(bool) { return false; }
};

// One display mode of the primary display, a plain value.
struct TGraphicsMode {
    int width = 0;
    int height = 0;
    int depth = 0;  // bits per pixel
    int hertz = 0;

    // "1024,768,16 60Hz"
    std::string ToString() const;
};

// A display driver: lists modes, opens contexts, makes one current and presents it.
class TGraphicsDriver {
  public:
    virtual ~TGraphicsDriver() = default;
    virtual std::vector<TGraphicsMode> GraphicsModes() = 0;
    // Renders into an existing native window; drivers without that ability return null.
    virtual std::shared_ptr<TGraphics> AttachGraphics(intptr_t widget, int flags) = 0;
    // Depth 0 opens a window, any other depth full screen; hertz 0 asks for no rate.
    virtual std::shared_ptr<TGraphics> CreateGraphics(int width, int height, int depth, int hertz,
                                                      int flags) = 0;
    // Makes g's context current; null makes none current.
    virtual void SetGraphics(const std::shared_ptr<TGraphics>& g) = 0;
    // Presents the current context; sync 1 waits for the vertical blank, 0 does not.
    virtual void Flip(int sync) = 0;
    virtual std::string ToString() const { return "TGraphicsDriver"; }
    // The program is ending: no display opens again and the back end goes next, so what the
    // driver still holds (textures of images not yet freed) is left to go with the process.
    virtual void Shutdown() {}
};

// The driver-neutral display layer: one process-wide current driver and context.

// Makes driver current (when it differs, the old one lets go of its context and the
// mode cache empties) and resets the current context and settings.
void SetGraphicsDriver(const std::shared_ptr<TGraphicsDriver>& driver,
                       int defaultFlags = GFX_BACKBUFFER);
std::shared_ptr<TGraphicsDriver> GetGraphicsDriver();
int DefaultGraphicsFlags();

// Modes of the current driver, read once and cached; never below 16 bits per pixel.
std::vector<TGraphicsMode> GraphicsModes();
int CountGraphicsModes();
// Index outside the list: throws RuntimeError.
void GetGraphicsMode(int index, int& width, int& height, int& depth, int& hertz);
// 1 if some mode matches every argument that is not 0.
int GraphicsModeExists(int width, int height, int depth, int hertz);

// Driver calls under a guard: anything thrown gives null.
std::shared_ptr<TGraphics> CreateGraphics(int width, int height, int depth, int hertz, int flags);
std::shared_ptr<TGraphics> AttachGraphics(intptr_t widget, int flags);
void CloseGraphics(const std::shared_ptr<TGraphics>& g);
void SetGraphics(const std::shared_ptr<TGraphics>& g);
std::shared_ptr<TGraphics> CurrentGraphics();

int GraphicsWidth();
int GraphicsHeight();
int GraphicsDepth();
int GraphicsHertz();
int GraphicsFlags();

// Opens the game's display (closing any earlier one); null when it cannot be opened.
std::shared_ptr<TGraphics> Graphics(int width, int height, int depth = 0, int hertz = 60,
                                    int flags = 0);
// Closes the display opened by Graphics, if any.
void EndGraphics();
// The display layer's last step, before the audio driver and the back end are shut down:
// closes the display and shuts the current driver down.
void ShutdownGraphics();
// Presents the frame. -1 chooses by itself; while software pacing is on (no vertical sync
// at the requested rate was found), 1 and -1 both hold the frame to the requested rate.
void Flip(int sync = -1);

// Bumped at every open by Graphics and every close by EndGraphics; never 0 once bumped.
int GraphicsSeq();
// Hook id run (with no data) at the start of every Flip.
int FlipHook();
// Whether Flip currently paces frames in software (after Graphics has decided).
bool SoftwarePacing();

// Switches the display opened by Graphics between full screen and a window (1) or leaves
// it as it is (0: no display, or the system refused). The field stays the same size and is
// shown letterboxed; GraphicsDepth follows (0 in a window).
int SetGraphicsFullScreen(int fullScreen);
// 1 while the display opened by Graphics covers the screen.
int GraphicsFullScreen();

// The application icon, given to windows opened from now on; null for none.
void SetAppIcon(const std::shared_ptr<TPixmap>& icon);
const std::shared_ptr<TPixmap>& AppIcon();

}  // namespace zestrons
