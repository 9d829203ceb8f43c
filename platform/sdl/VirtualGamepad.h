#pragma once

#include <memory>
#include <string>

namespace zestrons {

// A gamepad SDL makes up itself, with no device behind it, read by the SDL back end like
// a real one: lets the pad path be exercised where no pad is plugged in (tests, the CI).
// The SDL back end must be running.
class VirtualGamepad {
  public:
    enum class Button { A, B, Start, DPadUp, DPadDown, DPadLeft, DPadRight };

    // Attaches the pad; null with a one-line reason when SDL cannot make one.
    static std::unique_ptr<VirtualGamepad> Attach(std::string* error);
    ~VirtualGamepad();
    VirtualGamepad(const VirtualGamepad&) = delete;
    VirtualGamepad& operator=(const VirtualGamepad&) = delete;

    // True when SDL reads it through a standard gamepad mapping.
    bool IsGamepad() const;
    void SetButton(Button button, bool down);
    // The left stick: -32768 (left, up) .. 32767 (right, down).
    void SetLeftStick(int x, int y);

  private:
    VirtualGamepad(int index, void* joystick) : _index(index), _joystick(joystick) {}
    int _index;
    void* _joystick;
};

}  // namespace zestrons
