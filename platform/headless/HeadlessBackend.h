#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "platform/Backend.h"

namespace zestrons {

// A back end without any window, for tests and the game harness. Its clock moves only
// when told (AdvanceClock, or Delay, which returns at once); timers tick from that clock
// and their ticks, like scripted input, reach the event layer at the next Poll or Wait.
class HeadlessBackend : public Backend {
  public:
    explicit HeadlessBackend(uint32_t startMillisecs = 0) : _now(startMillisecs) {}

    std::string Name() const override { return "headless"; }

    void Poll() override;
    // Pumps what is pending; with nothing pending and a timer running, first moves the
    // clock to that timer's next tick; with nothing at all, returns.
    void Wait() override;

    // Reported back as a "MouseMove" at the next Poll, like a real pointer warp.
    void MoveMouse(int x, int y) override;
    void SetMouseVisible(bool visible) override { _mouseVisible = visible; }

    uint32_t Millisecs() override { return _now; }
    void Delay(int ms) override;

    int StartTimer(int periodMs) override;
    void StopTimer(int id) override;

    bool ReadJoystick(int port, JoystickReading& out) override;

    std::unique_ptr<AudioDevice> OpenAudioDevice(int, int, int, AudioCallback) override {
        return nullptr;
    }

    std::vector<DisplayMode> DisplayModes() override;

    // Scripting.
    void AdvanceClock(uint32_t ms);
    void PushEvent(int id, int data = 0, int mods = 0, int x = 0, int y = 0);
    void SetJoystick(int port, const JoystickReading& reading);
    void RemoveJoystick(int port);

    // Inspection.
    bool MouseVisible() const { return _mouseVisible; }
    int MouseFieldX() const { return _mouseX; }
    int MouseFieldY() const { return _mouseY; }
    int PendingCount() const { return static_cast<int>(_pending.size()); }
    int RunningTimers() const { return static_cast<int>(_timers.size()); }

    // Ticks a timer can have waiting before further ones are dropped, as a real message
    // queue would.
    static constexpr int kMaxPendingTicks = 10000;

  private:
    struct Pending {
        bool tick = false;
        int timerId = 0;
        int id = 0, data = 0, mods = 0, x = 0, y = 0;
    };
    struct Timer {
        int id = 0;
        uint32_t period = 0;
        uint32_t nextDue = 0;
        int pendingTicks = 0;
    };

    void QueueDueTicks();

    uint32_t _now;
    std::deque<Pending> _pending;
    std::vector<Timer> _timers;
    int _nextTimerId = 1;
    bool _mouseVisible = true;
    int _mouseX = 0;
    int _mouseY = 0;
    std::array<std::optional<JoystickReading>, 16> _joysticks;
};

}  // namespace zestrons
