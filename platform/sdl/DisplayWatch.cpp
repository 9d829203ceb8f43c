// Noticing that the window system's connection is gone (the X server ended, a remote
// display dropped, the Wayland compositor quit), so the game can end instead of running
// on with nothing to draw on.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <atomic>
#include <set>

#include "platform/sdl/SdlSession.h"

struct wl_display;

namespace zestrons::detail {
namespace {

std::atomic<bool> gLost{false};

// Xlib's handlers, taken from the library SDL has loaded.
using IOErrorHandler = int (*)(Display*);
using IOErrorExitHandler = void (*)(Display*, void*);
using SetIOErrorHandlerFn = IOErrorHandler (*)(IOErrorHandler);
using SetIOErrorExitHandlerFn = void (*)(Display*, IOErrorExitHandler, void*);
using WaylandGetErrorFn = int (*)(struct wl_display*);

// A lost connection is reported by the game in its own words: Xlib's message is not printed.
int QuietIOError(Display*) {
    gLost = true;
    return 0;
}

// Called by Xlib instead of exit(): the program carries on, every later request on the
// dead connection fails at once, and the back end reports the loss at its next pump.
void NoteIOErrorExit(Display*, void*) {
    gLost = true;
}

void* LoadedLibrary(const char* name) {
    return dlopen(name, RTLD_LAZY | RTLD_NOLOAD);
}

struct Watched {
    std::set<void*> x11;
    std::set<wl_display*> wayland;
    WaylandGetErrorFn waylandError = nullptr;
};

Watched& Displays() {
    static Watched w;
    return w;
}

}  // namespace

void WatchDisplayOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info)) return;
    Watched& w = Displays();
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11 && info.info.x11.display &&
        !w.x11.count(info.info.x11.display)) {
        void* lib = LoadedLibrary("libX11.so.6");
        if (!lib) return;
        auto setHandler = reinterpret_cast<SetIOErrorHandlerFn>(dlsym(lib, "XSetIOErrorHandler"));
        auto setExit =
            reinterpret_cast<SetIOErrorExitHandlerFn>(dlsym(lib, "XSetIOErrorExitHandler"));
        // Without the exit handler (libX11 before 1.7) Xlib ends the process itself.
        if (setHandler && setExit) {
            setHandler(QuietIOError);
            setExit(info.info.x11.display, NoteIOErrorExit, nullptr);
            w.x11.insert(info.info.x11.display);
        }
        dlclose(lib);
    }
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    if (info.subsystem == SDL_SYSWM_WAYLAND && info.info.wl.display) {
        if (!w.waylandError) {
            if (void* lib = LoadedLibrary("libwayland-client.so.0")) {
                w.waylandError =
                    reinterpret_cast<WaylandGetErrorFn>(dlsym(lib, "wl_display_get_error"));
                // The library stays loaded while SDL uses it; the handle count is not kept.
                dlclose(lib);
            }
        }
        w.wayland.insert(info.info.wl.display);
    }
#endif
}

void ForgetDisplays() {
    Watched& w = Displays();
    w.x11.clear();
    w.wayland.clear();
    w.waylandError = nullptr;
}

bool DisplayConnectionLost() {
    if (gLost) return true;
    Watched& w = Displays();
    if (w.waylandError) {
        for (wl_display* d : w.wayland) {
            if (w.waylandError(d) != 0) {
                gLost = true;
                break;
            }
        }
    }
    return gLost;
}

}  // namespace zestrons::detail
