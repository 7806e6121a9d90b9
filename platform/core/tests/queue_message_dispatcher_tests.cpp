/*
 * Checks the dispatcher that holds messages in a queue until its owner pumps it, with timers
 * driven by a manual clock. Nothing is delivered behind the test's back: DispatchPending()
 * delivers what is queued, DispatchTimers() what the clock has made due, and DispatchUntil() keeps
 * serving until a condition holds. Workers post and send from outside, and a worker's send stays
 * blocked until it is pumped or given up.
 */
#include "platform/core/queue_message_dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {
class RecordingTarget : public MessageTarget {
public:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override
    {
        received.push_back({ msg, wp });
        // A result that depends on both parameters shows that they arrived: 20 and 1 give 41.
        return static_cast<LRESULT>(wp) * 2 + lp;
    }
    std::vector<std::pair<UINT, WPARAM>> received;
};
} // namespace

class QueueMessageDispatcherTests : public ::testing::Test {
protected:
    ManualClock clock;
    // Declared after the clock it is built on, so the clock also outlives it.
    QueueMessageDispatcher dispatcher { clock };
};

TEST_F(QueueMessageDispatcherTests, PostedMessagesArriveInOrderWhenPumped)
{
    RecordingTarget target;
    std::thread worker([&] {
        for (WPARAM i = 0; i < 100; ++i)
            PostMessage(&target, WM_APP, i, 0);
    });
    worker.join();

    EXPECT_TRUE(target.received.empty());
    EXPECT_EQ(dispatcher.DispatchPending(), 100u);

    ASSERT_EQ(target.received.size(), 100u);
    for (WPARAM i = 0; i < 100; ++i)
        EXPECT_EQ(target.received[i].second, i);
}

TEST_F(QueueMessageDispatcherTests, SendReturnsTheHandlersResult)
{
    RecordingTarget target;
    EXPECT_EQ(SendMessage(&target, WM_APP, 20, 1), 41); // same thread: direct

    std::atomic<LRESULT> result = -1;
    std::atomic<bool> finished = false;
    std::thread worker([&] {
        result = SendMessage(target.Handle(), WM_APP + 1, 5, 0);
        finished = true;
    });
    // Answers the worker's send, 5 * 2 + 0 = 10; without it the join below would wait for ever.
    dispatcher.DispatchUntil([&] { return finished.load(); });
    worker.join();

    EXPECT_EQ(result, 10);
}

TEST_F(QueueMessageDispatcherTests, MessagesToADestroyedTargetAreDropped)
{
    auto target = std::make_unique<RecordingTarget>();
    const TargetHandle handle = target->Handle();
    PostMessage(handle, WM_APP, 1, 0);
    std::atomic<LRESULT> result = -1;
    std::thread worker([&] { result = SendMessage(handle, WM_APP, 7, 0); });
    // Both the post and the worker's send must be queued before the target goes. Otherwise the
    // pump could run too early and leave the worker blocked in its send.
    while (dispatcher.PendingCount() < 2)
        std::this_thread::yield();

    target.reset();
    // Drops the posted message and releases the blocked sender with 0, where a live target would
    // have returned 14.
    dispatcher.DispatchPending();
    worker.join();

    EXPECT_EQ(result, 0);
    EXPECT_FALSE(PostMessage(nullptr, WM_APP, 0, 0));
    EXPECT_EQ(SendMessage(static_cast<MessageTarget*>(nullptr), WM_APP, 0, 0), 0);
}

TEST_F(QueueMessageDispatcherTests, WindowTimersFollowTheClock)
{
    RecordingTarget target;
    SetTimer(&target, 4, 55);
    SetTimer(&target, 2, 100);

    // The ticks come in order of deadline, not grouped by timer: 4 at 55, 2 at 100, 4 at 110.
    clock.AdvanceMs(110); // timer 4 at 55 and 110, timer 2 at 100
    EXPECT_EQ(dispatcher.DispatchTimers(), 3u);
    EXPECT_TRUE(KillTimer(&target, 4));
    EXPECT_FALSE(KillTimer(&target, 4));
    // The clock is now 210 ms past the start, so timer 2 is due once more, at 200; timer 4 would
    // have been due at 165 but is killed.
    clock.AdvanceMs(100);
    EXPECT_EQ(dispatcher.DispatchTimers(), 1u);

    const std::vector<std::pair<UINT, WPARAM>> expected
        = { { WM_TIMER, 4 }, { WM_TIMER, 2 }, { WM_TIMER, 4 }, { WM_TIMER, 2 } };
    EXPECT_EQ(target.received, expected);
}

// Stands outside the fixture because it must destroy the dispatcher itself while a sender is
// waiting.
TEST(QueueMessageDispatcherShutdownTests, WaitingSendersGetZeroWhenTheDispatcherGoes)
{
    RecordingTarget target;
    std::atomic<LRESULT> result = -1;
    auto dispatcher = std::make_unique<QueueMessageDispatcher>();
    std::thread worker([&] { result = SendMessage(target.Handle(), WM_APP, 3, 0); });
    while (dispatcher->PendingCount() < 1)
        std::this_thread::yield();

    // The destructor has to release the blocked sender, or the join would hang. The handler would
    // have returned 6, so 0 and an empty record show that it never ran.
    dispatcher.reset();
    worker.join();

    EXPECT_EQ(result, 0);
    EXPECT_TRUE(target.received.empty());
    EXPECT_EQ(GetMessageDispatcher(), nullptr);
}
