#pragma once

#include <memory>

#include "platform/Event.h"

namespace zestrons {

// A periodic timer. Its ticks are counted on the main thread only, while it pumps
// messages (PollSystem/WaitSystem); a running timer keeps itself alive until Stop.
class TTimer : public std::enable_shared_from_this<TTimer> {
  public:
    // Null when 16 timers are running or the rate is not above 0 and at most 1000 Hz.
    static std::shared_ptr<TTimer> Create(float hertz, std::shared_ptr<TEvent> event = nullptr);

    int Ticks() const { return _ticks; }
    void Stop();
    // Counts one tick and emits the timer's event, or a "TimerTick" with this timer as
    // source and the tick count as data.
    void Fire();
    // Pumps until at least one new tick arrived; returns the ticks since the last Wait,
    // 0 when the timer is stopped.
    int Wait();

  private:
    int _ticks = 0;
    int _wticks = 0;
    std::shared_ptr<TTimer> _cycle;
    std::shared_ptr<TEvent> _event;
    int _handle = 0;
};

std::shared_ptr<TTimer> CreateTimer(float hertz, std::shared_ptr<TEvent> event = nullptr);
// Null timers: WaitTimer and TimerTicks give 0, StopTimer does nothing.
int WaitTimer(const std::shared_ptr<TTimer>& timer);
int TimerTicks(const std::shared_ptr<TTimer>& timer);
void StopTimer(const std::shared_ptr<TTimer>& timer);

}  // namespace zestrons
