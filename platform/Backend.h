#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zestrons {

// One display mode of the primary display.
struct DisplayMode {
    int width = 0;
    int height = 0;
    int depth = 0;
    int hertz = 0;
};

// A joystick's state as the device reports it: the input layer turns raw axis
// values into -1..1 with (raw - min) * 2 / max - 1.
struct JoystickReading {
    std::string name;
    uint32_t buttons = 0;  // bit b set while button b is held
    int buttonCount = 0;
    // Bit n set for every axis n the device has (0 x, 1 y, 2 z, 3 r, 4 u, 5 v).
    uint32_t axisMask = 0;
    int axisRaw[6] = {};
    int axisMin[6] = {};
    int axisMax[6] = {};
    bool hasHat = false;
    int hatRaw = 0xFFFF;  // hundredths of a degree clockwise from up; above 36000 when centred
};

// The three kinds of message box: OK; OK and Cancel; Yes, No and Cancel.
enum class MessageBoxKind { Notify, Confirm, Proceed };

// A file requester: its prompt, the extension filter ("Images:png,jpg;Text:txt", empty for
// any file), whether it asks where to save, and the file or folder it starts at.
struct FileRequest {
    std::string text;
    std::string extensions;
    bool save = false;
    std::string path;
};

// Called on the audio thread to fill `values` interleaved int16 samples.
using AudioCallback = std::function<void(int16_t* out, int values)>;

// An open audio output; closing (destroying) it stops the callbacks before it returns.
class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    virtual int Rate() const = 0;
    virtual int Channels() const = 0;
};

// What a GL window is asked for. The drawing field is width x height; a full-screen window
// covers the display at its own resolution and shows the field letterboxed.
struct GLWindowRequest {
    std::string title;
    int width = 0;
    int height = 0;
    bool fullScreen = false;
    int hertz = 0;
    bool doubleBuffer = true;
    int alphaBits = 0;
    int depthBits = 0;
    int stencilBits = 0;
    int accumBits = 0;
    // The window's icon: iconWidth x iconHeight RGBA pixels, rows top to bottom; none when
    // empty.
    int iconWidth = 0;
    int iconHeight = 0;
    std::vector<uint8_t> iconRgba;
};

// Where a field of fieldW x fieldH shows inside an area of areaW x areaH: scaled to fit
// with its aspect kept and centred, the rest being black bars.
struct Letterbox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
inline Letterbox FitLetterbox(int areaW, int areaH, int fieldW, int fieldH) {
    Letterbox box;
    if (areaW <= 0 || areaH <= 0 || fieldW <= 0 || fieldH <= 0) return box;
    // Compare areaW / areaH with fieldW / fieldH without rounding.
    if (int64_t{areaW} * fieldH >= int64_t{areaH} * fieldW) {
        box.height = areaH;
        box.width = static_cast<int>((int64_t{areaH} * fieldW + fieldH / 2) / fieldH);
    } else {
        box.width = areaW;
        box.height = static_cast<int>((int64_t{areaW} * fieldH + fieldW / 2) / fieldW);
    }
    box.x = (areaW - box.width) / 2;
    box.y = (areaH - box.height) / 2;
    return box;
}

// A window's picture in memory, shown in place of its GL drawable: 32-bit pixels with blue
// in the lowest byte (X8R8G8B8), rows top to bottom, `pitch` pixels apart.
struct WindowPixels {
    uint32_t* pixels = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
    // Nothing of it is on the screen yet (new, resized or uncovered): all of it must be
    // drawn and shown.
    bool stale = false;
};

// A window with its own OpenGL context, sharing textures with the back end's hidden
// shared context. Destroying it deletes the context and the window.
class GLWindow {
  public:
    virtual ~GLWindow() = default;
    virtual bool MakeCurrent() = 0;
    // The window's drawable size in pixels (larger than its size on high-DPI displays).
    virtual void DrawableSize(int& width, int& height) = 0;
    // Sets the swap interval of this window's context (current); false when unsupported.
    virtual bool SetSwapInterval(int interval) = 0;
    virtual void SwapBuffers() = 0;
    // The window's picture in memory, where the system can show one cheaply (a software GL
    // on X11 scales far faster on the CPU than through the GL); false where it cannot. Once
    // shown this way, the window shows the GL drawable again only after a swap.
    virtual bool LockPixels(WindowPixels&) { return false; }
    // Shows the given areas of the picture of LockPixels.
    virtual void ShowPixels(const Letterbox* /*areas*/, int /*count*/) {}
    // Switches between covering the display and a window of the field's size, keeping the
    // window and its context (and so every texture). False when the system refuses.
    virtual bool SetFullScreen(bool) { return false; }
    virtual bool FullScreen() { return false; }
};

