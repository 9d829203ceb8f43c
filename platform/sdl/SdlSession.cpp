#include "platform/sdl/SdlSession.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace zestrons::detail {
namespace {

bool EnvSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// A Wayland compositor can be found without WAYLAND_DISPLAY through its default socket.
bool DefaultWaylandSocketExists() {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (!dir || !*dir) return false;
    std::string path = std::string(dir) + "/wayland-0";
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

}  // namespace

std::shared_ptr<SdlSession> SdlSession::Start(std::string* error, const std::string& windowClass) {
    auto fail = [&](const std::string& reason) {
        if (error) *error = reason;
        return std::shared_ptr<SdlSession>();
    };

    // Unless the user picked a video driver, try only real display servers: left to itself
    // SDL would fall back to an invisible "offscreen" display, and probing Wayland without
    // a compositor prints noise of its own.
    bool chosen = EnvSet("SDL_VIDEODRIVER");
    if (!chosen) {
        bool x11 = EnvSet("DISPLAY");
        bool wayland = EnvSet("WAYLAND_DISPLAY") || DefaultWaylandSocketExists();
        if (!x11 && !wayland) return fail("neither DISPLAY nor WAYLAND_DISPLAY is set");
        std::string drivers = x11 ? (wayland ? "x11,wayland" : "x11") : "wayland";
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (!windowClass.empty()) {
        // Read by SDL's X11 and Wayland drivers when they start; the user's own wins.
        setenv("SDL_VIDEO_X11_WMCLASS", windowClass.c_str(), 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", windowClass.c_str(), 0);
    }
    // Losing focus in full screen must not minimise the window: the game only pauses.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Closing a window is reported as "AppTerminate"; SDL_QUIT then only comes from signals.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");

    // Connecting to a busy X server can fail for a moment (EAGAIN): try a few times.
    constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS;
    bool started = false;
    std::string reason;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        started = SDL_Init(kSubsystems) == 0;
        if (!started) reason = SDL_GetError();
    }
    if (!started) {
        const char* display = std::getenv("DISPLAY");
        std::string server = display && *display ? std::string("the X server ") + display
                                                 : std::string("the Wayland server");
        return fail("cannot reach " + server + " (" + reason + ")");
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string name = driver ? driver : "";
    if (!chosen && (name.empty() || name == "offscreen" || name == "dummy")) {
        SDL_Quit();
        return fail("no X11 or Wayland server found");
    }

    // A joystick service that cannot start only means there is no joystick.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0) {
        // Beside the program, or in the data folder of an install.
        if (char* base = SDL_GetBasePath()) {
            std::string dir = base;
            SDL_free(base);
            for (const char* place : {"", "../share/zestrons/"}) {
                std::string mappings = dir + place + "gamecontrollerdb.txt";
                struct stat st;
                if (stat(mappings.c_str(), &st) == 0) {
                    SDL_GameControllerAddMappingsFromFile(mappings.c_str());
                    break;
                }
            }
        }
    }
    return std::shared_ptr<SdlSession>(new SdlSession());
}

SdlSession::~SdlSession() {
    ForgetDisplays();
    if (_sharedContext) SDL_GL_DeleteContext(_sharedContext);
    if (_sharedWindow) SDL_DestroyWindow(_sharedWindow);
    SDL_Quit();
}

bool SdlSession::EnsureSharedContext() {
    if (_sharedContext) return true;
    SDL_GL_ResetAttributes();
    _sharedWindow = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!_sharedWindow) return false;
    _sharedContext = SDL_GL_CreateContext(_sharedWindow);
    if (!_sharedContext) {
        SDL_DestroyWindow(_sharedWindow);
        _sharedWindow = nullptr;
        return false;
    }
    WatchDisplayOf(_sharedWindow);
    return true;
}

bool SdlSession::MakeSharedContextCurrent() {
    if (!EnsureSharedContext()) return false;
    return SDL_GL_MakeCurrent(_sharedWindow, _sharedContext) == 0;
}

std::unique_ptr<GLWindow> SdlSession::CreateGLWindow(const std::shared_ptr<SdlSession>& self,
                                                     const GLWindowRequest& request) {
    if (request.width <= 0 || request.height <= 0) return nullptr;
    if (!MakeSharedContextCurrent()) return nullptr;

    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, request.doubleBuffer ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 1);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 1);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 1);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, request.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, request.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, request.stencilBits);
    for (SDL_GLattr accum : {SDL_GL_ACCUM_RED_SIZE, SDL_GL_ACCUM_GREEN_SIZE, SDL_GL_ACCUM_BLUE_SIZE,
                             SDL_GL_ACCUM_ALPHA_SIZE})
        SDL_GL_SetAttribute(accum, request.accumBits);

    // Resizable: the field is shown letterboxed in whatever size the player gives it.
    Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
    int x = 32, y = 32, width = request.width, height = request.height;
    if (request.fullScreen) {
        // Cover the display at its own resolution; the field is shown letterboxed. The
        // window is also made borderless at the display's size, so it covers the display
        // even where no window manager carries out the full-screen request.
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(0, &bounds) == 0) {
            x = bounds.x;
            y = bounds.y;
            width = bounds.w;
            height = bounds.h;
        } else {
            x = y = SDL_WINDOWPOS_UNDEFINED_DISPLAY(0);
        }
    }
    SDL_Window* window = SDL_CreateWindow(request.title.c_str(), x, y, width, height, flags);
    if (!window) return nullptr;
    SDL_SetWindowMinimumSize(window, std::min(request.width, 320), std::min(request.height, 240));
    if (request.iconWidth > 0 && request.iconHeight > 0 &&
        request.iconRgba.size() == size_t(request.iconWidth) * request.iconHeight * 4) {
        // SDL only reads the pixels while setting the icon.
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint8_t*>(request.iconRgba.data()), request.iconWidth, request.iconHeight,
            32, request.iconWidth * 4, SDL_PIXELFORMAT_RGBA32);
        if (icon) {
            SDL_SetWindowIcon(window, icon);
            SDL_FreeSurface(icon);
        }
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    if (!context) {
        SDL_DestroyWindow(window);
        return nullptr;
    }
    auto result = std::make_unique<SdlGLWindow>(self, window, context, request.width,
                                                request.height, request.fullScreen);
    _windows.push_back(result.get());
    WatchDisplayOf(window);
    SDL_RaiseWindow(window);
    UpdateMouseWindow();
    ApplyMouseMode();
    return result;
}

