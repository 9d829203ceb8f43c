/*
 * Wraps SDL's message box and URL opener for the back end. The buttons of a box come from its
 * MessageBoxKind, and the id SDL reports for the pressed button is narrowed to 1, 0 or -1.
 */
#include "platform/sdl/SdlDialogs.h"

#include <vector>

namespace zestrons::detail {

int ShowSdlMessageBox(SDL_Window* parent, MessageBoxKind kind, const std::string& title,
                      const std::string& text, bool serious) {
    const Uint32 enter = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    const Uint32 escape = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    std::vector<SDL_MessageBoxButtonData> buttons;
    switch (kind) {
        case MessageBoxKind::Notify:
            // Notify's single OK answers both Enter and Escape, so it only ever gives 1, or -1
            // when the box fails.
            buttons = {{enter | escape, 1, "OK"}};
            break;
        case MessageBoxKind::Confirm:
            buttons = {{enter, 1, "OK"}, {escape, -1, "Cancel"}};
            break;
        case MessageBoxKind::Proceed:
            // No carries neither key flag, so Enter gives Yes and Escape gives Cancel.
            buttons = {{enter, 1, "Yes"}, {0, 0, "No"}, {escape, -1, "Cancel"}};
            break;
    }
    SDL_MessageBoxData box{};
    box.flags = (serious ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION) |
                SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = parent;
    box.title = title.c_str();
    box.message = text.c_str();
    box.numbuttons = static_cast<int>(buttons.size());
    box.buttons = buttons.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) return -1;
    // Any id other than 1 or 0 folds into -1, so Cancel, closing and failing read alike.
    return pressed == 1 || pressed == 0 ? pressed : -1;
}

bool OpenSdlUrl(const std::string& url) {
    return SDL_OpenURL(url.c_str()) == 0;
}

}  // namespace zestrons::detail
