// SDL message boxes on a real X display: the keyboard picks the default button (Return) or
// cancels (Escape), and the answer comes back as the system layer's table gives it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "platform/Backend.h"
#include "platform/System.h"
#include "platform/sdl/SdlBackend.h"

namespace zestrons {
namespace {

constexpr const char* kTitle = "Zestrons message box test";

class MessageBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        if (std::system("command -v xdotool >/dev/null && command -v xwininfo >/dev/null") != 0) {
            GTEST_SKIP() << "xdotool and xwininfo are needed to press the buttons";
        }
        std::string error;
        auto backend = CreateSdlBackend(&error);
        ASSERT_TRUE(backend) << error;
        SetBackend(std::move(backend));
        SetAppTitle(kTitle);
    }
    void TearDown() override {
        SetAppTitle("");
        SetBackend(nullptr);
    }

    // Waits (up to 20 s) for the box titled with the application title, then focuses it and
    // presses `key`. The box's title is a UTF-8 property, which xwininfo lists.
    static std::thread Press(const std::string& key) {
        return std::thread([key] {
            const std::string command =
                std::string("for i in $(seq 200); do id=$(xwininfo -root -tree | awk '/\"") +
                kTitle +
                "\"/ {print $1; exit}'); [ -n \"$id\" ] && break; sleep 0.1; done; "
                "[ -n \"$id\" ] && xdotool windowfocus \"$id\" key " +
                key;
            EXPECT_EQ(std::system(command.c_str()), 0) << "no box titled " << kTitle;
        });
    }
};

TEST_F(MessageBoxTest, ReturnPicksTheDefaultButtonAndEscapeCancels) {
    const struct {
        const char* key;
        bool confirm;
        int proceed;
    } cases[] = {{"Return", true, 1}, {"Escape", false, -1}};
    for (const auto& c : cases) {
        std::thread presser = Press(c.key);
        EXPECT_EQ(Confirm("Start a new game?"), c.confirm) << c.key;
        presser.join();
        presser = Press(c.key);
        EXPECT_EQ(Proceed("Keep the best score?", true), c.proceed) << c.key;
        presser.join();
    }
    std::thread presser = Press("Return");
    Notify("The level is saved.");
    presser.join();
}

}  // namespace
}  // namespace zestrons
