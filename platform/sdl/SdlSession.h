#pragma once

#include <SDL.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/sdl/FieldMouse.h"

namespace zestrons::detail {

class SdlGLWindow;

// SDL initialised, with the state the back end, its GL windows and its audio devices share.
// Whoever holds the last reference (usually the back end) shuts SDL down.
class SdlSession {
  public:
    // Starts SDL; null with a one-line reason when there is no display.
    // `windowClass` names the program to the desktop (the X11 window class and the Wayland
    // application id) unless the user's environment already does.
    static std::shared_ptr<SdlSession> Start(std::string* error,
                                             const std::string& windowClass = {});
    ~SdlSession();
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;

    // The hidden 1 x 1 window whose context owns every texture; made on first use.
    bool EnsureSharedContext();
    bool MakeSharedContextCurrent();
    std::unique_ptr<GLWindow> CreateGLWindow(const std::shared_ptr<SdlSession>& self,
                                             const GLWindowRequest& request);
    void ForgetWindow(SdlGLWindow* window);

    // The newest GL window: mouse positions are in its field.
    SDL_Window* GameWindow() const;
    void UpdateMouseWindow();

    // Pointer state. While the pointer is hidden over a game window, SDL's relative mode
    // feeds `mouse`, so its position is ours to set exactly.
    FieldMouse mouse;
    bool mouseVisible = true;
    bool relativeMode = false;
    bool pendingMove = false;
    int warpWindowX = -1, warpWindowY = -1;  // where the pointer was last warped to
    int warpFieldX = 0, warpFieldY = 0;      // and the field point that was asked for
    void ApplyMouseMode();
    void MoveMouse(int x, int y);

  private:
    SdlSession() = default;

    std::vector<SdlGLWindow*> _windows;  // oldest first
    SDL_Window* _sharedWindow = nullptr;
    SDL_GLContext _sharedContext = nullptr;
};

// One GL window of the session.
class SdlGLWindow : public GLWindow {
  public:
    SdlGLWindow(std::shared_ptr<SdlSession> session, SDL_Window* window, SDL_GLContext context,
                int fieldW, int fieldH, bool fullScreen);
    ~SdlGLWindow() override;
    SdlGLWindow(const SdlGLWindow&) = delete;
    SdlGLWindow& operator=(const SdlGLWindow&) = delete;

    bool MakeCurrent() override;
    void DrawableSize(int& width, int& height) override;
    bool SetSwapInterval(int interval) override;
    void SwapBuffers() override;
    bool LockPixels(WindowPixels& pixels) override;
    void ShowPixels(const Letterbox* areas, int count) override;
    bool SetFullScreen(bool fullScreen) override;
    bool FullScreen() override { return _fullScreen; }

    SDL_Window* Window() const { return _window; }
    int FieldWidth() const { return _fieldW; }
    int FieldHeight() const { return _fieldH; }

  private:
    std::shared_ptr<SdlSession> _session;
    SDL_Window* _window;
    SDL_GLContext _context;
    int _fieldW, _fieldH;
    bool _fullScreen;
    // The window surface shown in place of the GL drawable (X11 only).
    enum class PixelsState { Unknown, Usable, Refused };
    PixelsState _pixelsState = PixelsState::Unknown;
    SDL_Surface* _shownSurface = nullptr;  // the surface last shown, null after a swap
    int _shownWidth = 0, _shownHeight = 0;
    std::atomic<bool> _exposed{false};
    static int WatchExposure(void* self, SDL_Event* event);
};

// Watches the window system connection `window` is on; a lost one is then noticed.
void WatchDisplayOf(SDL_Window* window);
// True once a watched connection has been found broken (it stays broken).
bool DisplayConnectionLost();
// Stops watching, before SDL's video layer goes.
void ForgetDisplays();

// Opens the default audio output over SDL; null when none opens.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice(const std::shared_ptr<SdlSession>& session,
                                                int rate, int channels, int frames,
                                                AudioCallback callback);

// Joystick port 0: the first joystick or gamepad SDL finds, opened on demand.
class SdlJoystick {
  public:
    SdlJoystick() = default;
    ~SdlJoystick();
    SdlJoystick(const SdlJoystick&) = delete;
    SdlJoystick& operator=(const SdlJoystick&) = delete;

    // Reads the device afresh; false when there is none.
    bool Read(JoystickReading& out);
    void Close();

  private:
    bool Open();

    SDL_GameController* _pad = nullptr;
    SDL_Joystick* _joystick = nullptr;  // the pad's own joystick, or a plain one
    std::vector<int> _rest;
};

}  // namespace zestrons::detail
