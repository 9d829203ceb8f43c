/*
 * Reads joystick port 0 through SDL. It prefers the game-controller layer, with its named buttons
 * and axes, and falls back to a raw joystick with numbered buttons, axes and one hat. Read opens
 * the device on demand and closes it once SDL reports it detached. A later Read then reopens
 * whatever is at index 0, so replugging needs no other handling. Either state becomes a
 * JoystickReading through ReadingFromGamepad or ReadingFromPlainJoystick.
 */
#include "platform/sdl/Gamepad.h"
#include "platform/sdl/SdlSession.h"

namespace zestrons::detail {

SdlJoystick::~SdlJoystick() {
    Close();
}

void SdlJoystick::Close() {
    if (_pad) {
        SDL_GameControllerClose(_pad);  // also closes its joystick
    } else if (_joystick) {
        SDL_JoystickClose(_joystick);
    }
    _pad = nullptr;
    _joystick = nullptr;
    // The rest values belonged to the closed device; Open rebuilds them, and only for a plain
    // joystick.
    _rest.clear();
}

bool SdlJoystick::Open() {
    // Start leaves this subsystem down when it cannot start it, and then there is nothing to open.
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return false;
    SDL_JoystickUpdate();  // also notices devices plugged in since the last look
    if (SDL_NumJoysticks() <= 0) return false;
    if (SDL_IsGameController(0)) {
        _pad = SDL_GameControllerOpen(0);
        if (_pad) _joystick = SDL_GameControllerGetJoystick(_pad);
    }
    // Reached when device 0 is no gamepad, or opening it as one gave no joystick.
    if (!_joystick) {
        _pad = nullptr;
        _joystick = SDL_JoystickOpen(0);
        if (!_joystick) return false;
        int axes = SDL_JoystickNumAxes(_joystick);
        for (int a = 0; a < axes; ++a) {
            Sint16 rest = 0;
            // Each axis's state at open is kept as its rest, 0 where SDL does not know it;
            // readings carry these as axisRest.
            if (!SDL_JoystickGetAxisInitialState(_joystick, a, &rest)) rest = 0;
            _rest.push_back(rest);
        }
    }
    return true;
}

bool SdlJoystick::Read(JoystickReading& out) {
    // A detached device is dropped first, so the branch below reopens whatever is now at index 0.
    if (_joystick && !SDL_JoystickGetAttached(_joystick)) Close();
    if (!_joystick) {
        // Open has already updated SDL's joystick state, so only a kept device needs the update
        // below.
        if (!Open()) return false;
    } else {
        SDL_JoystickUpdate();
    }

    if (_pad) {
        GamepadState s;
        const char* name = SDL_GameControllerName(_pad);
        s.name = name ? name : "";
        auto button = [&](SDL_GameControllerButton b) {
            return SDL_GameControllerGetButton(_pad, b) != 0;
        };
        auto axis = [&](SDL_GameControllerAxis a) { return SDL_GameControllerGetAxis(_pad, a); };
        s.a = button(SDL_CONTROLLER_BUTTON_A);
        s.b = button(SDL_CONTROLLER_BUTTON_B);
        s.x = button(SDL_CONTROLLER_BUTTON_X);
        s.y = button(SDL_CONTROLLER_BUTTON_Y);
        s.back = button(SDL_CONTROLLER_BUTTON_BACK);
        s.guide = button(SDL_CONTROLLER_BUTTON_GUIDE);
        s.start = button(SDL_CONTROLLER_BUTTON_START);
        s.leftStick = button(SDL_CONTROLLER_BUTTON_LEFTSTICK);
        s.rightStick = button(SDL_CONTROLLER_BUTTON_RIGHTSTICK);
        s.leftShoulder = button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
        s.rightShoulder = button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
        s.dpadUp = button(SDL_CONTROLLER_BUTTON_DPAD_UP);
        s.dpadDown = button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        s.dpadLeft = button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        s.dpadRight = button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        s.leftX = axis(SDL_CONTROLLER_AXIS_LEFTX);
        s.leftY = axis(SDL_CONTROLLER_AXIS_LEFTY);
        s.rightX = axis(SDL_CONTROLLER_AXIS_RIGHTX);
        s.rightY = axis(SDL_CONTROLLER_AXIS_RIGHTY);
        s.leftTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        s.rightTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
        out = ReadingFromGamepad(s);
        return true;
    }

    PlainJoystickState s;
    const char* name = SDL_JoystickName(_joystick);
    s.name = name ? name : "";
    int buttons = SDL_JoystickNumButtons(_joystick);
    for (int b = 0; b < buttons; ++b) s.buttons.push_back(SDL_JoystickGetButton(_joystick, b));
    int axes = SDL_JoystickNumAxes(_joystick);
    for (int a = 0; a < axes; ++a) s.axes.push_back(SDL_JoystickGetAxis(_joystick, a));
    s.axisRest = _rest;
    // Only the first hat is read; hasHat stays false on a joystick without one.
    if (SDL_JoystickNumHats(_joystick) > 0) {
        s.hasHat = true;
        s.hat = SDL_JoystickGetHat(_joystick, 0);
    }
    out = ReadingFromPlainJoystick(s);
    return true;
}

}  // namespace zestrons::detail
