/*
 * Runs periodic timers on top of back-end timer ids. Create checks the rate, asks the back end for
 * a timer and records its id with a weak pointer in g_active. The back end's ticks arrive through
 * DispatchTimerTick, which finds the timer by id and calls Fire. A running timer owns itself
 * through _cycle, and Stop undoes all of this. Wait pumps with WaitSystem until the tick count
 * moves past the count seen by the last Wait.
 */
#include "platform/Timer.h"

#include <cmath>
#include <vector>

#include "platform/Backend.h"
#include "platform/System.h"

namespace zestrons {

namespace {

// Create returns null once this many timers are registered.
constexpr size_t kMaxTimers = 16;

struct ActiveTimer {
    int id;
    std::weak_ptr<TTimer> timer;
};

// The running timers by back-end id; a tick whose id is not here is stale and dropped.
std::vector<ActiveTimer> g_active;

}  // namespace

std::shared_ptr<TTimer> TTimer::Create(float hertz, std::shared_ptr<TEvent> event) {
    if (g_active.size() >= kMaxTimers) return nullptr;
    // Also rejects NaN, because every comparison with NaN is false.
    if (!(hertz > 0.0f) || !std::isfinite(hertz)) return nullptr;
    // 60 Hz gives 16.67, truncated to 16 ms, and 1000 Hz gives 1 ms. Rates above 1000 Hz fall
    // below 1 ms and are rejected.
    double period = std::trunc(1000.0 / hertz);
    if (period < 1.0 || period > 1e9) return nullptr;
    int id = GetBackend().StartTimer(static_cast<int>(period));
    // Id 0 means the back end failed; _handle uses 0 to mean stopped.
    if (id == 0) return nullptr;
    auto timer = std::make_shared<TTimer>();
    // This self-reference keeps the timer alive while it runs, even when the caller drops its
    // pointer.
    timer->_cycle = timer;
    timer->_event = std::move(event);
    timer->_handle = id;
    // The registry holds only a weak pointer, so it never extends the timer's life.
    g_active.push_back({id, timer});
    return timer;
}

void TTimer::Stop() {
    if (_handle == 0) return;
    int id = _handle;
    for (size_t i = 0; i < g_active.size(); ++i) {
        if (g_active[i].id == id) {
            // Swap-and-pop removal. Order does not matter because lookups go by id.
            g_active[i] = g_active.back();
            g_active.pop_back();
            break;
        }
    }
    GetBackend().StopTimer(id);
    // With _handle at 0, a later Fire or Wait returns at once.
    _handle = 0;
    _event.reset();
    // Last: this may drop the final reference to the timer.
    std::shared_ptr<TTimer> self = std::move(_cycle);
}

void TTimer::Fire() {
    // A tick that reaches an already stopped timer is ignored.
    if (_handle == 0) return;
    ++_ticks;
    if (_event) {
        _event->Emit();
    } else {
        TEvent::Create(EVENT_TIMERTICK, shared_from_this(), _ticks)->Emit();
    }
}

int TTimer::Wait() {
    if (_handle == 0) return 0;
    // Keeps the timer alive even if a hook stops it while we pump.
    std::shared_ptr<TTimer> self = shared_from_this();
    do {
        WaitSystem();
    } while (_ticks == _wticks && _handle != 0);
    // With _ticks at 7 and _wticks at 4, Wait returns 3 and sets _wticks to 7.
    int n = _ticks - _wticks;
    _wticks += n;
    return n;
}

std::shared_ptr<TTimer> CreateTimer(float hertz, std::shared_ptr<TEvent> event) {
    return TTimer::Create(hertz, std::move(event));
}

int WaitTimer(const std::shared_ptr<TTimer>& timer) {
    return timer ? timer->Wait() : 0;
}
int TimerTicks(const std::shared_ptr<TTimer>& timer) {
    return timer ? timer->Ticks() : 0;
}
void StopTimer(const std::shared_ptr<TTimer>& timer) {
    if (timer) timer->Stop();
}

void DispatchTimerTick(int id) {
    for (const ActiveTimer& t : g_active) {
        if (t.id == id) {
            // Only the first entry with a matching id is used.
            if (auto timer = t.timer.lock()) timer->Fire();
            return;
        }
    }
}

}  // namespace zestrons
