// Starting the SDL back end where no display can be reached: one clear reason, no crash.
#include "platform/sdl/SdlBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>

namespace zestrons {
namespace {

// Records each variable's original state the first time Set touches it; the destructor restores
// the original value, or unsets the variable if it was unset.
class Environment {
  public:
    void Set(const char* name, const char* value) {
        Save(name);
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~Environment() {
        for (auto& [name, value] : _saved) {
            if (value.first) {
                setenv(name.c_str(), value.second.c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

  private:
    void Save(const char* name) {
        // Only the first save is kept, so setting a variable twice still restores its value from
        // before the test.
        if (_saved.count(name)) return;
        const char* v = std::getenv(name);
        // The flag tells an unset variable apart from one set to the empty string.
        _saved[name] = {v != nullptr, v ? v : ""};
    }
    std::map<std::string, std::pair<bool, std::string>> _saved;
};

// The reason must be non-empty and fit on one line.
void ExpectOneLineReason(const std::string& error) {
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

// With no X or Wayland display named, no driver forced and XDG_RUNTIME_DIR pointing at a missing
// path, creating the back end must fail with a reason.
TEST(SdlBackend, NoDisplayServerGivesNullAndOneReason) {
    Environment env;
    env.Set("DISPLAY", nullptr);
    env.Set("WAYLAND_DISPLAY", nullptr);
    env.Set("SDL_VIDEODRIVER", nullptr);
    env.Set("XDG_RUNTIME_DIR", "/nonexistent");
    std::string error;
    EXPECT_EQ(CreateSdlBackend(&error), nullptr);
    ExpectOneLineReason(error);
}

TEST(SdlBackend, UnreachableXServerGivesNullAndOneReason) {
    Environment env;
    // An X display numbered :1999 that nothing serves makes the back end fail to connect.
    env.Set("DISPLAY", ":1999");
    env.Set("WAYLAND_DISPLAY", nullptr);
    env.Set("SDL_VIDEODRIVER", nullptr);
    env.Set("XDG_RUNTIME_DIR", "/nonexistent");
    std::string error;
    EXPECT_EQ(CreateSdlBackend(&error), nullptr);
    ExpectOneLineReason(error);
}

}  // namespace
}  // namespace zestrons
