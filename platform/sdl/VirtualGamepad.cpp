/*
 * Creates an SDL virtual joystick that reports itself as a game controller, so the rest of SDL
 * sees input from it as it would from a plugged-in pad. Attach needs the joystick subsystem to be
 * initialised already, attaches the device, then opens it. The object keeps both the device index
 * and the open handle, and the destructor releases them in reverse order. SetButton and
 * SetLeftStick write state straight into the open handle, using SDL's own controller button and
 * axis numbers as the virtual control indices.
 */
#include "platform/sdl/VirtualGamepad.h"

#include <SDL.h>

namespace zestrons {

std::unique_ptr<VirtualGamepad> VirtualGamepad::Attach(std::string* error) {
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + SDL_GetError();
        return std::unique_ptr<VirtualGamepad>();
    };
    // Attach does not initialise the subsystem itself, so it refuses here instead of attaching a
    // device nobody can open.
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return fail("no joystick service");
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // Every control present: SDL's mapping then numbers them in its own order.
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.name = "Zestrons Virtual Pad";
    int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return fail("cannot attach a virtual pad");
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    if (!joystick) {
        // Removes the device attached just above, so a failed open leaves no virtual joystick
        // behind.
        SDL_JoystickDetachVirtual(index);
        return fail("cannot open the virtual pad");
    }
    return std::unique_ptr<VirtualGamepad>(new VirtualGamepad(index, joystick));
}

VirtualGamepad::~VirtualGamepad() {
    // The handle is closed first, while the device it refers to still exists, and only then is the
    // device removed.
    SDL_JoystickClose(static_cast<SDL_Joystick*>(_joystick));
    SDL_JoystickDetachVirtual(_index);
}

bool VirtualGamepad::IsGamepad() const {
    return SDL_IsGameController(_index) == SDL_TRUE;
}

void VirtualGamepad::SetButton(Button button, bool down) {
    // Starts at A so that b holds a valid button even for an enum value outside the listed cases.
    SDL_GameControllerButton b = SDL_CONTROLLER_BUTTON_A;
    switch (button) {
        case Button::A:
            b = SDL_CONTROLLER_BUTTON_A;
            break;
        case Button::B:
            b = SDL_CONTROLLER_BUTTON_B;
            break;
        case Button::Start:
            b = SDL_CONTROLLER_BUTTON_START;
            break;
        case Button::DPadUp:
            b = SDL_CONTROLLER_BUTTON_DPAD_UP;
            break;
        case Button::DPadDown:
            b = SDL_CONTROLLER_BUTTON_DPAD_DOWN;
            break;
        case Button::DPadLeft:
            b = SDL_CONTROLLER_BUTTON_DPAD_LEFT;
            break;
        case Button::DPadRight:
            b = SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
            break;
    }
    // Because every button bit is set in the mask, the virtual button numbers match SDL's
    // controller button numbers, so the enum value b can be used directly as the index.
    SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(_joystick), b, down ? 1 : 0);
}

void VirtualGamepad::SetLeftStick(int x, int y) {
    auto* joystick = static_cast<SDL_Joystick*>(_joystick);
    // The cast to Sint16 does not clamp, so callers must pass values within -32768..32767.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x));
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(y));
}

}  // namespace zestrons
