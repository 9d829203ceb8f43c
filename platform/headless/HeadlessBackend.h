#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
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

    // Dialogs are recorded and answered from the script, in order; a dialog without a
    // scripted answer gets the negative one (Cancel, an empty path, a URL not opened).
    int ShowMessageBox(MessageBoxKind kind, const std::string& title, const std::string& text,
                       bool serious) override;
    std::string RequestFile(const FileRequest& request) override;
    std::string RequestDir(const std::string& text, const std::string& path) override;
    bool OpenURL(const std::string& url) override;

    enum class DialogKind { Notify, Confirm, Proceed, RequestFile, RequestDir, OpenURL };
    struct DialogRecord {
        DialogKind kind = DialogKind::Notify;
        std::string title;
        std::string text;  // the message, the requester's prompt, or the URL
        bool serious = false;
        FileRequest request;  // requesters: filter, save flag and starting path
    };

    // Scripting.
    void AdvanceClock(uint32_t ms);
    void PushEvent(int id, int data = 0, int mods = 0, int x = 0, int y = 0);
    void SetJoystick(int port, const JoystickReading& reading);
    void RemoveJoystick(int port);
    // The next dialog's answer: a button (1 OK or Yes, 0 No, -1 Cancel; for OpenURL non-zero
    // means opened) or a chosen path.
    void ScriptDialogAnswer(int button);
    void ScriptDialogAnswer(const std::string& path);

    // Inspection.
    bool MouseVisible() const { return _mouseVisible; }
    int MouseFieldX() const { return _mouseX; }
    int MouseFieldY() const { return _mouseY; }
    int PendingCount() const { return static_cast<int>(_pending.size()); }
    int RunningTimers() const { return static_cast<int>(_timers.size()); }
    const std::vector<DialogRecord>& Dialogs() const { return _dialogs; }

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

    struct DialogAnswer {
        int button = -1;
        std::string path;
    };
    // The next scripted answer, or the negative one.
    DialogAnswer NextAnswer();
    std::deque<DialogAnswer> _answers;
    std::vector<DialogRecord> _dialogs;
};

}  // namespace zestrons
