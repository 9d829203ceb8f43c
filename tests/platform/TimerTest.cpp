/*
 * Tests timers on the headless back end, whose clock moves only through Delay, AdvanceClock,
 * WaitTimer or a seeded start value. Ticks are counted only when messages are pumped, whether by
 * PollSystem, by any input query or by WaitTimer. The fixture's Make records every timer it
 * creates, and TearDown stops each one before the headless teardown runs.
 */
#include "platform/Timer.h"

#include <gtest/gtest.h>

#include <time.h>

#include <cmath>
#include <vector>

#include "platform/Time.h"
#include "tests/platform/HeadlessFixture.h"

namespace zestrons {
namespace {

class Timer : public testing::HeadlessTest {
  protected:
    // Only non-null timers are kept, so refused rates leave nothing for TearDown to stop.
    std::shared_ptr<TTimer> Make(float hertz, std::shared_ptr<TEvent> event = nullptr) {
        auto t = CreateTimer(hertz, std::move(event));
        if (t) _timers.push_back(t);
        return t;
    }
    void TearDown() override {
        // A running timer keeps itself alive (see ARunningTimerKeepsItselfAlive), so each one is
        // stopped here before the back end goes away.
        for (auto& t : _timers) StopTimer(t);
        HeadlessTest::TearDown();
    }

