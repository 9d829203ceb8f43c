#pragma once

#include <memory>
#include <string>

#include "platform/Backend.h"

namespace zestrons {

// The back end over SDL2: windows and GL contexts, the message pump, pointer, clock, timer,
// joystick and audio output. Null, with a one-line reason in *error, when no display exists.
// `windowClass` is the window class (X11) and application id (Wayland) the desktop matches
// the program's windows with; empty leaves SDL's own.
// Alt+Enter is reported as F11, the full-screen key, and never as Enter.
std::unique_ptr<Backend> CreateSdlBackend(std::string* error, const std::string& windowClass = {});

}  // namespace zestrons
