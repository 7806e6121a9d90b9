/*
 * Checks timers that fire on a thread of their own while the test moves a manual clock by hand.
 * The pattern is to start a timer, advance the clock, call Drain() so that the timer thread
 * catches up, and only then look at the results; without Drain() a check would race with the
 * callbacks. A last test uses the default clock.
 */
#include "platform/core/event.h"
#include "platform/core/timer_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

class TimerThreadTests : public ::testing::Test {
protected:
    // Lets the timer thread run everything due up to now: a one-shot timer at
    // "now" fires after every earlier deadline.
    void Drain()
    {
        Event done;
        ASSERT_NE(timers.StartOneShot(0, [&] { done.Set(); }), 0u);
        ASSERT_TRUE(done.WaitFor(10'000)) << "timer thread stuck";
    }
    // Returns a copy made under the lock, as the timer thread may be appending to the list.
    std::vector<std::int64_t> Fired()
    {
        std::lock_guard lock(mutex);
        return fired;
    }
    TimerThread::Callback Recorder()
    {
        return [this] {
            std::lock_guard lock(mutex);
            // Records the time at which the callback runs, which may be later than its deadline.
            fired.push_back(clock.NowMs());
        };
    }

    ManualClock clock { 1000 };
    TimerThread timers { clock };
    std::mutex mutex;
    std::vector<std::int64_t> fired;
};

TEST_F(TimerThreadTests, OneShotFiresOnceAtItsDeadline)
{
    timers.StartOneShot(10, Recorder());

    clock.AdvanceMs(9);
    Drain();
    EXPECT_TRUE(Fired().empty());
    clock.AdvanceMs(1);
    Drain();
    clock.AdvanceMs(100);
    Drain();

    EXPECT_EQ(Fired(), (std::vector<std::int64_t> { 1010 }));
    EXPECT_EQ(timers.ActiveCount(), 0u);
}

TEST_F(TimerThreadTests, PeriodicDeadlinesDoNotDrift)
{
    // A callback that moves the clock on (as slow work would) must not shift later deadlines.
    std::atomic<int> calls = 0;
    timers.StartPeriodic(10, [&] {
        ++calls;
        // After the first call the clock reads 1013, yet the next deadline stays 1020; counting
        // from the end of the call would make it 1023.
        clock.AdvanceMs(3);
    });

    for (int i = 0; i < 5; ++i) {
        clock.SetMs(1000 + 10 * (i + 1));
        Drain();
    }

    // Deadlines 1010..1050 each fired once, although each call added 3 ms.
    EXPECT_EQ(calls, 5);
    // The fifth call left the clock at 1053, so this moves forward and stops 1 ms short of the
    // sixth deadline, 1060.
    clock.SetMs(1059);
    Drain();
    EXPECT_EQ(calls, 5);
    clock.SetMs(1060);
    Drain();
    EXPECT_EQ(calls, 6);
}

TEST_F(TimerThreadTests, MissedPeriodsCatchUpInOrderThenSkipWhenFarBehind)
{
    timers.StartPeriodic(10, Recorder());

    clock.AdvanceMs(35); // deadlines 1010, 1020, 1030 passed
    Drain();
    EXPECT_EQ(Fired().size(), 3u);

    clock.AdvanceMs(100'000); // 10,000 periods behind: skip ahead, keep phase
    Drain();
    const auto fired = Fired();
    ASSERT_GE(fired.size(), 4u);
    // Allows at most 101 callbacks for the jump, far fewer than the 10,000 missed periods.
    EXPECT_LE(fired.size(), 3u + 101u);
    // From 101,035 to 101,045 just one deadline of the old phase passes, 101,040, hence exactly
    // one more callback.
    clock.AdvanceMs(10);
    Drain();
    EXPECT_EQ(Fired().size(), fired.size() + 1);
}

TEST_F(TimerThreadTests, CancelStopsFurtherCallbacksIncludingFromTheCallback)
{
    std::atomic<int> calls = 0;
    TimerThread::TimerId self = 0;
    std::atomic<bool> cancelled { false };
    // The callback reads `self`, which is assigned only when this call returns. The clock stands
    // still until then, so the callback cannot run too early.
    self = timers.StartPeriodic(5, [&] {
        ++calls;
        cancelled = timers.Cancel(self);
    });
    const auto other = timers.StartPeriodic(5, Recorder());

    clock.AdvanceMs(5);
    Drain();
    EXPECT_TRUE(timers.Cancel(other));
    EXPECT_FALSE(timers.Cancel(other));
    // Ten more periods pass, but both timers are cancelled: one by its own callback, the other
    // from here.
    clock.AdvanceMs(50);
    Drain();

    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(Fired().size(), 1u);
}

TEST_F(TimerThreadTests, RejectsBadRequestsAndStopsCleanly)
{
    // Id 0 means that no timer was started, here for a period of 0 and below for an empty
    // callback.
    EXPECT_EQ(timers.StartPeriodic(0, Recorder()), 0u);
    EXPECT_EQ(timers.StartOneShot(1, {}), 0u);
    timers.StartOneShot(1, Recorder());

    // Discards the timer still waiting for 1001. Drain() cannot be used after this, because it
    // needs to start a timer itself.
    timers.Stop();
    clock.AdvanceMs(10);

    EXPECT_EQ(timers.StartOneShot(1, Recorder()), 0u);
    EXPECT_TRUE(Fired().empty());
}

TEST(TimerThreadRealClockTests, FiresOnTheSteadyClock)
{
    TimerThread timers;
    Event done;
    timers.StartOneShot(1, [&] { done.Set(); });
    // Ten seconds is only the limit for a hang; the wait ends as soon as the timer fires.
    EXPECT_TRUE(done.WaitFor(10'000));
}