  private:
    std::vector<std::shared_ptr<TTimer>> _timers;
};

TEST_F(Timer, ClockAndDelay) {
    int start = Millisecs();
    Delay(250);
    EXPECT_EQ(Millisecs() - start, 250);
    // Negative and zero delays leave the clock where it was, still 250 ms past the start.
    Delay(-40);
    Delay(0);
    EXPECT_EQ(Millisecs() - start, 250);
}

TEST_F(Timer, ClockWrapsAroundAtThirtyTwoBits) {
    // Seeded at 2^32 − 16, the clock reads -16 as a signed int. A 62.5 Hz timer has a 16 ms
    // period, so after 64 ms the clock reads 48 and four ticks have passed across the wrap.
    SetBackend(std::make_unique<HeadlessBackend>(0xFFFFFFF0u));
    EXPECT_EQ(Millisecs(), -16);
    auto t = Make(62.5f);  // 16 ms
    ASSERT_NE(t, nullptr);
    Delay(64);
    EXPECT_EQ(Millisecs(), 48);
    PollSystem();
    EXPECT_EQ(TimerTicks(t), 4);
}

// The clock of real back ends is the system's monotonic clock since it started, so a seed
// taken from it differs from launch to launch by far more than a start-up's length.
TEST(SystemClock, IsTheMonotonicClockSinceSystemStartInMilliseconds) {
    // Computes the monotonic clock in milliseconds, truncated to 32 bits to match SystemMillisecs.
    auto monotonic_ms = [] {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u +
                                     static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
    };
    for (int i = 0; i < 3; i++) {
        uint32_t before = monotonic_ms();
        uint32_t now = SystemMillisecs();
        uint32_t after = monotonic_ms();
        // Compared modulo 2^32, so a wrap between the reads still passes.
        EXPECT_LE(now - before, after - before);
        Delay(0);
    }
}

TEST_F(Timer, TicksAreCountedOnlyWhileMessagesArePumped) {
    auto t = Make(60);  // period 16 ms
    ASSERT_NE(t, nullptr);
    // 160 ms at a 16 ms period makes 10 ticks, but none are counted until a pump.
    Headless().AdvanceClock(160);
    EXPECT_EQ(TimerTicks(t), 0);
    PollSystem();
    EXPECT_EQ(TimerTicks(t), 10);

    auto slow = Make(30);  // period 33 ms
    // 99 ms at a 33 ms period makes 3 ticks, counted by the KeyDown query's pump.
    Headless().AdvanceClock(99);
    KeyDown(KEY_SPACE);  // any query pumps
    EXPECT_EQ(TimerTicks(slow), 3);
}

TEST_F(Timer, WaitTimerPacesFrames) {
    auto t = Make(60);
    ASSERT_NE(t, nullptr);
    int start = Millisecs();
    // WaitTimer advances the clock to the next tick and returns the ticks since the last wait: one
    // tick at 16 ms, then one at 32 ms.
    EXPECT_EQ(WaitTimer(t), 1);
    EXPECT_EQ(Millisecs() - start, 16);
    EXPECT_EQ(WaitTimer(t), 1);
    EXPECT_EQ(Millisecs() - start, 32);

    // A frame that takes longer than two periods.
    Delay(40);
    // The delay brings the clock to 72 ms, past the ticks at 48 and 64, so WaitTimer returns 2 and
    // the total is 4.
    EXPECT_EQ(WaitTimer(t), 2);
    EXPECT_EQ(TimerTicks(t), 4);
}

TEST_F(Timer, StoppedTimersDropTheirLateTicks) {
    auto t = Make(100);  // 10 ms
    // 35 ms at a 10 ms period queues three ticks before any pump.
    Headless().AdvanceClock(35);
    EXPECT_GT(Headless().PendingCount(), 0);
    StopTimer(t);
    StopTimer(t);  // twice is harmless
    auto fresh = Make(100);
    PollSystem();
    EXPECT_EQ(TimerTicks(t), 0);
    EXPECT_EQ(TimerTicks(fresh), 0);  // the old ids do not count for the new timer
    // A stopped timer's WaitTimer returns 0, while the fresh timer waits for its first tick.
    EXPECT_EQ(WaitTimer(t), 0);
    EXPECT_EQ(WaitTimer(fresh), 1);
}

TEST_F(Timer, RefusesRatesOutsideOneMillisecondPeriods) {
    // A period must be at least 1 ms, so rates above 1000 Hz are refused, as are zero, negative,
    // NaN and infinite rates; 0.5 Hz, a 2-second period, is accepted.
    for (float hz : {0.0f, -5.0f, 1001.0f, 2000.0f, std::nanf(""), INFINITY}) {
        EXPECT_EQ(CreateTimer(hz), nullptr) << hz;
    }
    EXPECT_NE(Make(1000), nullptr);
    EXPECT_NE(Make(0.5f), nullptr);
}

TEST_F(Timer, AtMostSixteenRun) {
    std::vector<std::shared_ptr<TTimer>> made;
    // Sixteen timers are accepted and a seventeenth is refused; stopping one frees exactly one
    // slot.
    for (int i = 0; i < 16; ++i) {
        made.push_back(Make(10));
        ASSERT_NE(made.back(), nullptr) << i;
    }
    EXPECT_EQ(CreateTimer(10), nullptr);
    StopTimer(made[3]);
    EXPECT_NE(Make(10), nullptr);
    EXPECT_EQ(CreateTimer(10), nullptr);
}

// Collects every event seen by the emit hook; Record returns the data unchanged, so each event
// carries on as before.
std::vector<std::shared_ptr<TEvent>> g_seen;

std::shared_ptr<void> Record(int, std::shared_ptr<void> data, const std::shared_ptr<void>&) {
    g_seen.push_back(std::static_pointer_cast<TEvent>(data));
    return data;
}

TEST_F(Timer, FiresTimerTickEventsOrItsOwnEvent) {
    g_seen.clear();
    AddHook(EmitEventHook(), Record);
    auto t = Make(100);
    WaitTimer(t);
    WaitTimer(t);
    ASSERT_EQ(g_seen.size(), 2u);
    // The second tick event's data is 2, the tick count after the second wait, and its source is
    // the timer.
    EXPECT_EQ(g_seen[1]->id, EVENT_TIMERTICK);
    EXPECT_EQ(g_seen[1]->data, 2);
    EXPECT_EQ(g_seen[1]->source, std::static_pointer_cast<void>(t));

    g_seen.clear();
    // A timer made with its own event emits that very event object instead of a timer-tick event.
    int user = TEvent::AllocUserId();
    auto own = TEvent::Create(user, nullptr, 77);
    auto u = Make(100, own);
    WaitTimer(u);
    // The hook is removed before the assertions, so a failed ASSERT does not leave Record
    // installed.
    RemoveHook(EmitEventHook(), Record);
    ASSERT_FALSE(g_seen.empty());
    EXPECT_EQ(g_seen.back(), own);
    g_seen.clear();
}

TEST_F(Timer, ARunningTimerKeepsItselfAlive) {
    // Only a weak reference is held here, so the timer survives on the strength of running alone.
    std::weak_ptr<TTimer> weak = CreateTimer(50);
    ASSERT_FALSE(weak.expired());
    Headless().AdvanceClock(100);
    PollSystem();
    auto t = weak.lock();
    ASSERT_NE(t, nullptr);
    // 100 ms at 50 Hz, a 20 ms period, gives 5 ticks; after Stop the count stays at 5.
    EXPECT_EQ(t->Ticks(), 5);
    t->Stop();
    EXPECT_EQ(t->Ticks(), 5);
    t.reset();
    FlushEvents();  // the unread queued tick event names the timer as its source
    EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace zestrons
