#pragma once

#include <memory>
#include <string>

#include "platform/Backend.h"

namespace zestrons {

// The back end over SDL2: windows and GL contexts, the message pump, pointer, clock, timer,
// joystick and audio output. Null, with a one-line reason in *error, when no display exists.
std::unique_ptr<Backend> CreateSdlBackend(std::string* error);

}  // namespace zestrons
