#pragma once

#include <string>
#include <vector>

#include "platform/Backend.h"

namespace zestrons {

// A standard gamepad's controls as SDL's game-controller mapping names them.
struct GamepadState {
    std::string name;
    bool a = false, b = false, x = false, y = false;
    bool back = false, guide = false, start = false;
    bool leftStick = false, rightStick = false;
    bool leftShoulder = false, rightShoulder = false;
    bool dpadUp = false, dpadDown = false, dpadLeft = false, dpadRight = false;
    int leftX = 0, leftY = 0, rightX = 0, rightY = 0;  // -32768..32767, y down
    int leftTrigger = 0, rightTrigger = 0;             // 0..32767
};

// A joystick without a gamepad mapping, as the device reports it.
struct PlainJoystickState {
    std::string name;
    std::vector<bool> buttons;
    std::vector<int> axes;      // -32768..32767
    std::vector<int> axisRest;  // each axis's value at rest (triggers rest at one end)
    bool hasHat = false;
    int hat = 0;  // bits: 1 up, 2 right, 4 down, 8 left
};

// Gamepad buttons as the game numbers them: A fires and starts, B and the left trigger or
// shoulder use the power-up, Start pauses, the right trigger or shoulder thrusts.
constexpr int PAD_A = 0, PAD_B = 1, PAD_START = 2, PAD_X = 3, PAD_Y = 4, PAD_BACK = 5,
              PAD_LEFT_TRIGGER = 6, PAD_RIGHT_TRIGGER = 7, PAD_LEFT_STICK = 8, PAD_RIGHT_STICK = 9,
              PAD_GUIDE = 10, PAD_BUTTON_COUNT = 11;

// Beyond these the sticks read as pushed and the triggers as pressed.
constexpr int STICK_DEAD_ZONE = 16384;
constexpr int TRIGGER_THRESHOLD = 8192;

// Axes come out as raw 0, 1 or 2 over the range 0..2, so the input layer's
// (raw - min) * 2 / max - 1 gives exactly -1, 0 or +1: the game compares with -1 and +1.
// The D-pad drives the x and y axes and the hat as well as the left stick.
JoystickReading ReadingFromGamepad(const GamepadState& state);
JoystickReading ReadingFromPlainJoystick(const PlainJoystickState& state);

}  // namespace zestrons
