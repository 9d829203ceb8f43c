/*
 * Checks how SDL gamepad and plain-joystick states become JoystickReadings through
 * ReadingFromGamepad and ReadingFromPlainJoystick. Each test installs a fresh HeadlessBackend, and
 * Show hands a reading to joystick 0. The game's JoyX, JoyDown, JoyHit and JoyHat calls then read
 * it through the real joystick layer. TearDown clears the back end, after which the raw pointer
 * kept in the fixture must not be used.
 */
#include "platform/sdl/Gamepad.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/Backend.h"
#include "platform/Joystick.h"
#include "platform/headless/HeadlessBackend.h"

namespace zestrons {
namespace {

// Readings go through the headless back end into the real joystick layer, so the test sees
// what the game's JoyX / JoyDown see.
class GamepadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto backend = std::make_unique<HeadlessBackend>();
        // The raw pointer is taken before ownership moves to SetBackend, and it stays valid until
        // SetBackend(nullptr) in TearDown.
        _backend = backend.get();
        SetBackend(std::move(backend));
    }
    void TearDown() override { SetBackend(nullptr); }

    void Show(const JoystickReading& r) { _backend->SetJoystick(0, r); }

    HeadlessBackend* _backend = nullptr;
};

TEST_F(GamepadTest, SticksAndDpadGiveExactlyMinusOneZeroOrOne) {
    struct Case {
        int leftX, leftY;
        bool left, right, up, down;
        float x, y;
    };
    // Stick values past the dead zone read as a full -1 or 1 (±20000), while values inside it read
    // as 0 (±10000). When both are active, the D-pad overrides the stick, so a stick at 32767 with
    // the D-pad left reads -1.
    const Case cases[] = {
        {0, 0, false, false, false, false, 0.0f, 0.0f},        // at rest
        {-32768, 0, false, false, false, false, -1.0f, 0.0f},  // full left
        {32767, -32768, false, false, false, false, 1.0f, -1.0f},
        {-20000, 20000, false, false, false, false, -1.0f, 1.0f},  // beyond the dead zone
        {10000, -10000, false, false, false, false, 0.0f, 0.0f},   // inside it
        {0, 0, true, false, true, false, -1.0f, -1.0f},            // D-pad
        {32767, 0, true, false, false, true, -1.0f, 1.0f},         // the D-pad wins over the stick
    };
    for (const Case& c : cases) {
        GamepadState s;
        s.leftX = c.leftX;
        s.leftY = c.leftY;
        s.dpadLeft = c.left;
        s.dpadRight = c.right;
        s.dpadUp = c.up;
        s.dpadDown = c.down;
        Show(ReadingFromGamepad(s));
        EXPECT_EQ(JoyX(0), c.x) << c.leftX << "," << c.leftY;
        EXPECT_EQ(JoyY(0), c.y) << c.leftX << "," << c.leftY;
    }
}

TEST_F(GamepadTest, ButtonsAndTriggersLandOnTheGamesNumbers) {
    struct Case {
        void (*press)(GamepadState&);
        int button;
    };
    const Case cases[] = {
        {[](GamepadState& s) { s.a = true; }, 0},
        {[](GamepadState& s) { s.b = true; }, 1},
        {[](GamepadState& s) { s.start = true; }, 2},
        {[](GamepadState& s) { s.leftTrigger = 30000; }, 6},
        {[](GamepadState& s) { s.leftShoulder = true; }, 6},
        {[](GamepadState& s) { s.rightTrigger = 32767; }, 7},
        {[](GamepadState& s) { s.rightShoulder = true; }, 7},
    };
    for (const Case& c : cases) {
        // Showing the rest state and reading JoyHit clears any earlier hit, so the next JoyHit
        // counts only this press. Triggers and shoulders share buttons 6 and 7.
        Show(ReadingFromGamepad(GamepadState{}));
        JoyHit(c.button, 0);
        GamepadState s;
        c.press(s);
        Show(ReadingFromGamepad(s));
        EXPECT_EQ(JoyDown(c.button, 0), 1) << "button " << c.button;
        EXPECT_EQ(JoyHit(c.button, 0), 1) << "button " << c.button;
        for (int other : {0, 1, 2, 6, 7}) {
            if (other != c.button) {
                EXPECT_EQ(JoyDown(other, 0), 0) << c.button << "/" << other;
            }
        }
    }
}

TEST_F(GamepadTest, TriggersAndAxesAtRestReadAsReleased) {
    GamepadState s;
    // A trigger just below TRIGGER_THRESHOLD, and one at 100, count as released, and a hat of -1
    // means no direction.
    s.leftTrigger = TRIGGER_THRESHOLD - 1;
    s.rightTrigger = 100;
    Show(ReadingFromGamepad(s));
    for (int b = 0; b < PAD_BUTTON_COUNT; ++b) EXPECT_EQ(JoyDown(b, 0), 0) << b;
    EXPECT_EQ(JoyHat(0), -1.0f);
}

TEST_F(GamepadTest, DpadIsAlsoTheHat) {
    GamepadState s;
    s.dpadRight = true;
    Show(ReadingFromGamepad(s));
    // The hat reads as a fraction of a turn clockwise from up: right is 0.25 and up-left is 0.875.
    EXPECT_FLOAT_EQ(JoyHat(0), 0.25f);
    s.dpadUp = true;
    s.dpadRight = false;
    s.dpadLeft = true;
    Show(ReadingFromGamepad(s));
    EXPECT_FLOAT_EQ(JoyHat(0), 0.875f);
}

TEST_F(GamepadTest, PlainJoystickTriggersRestAsReleased) {
    PlainJoystickState s;
    s.buttons = {false, true, false};
    s.axes = {-32768, 0, -32768};
    // Each axis is measured from its rest value, so axis 2 at -32768 reads 0 and pulled to 32767
    // reads 1, while axis 0 (rest 0) at -32768 reads -1. Three buttons give button caps of 7, one
    // bit per button.
    s.axisRest = {0, 0, -32768};  // axis 2 is a trigger resting at one end
    Show(ReadingFromPlainJoystick(s));
    EXPECT_EQ(JoyX(0), -1.0f);
    EXPECT_EQ(JoyY(0), 0.0f);
    EXPECT_EQ(JoyZ(0), 0.0f);
    EXPECT_EQ(JoyDown(1, 0), 1);
    EXPECT_EQ(JoyButtonCaps(0), 7);

    s.axes[2] = 32767;  // trigger pulled
    Show(ReadingFromPlainJoystick(s));
    EXPECT_EQ(JoyZ(0), 1.0f);
}

}  // namespace
}  // namespace zestrons
