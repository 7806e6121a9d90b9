/*
 * Checks the clocks and the event that timing and thread hand-over rest on: a manual clock that
 * moves only when told to, the system clock, and an event in its auto-reset and manual-reset
 * forms. The waits with a time-out of 0 poll the event without blocking, and only the last test
 * needs a second thread.
 */
#include "platform/core/clock.h"
#include "platform/core/event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(ClockEventTests, ManualClockMovesOnlyForwardAndTellsListeners)
{
    ManualClock clock(100);
    int moves = 0;
    const int id = clock.AddMoveListener([&] { ++moves; });

    clock.AdvanceMs(5);
    clock.SetMs(50); // backwards: ignored
    // At 1,000,000,000 ticks a second this is 500,000 ticks, so the clock stands at 105,500,000
    // ticks while NowMs() still rounds down to 105.
    clock.AdvanceTicks(clock.TicksPerSecond() / 1000 / 2); // half a millisecond

    EXPECT_EQ(clock.NowMs(), 105);
    EXPECT_EQ(clock.NowTicks(), 105'500'000);
    EXPECT_EQ(moves, 3);
    EXPECT_FALSE(clock.RealTimeOf(0).has_value());
    clock.RemoveMoveListener(id);
    clock.AdvanceMs(1);
    EXPECT_EQ(moves, 3);
}

TEST(ClockEventTests, SystemClockIsMonotonic)
{
    Clock& clock = SystemClock();
    const auto a = clock.NowTicks();
    const auto b = clock.NowTicks();
    EXPECT_LE(a, b);
    EXPECT_EQ(clock.TicksPerSecond(), 1'000'000'000);
    ASSERT_TRUE(clock.RealTimeOf(b).has_value());
}

TEST(ClockEventTests, AutoResetReleasesOneWaitPerSet)
{
    Event event(Event::ResetMode::Auto);

    event.Set();
    event.Set(); // does not count twice

    EXPECT_TRUE(event.WaitFor(0));
    EXPECT_FALSE(event.WaitFor(0));
    EXPECT_FALSE(event.IsSet());
}

TEST(ClockEventTests, ManualResetStaysSetUntilReset)
{
    Event event(Event::ResetMode::Manual, true);

    EXPECT_TRUE(event.WaitFor(0));
    EXPECT_TRUE(event.WaitFor(0));
    event.Reset();
    EXPECT_FALSE(event.WaitFor(0));
}

TEST(ClockEventTests, SetFromAnotherThreadWakesTheWaiter)
{
    Event ready(Event::ResetMode::Auto);
    Event go(Event::ResetMode::Auto);
    std::atomic<int> woken = 0;
    std::thread waiter([&] {
        ready.Set();
        go.Wait();
        woken = 1;
    });

    ready.Wait();
    // The waiter may not have reached Wait() yet; the event stays set until a wait consumes it, so
    // the wake-up is not lost.
    go.Set();
    waiter.join();

    EXPECT_EQ(woken, 1);
    EXPECT_FALSE(go.IsSet()); // consumed by the waiter
}
