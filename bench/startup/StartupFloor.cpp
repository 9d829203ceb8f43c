// The floor of start-up: what any program of ours must do before it can show a frame. It
// starts the SDL back end and opens the hidden shared GL context and the full-screen display
// context exactly as the game's display driver asks for them, then clears the window to a
// colour and presents it once. Nothing of the game is loaded.
#include <GL/gl.h>

#include <cstdio>
#include <string>

#include "platform/Backend.h"
#include "platform/sdl/SdlBackend.h"

using namespace zestrons;

int main() {
    std::string error;
    auto backend = CreateSdlBackend(&error);
    if (!backend) {
        std::fprintf(stderr, "startup_floor: %s\n", error.c_str());
        return 1;
    }
    SetBackend(std::move(backend));
    Backend& b = GetBackend();
    if (!b.MakeSharedContextCurrent()) {
        std::fprintf(stderr, "startup_floor: no shared GL context\n");
        return 1;
    }
    GLWindowRequest request;
    request.title = "Zestrons";
    request.width = 1024;
    request.height = 768;
    request.fullScreen = true;
    request.hertz = 60;
    request.doubleBuffer = true;
    std::unique_ptr<GLWindow> window = b.CreateGLWindow(request);
    if (!window || !window->MakeCurrent()) {
        std::fprintf(stderr, "startup_floor: cannot open the display\n");
        return 1;
    }
    int w = 0, h = 0;
    window->DrawableSize(w, h);
    glViewport(0, 0, w, h);
    glClearColor(0.25f, 0.2f, 0.4f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    window->SwapBuffers();
    window.reset();
    SetBackend(nullptr);
    return 0;
}
