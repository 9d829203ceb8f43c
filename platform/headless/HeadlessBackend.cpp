/*
 * Implements a back end with no window or real clock, so it can be driven entirely from code.
 * Mouse moves, pushed events and timer ticks wait in the _pending queue until Poll drains it in
 * order. Time moves only through Delay, or through Wait when nothing is pending; both run
 * AdvanceClock, which queues every tick that falls due. Each dialog is appended to _dialogs and
 * answered from the scripted _answers queue in call order. Joystick readings are set and removed
 * per port by the script.
 */
#include "platform/headless/HeadlessBackend.h"

#include <algorithm>

#include "platform/Event.h"

namespace zestrons {

void HeadlessBackend::Poll() {
    // Items queued by the hooks while we dispatch are delivered in the same pump.
    while (!_pending.empty()) {
        // Copied and popped before dispatch, because a hook may push more items while this one is
        // being handled.
        Pending p = _pending.front();
        _pending.pop_front();
        if (p.tick) {
            for (Timer& t : _timers) {
                // The timer's count of queued ticks drops before dispatch, so QueueDueTicks can
                // queue it again. A stopped timer has no entry here, and DispatchTimerTick then
                // drops the tick.
                if (t.id == p.timerId && t.pendingTicks > 0) --t.pendingTicks;
            }
            DispatchTimerTick(p.timerId);
        } else {
            EmitOSEvent(p.id, p.data, p.mods, p.x, p.y);
        }
    }
}

void HeadlessBackend::Wait() {
    // With nothing pending and no timers there is nothing to wait for, so Wait is just a Poll and
    // does not block.
    if (_pending.empty() && !_timers.empty()) {
        uint32_t soonest = UINT32_MAX;
        for (const Timer& t : _timers) {
            // Unsigned subtraction gives the distance across wrap-around. With _now at 0xFFFFFFF0
            // and nextDue at 0x10, the distance is 32. QueueDueTicks leaves each timer due
            // strictly after _now, so the step is at least 1.
            soonest = std::min(soonest, t.nextDue - _now);
        }
        AdvanceClock(soonest);
    }
    Poll();
}

void HeadlessBackend::MoveMouse(int x, int y) {
    _mouseX = x;
    _mouseY = y;
    // The move event is only queued; it is delivered on the next Poll.
    PushEvent(EVENT_MOUSEMOVE, 0, 0, x, y);
}

void HeadlessBackend::Delay(int ms) {
    // Nothing sleeps. The simulated clock moves forward and due ticks are queued, but they are not
    // dispatched until a Poll.
    if (ms > 0) AdvanceClock(static_cast<uint32_t>(ms));
}

int HeadlessBackend::StartTimer(int periodMs) {
    if (periodMs <= 0) return 0;
    Timer t;
    t.id = _nextTimerId++;
    t.period = static_cast<uint32_t>(periodMs);
    // A timer's first tick falls one full period after it starts.
    t.nextDue = _now + t.period;
    _timers.push_back(t);
    return t.id;
}

// Ticks already queued stay queued: the timer layer must drop them as stale.
void HeadlessBackend::StopTimer(int id) {
    std::erase_if(_timers, [id](const Timer& t) { return t.id == id; });
}

bool HeadlessBackend::ReadJoystick(int port, JoystickReading& out) {
    if (port < 0 || port >= static_cast<int>(_joysticks.size())) return false;
    const auto& j = _joysticks[static_cast<size_t>(port)];
    if (!j) return false;
    out = *j;
    return true;
}

std::vector<DisplayMode> HeadlessBackend::DisplayModes() {
    return {{640, 480, 32, 60},  {800, 600, 32, 60},   {1024, 768, 16, 60}, {1024, 768, 32, 60},
            {1280, 720, 32, 60}, {1280, 1024, 32, 60}, {1920, 1080, 32, 60}};
}

void HeadlessBackend::AdvanceClock(uint32_t ms) {
    // In steps no larger than half the clock range, so wrap-around compares stay right.
    while (ms > 0) {
        // Advancing by 0xFFFFFFFF takes four steps: three of 0x40000000 and one of 0x3FFFFFFF.
        uint32_t step = std::min<uint32_t>(ms, 0x40000000u);
        _now += step;
        ms -= step;
        QueueDueTicks();
    }
}

void HeadlessBackend::QueueDueTicks() {
    // Ticks of all timers are queued in time order.
    for (;;) {
        Timer* due = nullptr;
        for (Timer& t : _timers) {
            // The signed difference treats a nextDue just past a wrap as still in the future.
            if (static_cast<int32_t>(_now - t.nextDue) < 0) continue;
            // Picks the earliest due timer, so ticks from several timers are queued in time order.
            if (!due || static_cast<int32_t>(t.nextDue - due->nextDue) < 0) due = &t;
        }
        if (!due) return;
        if (due->pendingTicks < kMaxPendingTicks) {
            Pending p;
            p.tick = true;
            p.timerId = due->id;
            _pending.push_back(p);
            ++due->pendingTicks;
            due->nextDue += due->period;
        } else {
            // The queue is full for this timer: skip the missed periods at once.
            uint32_t behind = _now - due->nextDue;
            // With period 10, nextDue 100 and _now 135, behind is 35, so nextDue moves by 4
            // periods to 140. No ticks are queued for the skipped periods.
            due->nextDue += (behind / due->period + 1) * due->period;
        }
    }
}

void HeadlessBackend::PushEvent(int id, int data, int mods, int x, int y) {
    Pending p;
    p.id = id;
    p.data = data;
    p.mods = mods;
    p.x = x;
    p.y = y;
    _pending.push_back(p);
}

void HeadlessBackend::SetJoystick(int port, const JoystickReading& reading) {
    if (port >= 0 && port < static_cast<int>(_joysticks.size())) {
        _joysticks[static_cast<size_t>(port)] = reading;
    }
}

void HeadlessBackend::RemoveJoystick(int port) {
    if (port >= 0 && port < static_cast<int>(_joysticks.size())) {
        _joysticks[static_cast<size_t>(port)].reset();
    }
}

HeadlessBackend::DialogAnswer HeadlessBackend::NextAnswer() {
    // With nothing scripted, a default-constructed answer is returned.
    if (_answers.empty()) return {};
    DialogAnswer a = _answers.front();
    _answers.pop_front();
    return a;
}

void HeadlessBackend::ScriptDialogAnswer(int button) {
    _answers.push_back({button, {}});
}

void HeadlessBackend::ScriptDialogAnswer(const std::string& path) {
    // A path answer uses -1 as its button.
    _answers.push_back({-1, path});
}

int HeadlessBackend::ShowMessageBox(MessageBoxKind kind, const std::string& title,
                                    const std::string& text, bool serious) {
    // Indexed by the MessageBoxKind value, so this table must follow that enum's order.
    static constexpr DialogKind kinds[] = {DialogKind::Notify, DialogKind::Confirm,
                                           DialogKind::Proceed};
    _dialogs.push_back({kinds[static_cast<int>(kind)], title, text, serious, {}});
    // The dialog is recorded first, then the next scripted answer is used; each dialog uses
    // exactly one answer, in the order the dialogs occur.
    return NextAnswer().button;
}

std::string HeadlessBackend::RequestFile(const FileRequest& request) {
    _dialogs.push_back({DialogKind::RequestFile, {}, request.text, false, request});
    return NextAnswer().path;
}

std::string HeadlessBackend::RequestDir(const std::string& text, const std::string& path) {
    _dialogs.push_back(
        {DialogKind::RequestDir, {}, text, false, FileRequest{text, {}, false, path}});
    return NextAnswer().path;
}

bool HeadlessBackend::OpenURL(const std::string& url) {
    _dialogs.push_back({DialogKind::OpenURL, {}, url, false, {}});
    // A scripted button above 0 counts as success; a path-only answer, with button -1, counts as
    // failure.
    return NextAnswer().button > 0;
}

}  // namespace zestrons
