// Noticing that the window system's connection is gone (the X server ended, a remote
// display dropped, the Wayland compositor quit), so the game can end instead of running
// on with nothing to draw on.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <atomic>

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

// The connections watched. Plain arrays: the back end may stop watching while the
// program's statics are being destroyed, so nothing here may have a destructor.
constexpr int kMaxDisplays = 8;
struct Watched {
    Display* x11[kMaxDisplays];
    int x11Count;
    wl_display* wayland[kMaxDisplays];
    int waylandCount;
    WaylandGetErrorFn waylandError;
};
constinit Watched gWatched{};

template <class T>
bool Contains(T* const* list, int count, const T* item) {
    for (int i = 0; i < count; i++)
        if (list[i] == item) return true;
    return false;
}

}  // namespace

void WatchDisplayOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info)) return;
    Watched& w = gWatched;
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* x11 = info.subsystem == SDL_SYSWM_X11 ? info.info.x11.display : nullptr;
    if (x11 && !Contains(w.x11, w.x11Count, x11) && w.x11Count < kMaxDisplays) {
        void* lib = LoadedLibrary("libX11.so.6");
        if (!lib) return;
        auto setHandler = reinterpret_cast<SetIOErrorHandlerFn>(dlsym(lib, "XSetIOErrorHandler"));
        auto setExit =
            reinterpret_cast<SetIOErrorExitHandlerFn>(dlsym(lib, "XSetIOErrorExitHandler"));
        // Without the exit handler (libX11 before 1.7) Xlib ends the process itself.
        if (setHandler && setExit) {
            setHandler(QuietIOError);
            setExit(x11, NoteIOErrorExit, nullptr);
            w.x11[w.x11Count++] = x11;
        }
        dlclose(lib);
    }
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    wl_display* wayland = info.subsystem == SDL_SYSWM_WAYLAND ? info.info.wl.display : nullptr;
    if (wayland && !Contains(w.wayland, w.waylandCount, wayland) && w.waylandCount < kMaxDisplays) {
        if (!w.waylandError) {
            if (void* lib = LoadedLibrary("libwayland-client.so.0")) {
                w.waylandError =
                    reinterpret_cast<WaylandGetErrorFn>(dlsym(lib, "wl_display_get_error"));
                // SDL keeps the library loaded until its video layer goes (ForgetDisplays).
                dlclose(lib);
            }
        }
        w.wayland[w.waylandCount++] = wayland;
    }
#endif
}

void ForgetDisplays() {
    gWatched = Watched{};
}

bool DisplayConnectionLost() {
    if (gLost) return true;
    const Watched& w = gWatched;
    if (w.waylandError) {
        for (int i = 0; i < w.waylandCount; i++) {
            if (w.waylandError(w.wayland[i]) != 0) {
                gLost = true;
                break;
            }
        }
    }
    return gLost;
}

}  // namespace zestrons::detail
