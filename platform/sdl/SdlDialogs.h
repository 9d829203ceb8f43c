#pragma once

#include <SDL.h>

#include <string>

#include "platform/Backend.h"

namespace zestrons::detail {

// A modal SDL message box over `parent` (null for none) with the buttons of `kind`: 1 for OK
// or Yes, 0 for No, -1 for Cancel, for closing the box and when it cannot be shown.
int ShowSdlMessageBox(SDL_Window* parent, MessageBoxKind kind, const std::string& title,
                      const std::string& text, bool serious);

// Hands the URL to the desktop's opener; false when SDL cannot.
bool OpenSdlUrl(const std::string& url);

}  // namespace zestrons::detail