// The narrow seam between the framework and the operating system. The SDL back end
// (platform/sdl) implements it over SDL2; the headless back end (platform/headless)
// implements it without any window, for tests and the game harness.
class Backend {
  public:
    virtual ~Backend() = default;

    virtual std::string Name() const = 0;

    // Removes every pending system message and feeds it to the event layer with
    // EmitOSEvent; timer ticks posted by timer threads are dispatched here with
    // DispatchTimerTick.
    virtual void Poll() = 0;
    // Blocks until at least one message is pending (without using a CPU core), then Poll().
    virtual void Wait() = 0;

    // True once the connection to the display server has been lost (the server ended or a
    // remote display dropped); the back end has then asked the program to end with an
    // "AppTerminate". Back ends without a display never lose one.
    virtual bool DisplayLost() { return false; }

    // Pointer position in the game's field coordinates; visibility over the game window.
    virtual void MoveMouse(int x, int y) = 0;
    virtual void SetMouseVisible(bool visible) = 0;

    // Monotonic millisecond clock (wraps at 2^32) and a plain sleep of the calling thread.
    virtual uint32_t Millisecs() = 0;
    virtual void Delay(int ms) = 0;

    // Starts a periodic timer whose ticks are posted to the main thread and handed to
    // DispatchTimerTick(id) while it pumps. Returns the timer's id, 0 when refused.
    virtual int StartTimer(int periodMs) = 0;
    virtual void StopTimer(int id) = 0;

    // Reads joystick `port` afresh; false when there is none.
    virtual bool ReadJoystick(int port, JoystickReading& out) = 0;

    // Opens the default audio output; nullptr when there is none.
    virtual std::unique_ptr<AudioDevice> OpenAudioDevice(int rate, int channels, int frames,
                                                         AudioCallback callback) = 0;

    // Display modes of the primary display, in the system's order.
    virtual std::vector<DisplayMode> DisplayModes() = 0;

    // Dialogs of the system layer. Each gives the negative answer when it cannot be shown:
    // ShowMessageBox returns 1 for OK or Yes, 0 for No, -1 for Cancel (and on failure); the
    // requesters return the chosen path or an empty string; OpenURL whether it was handed on.
    virtual int ShowMessageBox(MessageBoxKind /*kind*/, const std::string& /*title*/,
                               const std::string& /*text*/, bool /*serious*/) {
        return -1;
    }
    virtual std::string RequestFile(const FileRequest& /*request*/) { return {}; }
    virtual std::string RequestDir(const std::string& /*text*/, const std::string& /*path*/) {
        return {};
    }
    virtual bool OpenURL(const std::string& /*url*/) { return false; }

    // OpenGL. Back ends without a display keep these defaults: nothing can be made.
    // The hidden shared context owns textures; it is made on first use and kept.
    virtual bool MakeSharedContextCurrent() { return false; }
    // Opens a window whose context shares textures with the shared context; null on failure.
    // The newest window is the one whose field the mouse coordinates refer to.
    virtual std::unique_ptr<GLWindow> CreateGLWindow(const GLWindowRequest&) { return nullptr; }
    virtual void MakeNoContextCurrent() {}
    virtual void* GLProcAddress(const char*) { return nullptr; }
};

// The process-wide back end. Until one is set, a headless back end is made on first use.
Backend& GetBackend();
void SetBackend(std::unique_ptr<Backend> backend);

// Implemented by the event layer: back ends feed it every translated message.
void EmitOSEvent(int id, int data, int mods, int x, int y);
// Implemented by the timer layer: a tick of the periodic timer `id` reached the main thread.
void DispatchTimerTick(int id);

}  // namespace zestrons
