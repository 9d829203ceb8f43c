// The SDL back end without a display, pad or sound card (SDL's dummy video and its virtual
// pads): a gamepad's D-pad, stick and A reach the input the menu reads, and the clock counts
// from the system's start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/Backend.h"
#include "platform/Joystick.h"
#include "platform/Time.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/VirtualGamepad.h"
#include "tests/support/TempDir.h"

namespace zestrons {
namespace {

using Button = VirtualGamepad::Button;

class VirtualPad : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        auto backend = CreateSdlBackend(&error);
        ASSERT_NE(backend, nullptr) << error;
        SetBackend(std::move(backend));
        pad = VirtualGamepad::Attach(&error);
        ASSERT_NE(pad, nullptr) << error;
    }
    void TearDown() override {
        pad.reset();
        SetBackend(nullptr);
    }

    testing::ScopedEnv video{"SDL_VIDEODRIVER", "dummy"};
    std::unique_ptr<VirtualGamepad> pad;
};

TEST_F(VirtualPad, DPadStickAndAReachTheMenusInputs) {
    ASSERT_TRUE(pad->IsGamepad());
    EXPECT_EQ(JoyY(0), 0.0f);
    struct Case {
        bool dpad;  // else the stick
        Button button;
        int stick;
        float y;
    } cases[] = {{true, Button::DPadDown, 0, 1.0f},
                 {true, Button::DPadUp, 0, -1.0f},
                 {false, Button::A, 32767, 1.0f},
                 {false, Button::A, -32768, -1.0f},
                 {false, Button::A, 8000, 0.0f}};  // inside the dead zone
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dpad << " " << c.stick);
        if (c.dpad) {
            pad->SetButton(c.button, true);
        } else {
            pad->SetLeftStick(0, c.stick);
        }
        EXPECT_EQ(JoyY(0), c.y);
        if (c.dpad) {
            pad->SetButton(c.button, false);
        } else {
            pad->SetLeftStick(0, 0);
        }
        EXPECT_EQ(JoyY(0), 0.0f);
    }
    // A is button 0, the one the menu acts on; one press is one hit.
    JoyHit(0, 0);
    pad->SetButton(Button::A, true);
    EXPECT_EQ(JoyDown(0, 0), 1);
    pad->SetButton(Button::A, false);
    EXPECT_EQ(JoyDown(0, 0), 0);
    EXPECT_EQ(JoyHit(0, 0), 1);
    EXPECT_EQ(JoyHit(0, 0), 0);
    // Start is button 2, not A.
    pad->SetButton(Button::Start, true);
    EXPECT_EQ(JoyDown(2, 0), 1);
    EXPECT_EQ(JoyDown(0, 0), 0);
    pad->SetButton(Button::Start, false);
}

// This process's start in milliseconds since the system's (from /proc/self/stat).
uint64_t ProcessStartMs() {
    std::ifstream in("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22; i++) fields >> field;  // field 22: starttime in clock ticks
    return std::stoull(field) * 1000u / static_cast<uint64_t>(sysconf(_SC_CLK_TCK));
}

TEST_F(VirtualPad, TheClockCountsFromTheSystemsStart) {
    uint32_t before = SystemMillisecs();
    uint32_t clock = GetBackend().Millisecs();
    uint32_t after = SystemMillisecs();
    EXPECT_LE(clock - before, after - before);
    // Counted from the system's start, not SDL's: at least this process's start time since
    // boot (modulo the 32-bit wrap).
    auto start = static_cast<uint32_t>(ProcessStartMs());
    EXPECT_LT(clock - start, 3600u * 1000u) << clock << " " << start;
}

}  // namespace
}  // namespace zestrons
