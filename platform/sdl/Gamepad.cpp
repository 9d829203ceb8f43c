/*
 * Turns the state of a mapped gamepad, or of an unmapped joystick, into the JoystickReading the
 * game reads. Buttons become a bit mask, and each axis becomes a three-way direction stored as raw
 * 0, 1 or 2. The D-pad, or the hat bits, become a hat angle. Gamepad triggers count as presses of
 * their shoulder buttons once past the threshold.
 */
#include "platform/sdl/Gamepad.h"

#include <algorithm>
#include <cstdlib>

namespace zestrons {
namespace {

constexpr int kHatCentred = 0xFFFF;

// Raw value over 0..2 for a position of -1, 0 or +1.
void SetAxis(JoystickReading& r, int axis, int direction) {
    r.axisMask |= 1u << axis;
    // Example: a push to the left (-1) is stored as raw 0, and one to the right (+1) as raw 2.
    r.axisRaw[axis] = direction + 1;
    r.axisMin[axis] = 0;
    r.axisMax[axis] = 2;
}

int StickDirection(int value) {
    // The dead zone bound itself counts as pushed: -16384 gives -1 and 16384 gives +1.
    if (value <= -STICK_DEAD_ZONE) return -1;
    if (value >= STICK_DEAD_ZONE) return 1;
    return 0;
}

// Hundredths of a degree clockwise from up, or centred.
int HatFromDirections(bool up, bool right, bool down, bool left) {
    int dx = (right ? 1 : 0) - (left ? 1 : 0);
    int dy = (down ? 1 : 0) - (up ? 1 : 0);
    static constexpr int kAngles[3][3] = {
        {31500, 0, 4500},       // up-left, up, up-right
        {27000, -1, 9000},      // left, centre, right
        {22500, 18000, 13500},  // down-left, down, down-right
    };
    // Opposite directions held together cancel on that axis. Example: up and right give dy -1 and
    // dx 1, so row 0, column 2, which is 4500; the centre cell's -1 becomes the centred value.
    int angle = kAngles[dy + 1][dx + 1];
    return angle < 0 ? kHatCentred : angle;
}

}  // namespace

JoystickReading ReadingFromGamepad(const GamepadState& s) {
    JoystickReading r;
    r.name = s.name;
    bool pressed[PAD_BUTTON_COUNT] = {};
    pressed[PAD_A] = s.a;
    pressed[PAD_B] = s.b;
    pressed[PAD_START] = s.start;
    pressed[PAD_X] = s.x;
    pressed[PAD_Y] = s.y;
    pressed[PAD_BACK] = s.back;
    pressed[PAD_LEFT_TRIGGER] = s.leftShoulder || s.leftTrigger >= TRIGGER_THRESHOLD;
    pressed[PAD_RIGHT_TRIGGER] = s.rightShoulder || s.rightTrigger >= TRIGGER_THRESHOLD;
    pressed[PAD_LEFT_STICK] = s.leftStick;
    pressed[PAD_RIGHT_STICK] = s.rightStick;
    pressed[PAD_GUIDE] = s.guide;
    for (int b = 0; b < PAD_BUTTON_COUNT; ++b)
        if (pressed[b]) r.buttons |= 1u << b;
    r.buttonCount = PAD_BUTTON_COUNT;

    int dx = (s.dpadRight ? 1 : 0) - (s.dpadLeft ? 1 : 0);
    int dy = (s.dpadDown ? 1 : 0) - (s.dpadUp ? 1 : 0);
    // The D-pad overrides the left stick on each axis separately; the stick decides an axis only
    // while the D-pad is neutral on it.
    SetAxis(r, 0, dx != 0 ? dx : StickDirection(s.leftX));
    SetAxis(r, 1, dy != 0 ? dy : StickDirection(s.leftY));
    SetAxis(r, 2, StickDirection(s.rightX));
    SetAxis(r, 3, StickDirection(s.rightY));
    r.hasHat = true;
    r.hatRaw = HatFromDirections(s.dpadUp, s.dpadRight, s.dpadDown, s.dpadLeft);
    return r;
}

JoystickReading ReadingFromPlainJoystick(const PlainJoystickState& s) {
    JoystickReading r;
    r.name = s.name;
    // At most 32 buttons are read, one bit each; any beyond are ignored.
    r.buttonCount = static_cast<int>(std::min<size_t>(s.buttons.size(), 32));
    for (int b = 0; b < r.buttonCount; ++b)
        if (s.buttons[b]) r.buttons |= 1u << b;
    // At most six axes are read, and an axis with no recorded rest value is taken to rest at 0.
    int axes = static_cast<int>(std::min<size_t>(s.axes.size(), 6));
    for (int a = 0; a < axes; ++a) {
        int rest = a < static_cast<int>(s.axisRest.size()) ? s.axisRest[a] : 0;
        int value = s.axes[a];
        int direction;
        if (std::abs(rest) >= STICK_DEAD_ZONE) {
            // A trigger resting at one end: pressed once it has travelled half its range.
            direction = std::abs(value - rest) >= 32768 ? 1 : 0;
        } else {
            // A centred axis is measured from its rest value, so one that sits slightly off 0 at
            // rest still reads 0.
            direction = StickDirection(value - rest);
        }
        SetAxis(r, a, direction);
    }
    r.hasHat = s.hasHat;
    if (s.hasHat) r.hatRaw = HatFromDirections(s.hat & 1, s.hat & 2, s.hat & 4, s.hat & 8);
    return r;
}

}  // namespace zestrons