void SdlSession::ForgetWindow(SdlGLWindow* window) {
    _windows.erase(std::remove(_windows.begin(), _windows.end(), window), _windows.end());
    UpdateMouseWindow();
    ApplyMouseMode();
}

SDL_Window* SdlSession::GameWindow() const {
    return _windows.empty() ? nullptr : _windows.back()->Window();
}

void SdlSession::UpdateMouseWindow() {
    if (_windows.empty()) {
        mouse.SetField(0, 0);
        mouse.SetWindowSize(0, 0);
        return;
    }
    SdlGLWindow* w = _windows.back();
    int width = 0, height = 0;
    SDL_GetWindowSize(w->Window(), &width, &height);
    mouse.SetWindowSize(width, height);
    mouse.SetField(w->FieldWidth(), w->FieldHeight());
}

void SdlSession::ApplyMouseMode() {
    SDL_Window* window = GameWindow();
    bool relative = window && !mouseVisible;
    if (relative != relativeMode) {
        // Where relative mode is refused, motion deltas of the plain pointer still feed the
        // position (the pointer then stops at the screen's edges).
        relativeMode = relative;
        SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE);
        if (!relative && window) {
            // Leave the visible pointer where the hidden one was.
            int wx, wy;
            mouse.WindowPoint(mouse.X(), mouse.Y(), wx, wy);
            SDL_WarpMouseInWindow(window, wx, wy);
            warpWindowX = wx;
            warpWindowY = wy;
            warpFieldX = mouse.X();
            warpFieldY = mouse.Y();
        }
    }
    SDL_ShowCursor(mouseVisible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlSession::MoveMouse(int x, int y) {
    UpdateMouseWindow();
    mouse.MoveTo(x, y);
    // Reported at the next pump, even where the system cannot move the pointer.
    pendingMove = true;
    SDL_Window* window = GameWindow();
    if (window && !relativeMode) {
        int wx, wy;
        mouse.WindowPoint(mouse.X(), mouse.Y(), wx, wy);
        SDL_WarpMouseInWindow(window, wx, wy);
        warpWindowX = wx;
        warpWindowY = wy;
        warpFieldX = mouse.X();
        warpFieldY = mouse.Y();
    }
}

SdlGLWindow::SdlGLWindow(std::shared_ptr<SdlSession> session, SDL_Window* window,
                         SDL_GLContext context, int fieldW, int fieldH, bool fullScreen)
    : _session(std::move(session)),
      _window(window),
      _context(context),
      _fieldW(fieldW),
      _fieldH(fieldH),
      _fullScreen(fullScreen) {}

SdlGLWindow::~SdlGLWindow() {
    if (_pixelsState == PixelsState::Usable) SDL_DelEventWatch(&SdlGLWindow::WatchExposure, this);
    _session->ForgetWindow(this);
    SDL_GL_DeleteContext(_context);
    SDL_DestroyWindow(_window);
}

bool SdlGLWindow::MakeCurrent() {
    return SDL_GL_MakeCurrent(_window, _context) == 0;
}

void SdlGLWindow::DrawableSize(int& width, int& height) {
    SDL_GL_GetDrawableSize(_window, &width, &height);
}

bool SdlGLWindow::SetSwapInterval(int interval) {
    return SDL_GL_SetSwapInterval(interval) == 0;
}

void SdlGLWindow::SwapBuffers() {
    SDL_GL_SwapWindow(_window);
    _shownSurface = nullptr;
}

int SdlGLWindow::WatchExposure(void* self, SDL_Event* event) {
    auto* w = static_cast<SdlGLWindow*>(self);
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_EXPOSED &&
        event->window.windowID == SDL_GetWindowID(w->_window))
        w->_exposed = true;
    return 1;
}

// The window surface of SDL's X11 video driver is an X image in shared memory (MIT-SHM, or
// plain XPutImage where the server is remote): showing part of it costs the program little.
// Elsewhere SDL would put a renderer of its own on the window, so only X11 is used.
bool SdlGLWindow::LockPixels(WindowPixels& pixels) {
    if (_pixelsState == PixelsState::Refused) return false;
    if (_pixelsState == PixelsState::Unknown) {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || std::strcmp(driver, "x11") != 0) {
            _pixelsState = PixelsState::Refused;
            return false;
        }
        // A plain X image, never a texture through a renderer of SDL's on this GL window.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_AddEventWatch(&SdlGLWindow::WatchExposure, this);
        _pixelsState = PixelsState::Usable;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(_window);
    const SDL_PixelFormat* f = surface ? surface->format : nullptr;
    if (!f || f->BytesPerPixel != 4 || f->Rmask != 0xFF0000 || f->Gmask != 0xFF00 ||
        f->Bmask != 0xFF || surface->pitch % 4 != 0 || SDL_MUSTLOCK(surface)) {
        // Another layout than the one the GL side writes: stay with the GL drawable.
        SDL_DelEventWatch(&SdlGLWindow::WatchExposure, this);
        _pixelsState = PixelsState::Refused;
        return false;
    }
    pixels.pixels = static_cast<uint32_t*>(surface->pixels);
    pixels.pitch = surface->pitch / 4;
    pixels.width = surface->w;
    pixels.height = surface->h;
    pixels.stale = surface != _shownSurface || surface->w != _shownWidth ||
                   surface->h != _shownHeight || _exposed.exchange(false);
    _shownSurface = surface;
    _shownWidth = surface->w;
    _shownHeight = surface->h;
    return true;
}

void SdlGLWindow::ShowPixels(const Letterbox* areas, int count) {
    SDL_Rect rects[8];
    int n = 0;
    for (int i = 0; i < count && n < 8; ++i)
        if (areas[i].width > 0 && areas[i].height > 0)
            rects[n++] = {areas[i].x, areas[i].y, areas[i].width, areas[i].height};
    if (n > 0) SDL_UpdateWindowSurfaceRects(_window, rects, n);
}

bool SdlGLWindow::SetFullScreen(bool fullScreen) {
    if (fullScreen == _fullScreen) return true;
    int display = SDL_GetWindowDisplayIndex(_window);
    if (display < 0) display = 0;
    if (fullScreen) {
        // As at creation: borderless at the display's size first, so the window covers the
        // display even where no window manager carries out the full-screen request.
        SDL_SetWindowBordered(_window, SDL_FALSE);
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(display, &bounds) == 0) {
            SDL_SetWindowPosition(_window, bounds.x, bounds.y);
            SDL_SetWindowSize(_window, bounds.w, bounds.h);
        }
        if (SDL_SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            SDL_SetWindowBordered(_window, SDL_TRUE);
            SDL_SetWindowSize(_window, _fieldW, _fieldH);
            return false;
        }
    } else {
        if (SDL_SetWindowFullscreen(_window, 0) != 0) return false;
        SDL_SetWindowBordered(_window, SDL_TRUE);
        SDL_SetWindowSize(_window, _fieldW, _fieldH);
        SDL_SetWindowPosition(_window, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    }
    _fullScreen = fullScreen;
    SDL_RaiseWindow(_window);
    // The pointer's mapping follows the new size at once, before the system reports it.
    _session->UpdateMouseWindow();
    return true;
}

}  // namespace zestrons::detail
