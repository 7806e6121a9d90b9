/*
 * Runs the message functions against a dispatcher that delivers through Qt's event loop, with the
 * test's own thread as the user-interface thread and a worker as the other side. Posts are queued,
 * a send from the worker blocks until this thread answers it, and a send on this thread is a plain
 * call. Each test must therefore keep events moving, by loop.exec(), processEvents() or
 * DispatchUntil(), before it joins a worker that sends. Targets are reached through handles, which
 * may outlive them.
 */
#include "platform/core/qt/qt_message_dispatcher.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {
// Gives the one application object of the process, made on first use. QCoreApplication keeps
// references to argc and argv, so these are static and live as long as it does.
QCoreApplication& App()
{
    static int argc = 1;
    static char name[] = "platform_core_tests";
    static char* argv[] = { name, nullptr };
    static QCoreApplication* app = QCoreApplication::instance() != nullptr ? QCoreApplication::instance()
                                                                           : new QCoreApplication(argc, argv);
    return *app;
}

// A target whose handler runs a function per message number.
class FunctionTarget : public MessageTarget {
public:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override
    {
        // Timer ticks are recorded as WM_TIMER * 1000 + id, so that ticks of different timers can
        // be told apart in `received`.
        received.push_back(msg == WM_TIMER ? static_cast<UINT>(WM_TIMER * 1000 + wp) : msg);
        return handler ? handler(msg, wp, lp) : 0;
    }
    std::function<LRESULT(UINT, WPARAM, LPARAM)> handler;
    std::vector<UINT> received;
};
} // namespace

// No test registers the dispatcher: while this member exists, PostMessage, SendMessage and
// SetTimer find it by themselves.
class QtMessageDispatcherTests : public ::testing::Test {
protected:
    QtMessageDispatcherTests() { App(); }
    QtMessageDispatcher dispatcher;
    QEventLoop loop;
};

TEST_F(QtMessageDispatcherTests, MessagesPostedFromAnotherThreadArriveInOrder)
{
    FunctionTarget target;
    std::vector<WPARAM> values;
    target.handler = [&](UINT msg, WPARAM wp, LPARAM) {
        if (msg == WM_APP)
            values.push_back(wp);
        else
            loop.quit();
        return 0;
    };
    // The handle is taken here, before the thread starts, so the worker never touches the target
    // itself.
    std::thread worker([handle = target.Handle()] {
        for (WPARAM i = 0; i < 500; ++i)
            PostMessage(handle, WM_APP, i, 0);
        // Posted last, this message is the end mark: its handler quits the loop, and as order is
        // kept all 500 values must have arrived by then.
        PostMessage(handle, WM_APP + 1, 0, 0);
    });

    loop.exec();
    worker.join();

    ASSERT_EQ(values.size(), 500u);
    for (WPARAM i = 0; i < 500; ++i)
        ASSERT_EQ(values[i], i);
}

TEST_F(QtMessageDispatcherTests, CrossThreadSendIsAnsweredInsideANestedLoop)
{
    // The user-interface thread runs a modal loop (as a dialog does) when the
    // worker sends; the send must be answered there and its result returned.
    FunctionTarget target;
    std::atomic<LRESULT> sendResult = -1;
    std::thread worker;
    QEventLoop modal;
    // WM_APP runs on the outer loop and stays on the stack inside modal.exec() while the other two
    // messages are handled by the nested loop. Only when WM_APP + 2 quits that loop does WM_APP go
    // on and quit the outer one.
    target.handler = [&](UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        switch (msg) {
        case WM_APP: // open the "dialog" and let the worker send meanwhile
            worker = std::thread([handle = target.Handle()] {
                // Blocks the worker until the nested loop has answered: 20 * 10 + 2 = 202. The
                // post that follows carries this result back, so it cannot overtake the send.
                const LRESULT r = SendMessage(handle, WM_APP + 1, 20, 2);
                PostMessage(handle, WM_APP + 2, static_cast<WPARAM>(r), 0);
            });
            modal.exec();
            loop.quit();
            return 0;
        case WM_APP + 1:
            return static_cast<LRESULT>(wp) * 10 + lp;
        case WM_APP + 2:
            sendResult = static_cast<LRESULT>(wp);
            modal.quit();
            return 0;
        }
        return 0;
    };

    PostMessage(&target, WM_APP, 0, 0);
    loop.exec();
    worker.join();

    EXPECT_EQ(sendResult, 202);
    EXPECT_EQ(target.received, (std::vector<UINT> { WM_APP, WM_APP + 1, WM_APP + 2 }));
}

TEST_F(QtMessageDispatcherTests, SendOnTheUserInterfaceThreadCallsDirectly)
{
    FunctionTarget target;
    target.handler = [](UINT, WPARAM wp, LPARAM) { return static_cast<LRESULT>(wp + 1); };

    // No loop is running here, so a send that was queued instead of called would never return.
    EXPECT_EQ(SendMessage(&target, WM_USER, 41, 0), 42);
}

TEST_F(QtMessageDispatcherTests, SendToATargetDestroyedMeanwhileReturnsZero)
{
    auto target = std::make_unique<FunctionTarget>();
    // A result of 7 would show that the handler ran after all; the test expects 0.
    target->handler = [](UINT, WPARAM, LPARAM) { return 7; };
    FunctionTarget killer;
    killer.handler = [&](UINT msg, WPARAM, LPARAM) {
        if (msg == WM_APP)
            target.reset();
        return 0;
    };
    // The destruction is queued before the send can be, so it always comes first.
    PostMessage(&killer, WM_APP, 0, 0);
    std::atomic<LRESULT> result = -1;
    std::atomic<bool> finished = false;
    // The handle is copied on this thread while the target still exists; the worker must not read
    // `target`, which is reset meanwhile.
    std::thread worker([&, handle = target->Handle()] {
        result = SendMessage(handle, WM_APP, 0, 0);
        finished = true;
        PostMessage(&killer, WM_APP + 1, 0, 0); // wakes the loop below
    });

    // `finished` is set before the waking message is posted. The other way round, the loop could
    // take the message, see false and then sleep with nothing left to wake it.
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    worker.join();

    EXPECT_EQ(result, 0);
    EXPECT_EQ(target, nullptr);
}

TEST_F(QtMessageDispatcherTests, DispatchUntilAnswersAWorkerTheThreadWaitsFor)
{
    FunctionTarget target;
    target.handler = [](UINT, WPARAM wp, LPARAM) { return static_cast<LRESULT>(wp); };
    std::atomic<bool> finished = false;
    std::vector<LRESULT> results(3);
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            results[i] = SendMessage(target.Handle(), WM_APP, static_cast<WPARAM>(i + 1), 0);
        finished = true;
    });

    // Joining straight away would deadlock, since each send waits for this very thread to answer
    // it.
    dispatcher.DispatchUntil([&] { return finished.load(); });
    worker.join();

    EXPECT_EQ(results, (std::vector<LRESULT> { 1, 2, 3 }));
}

TEST_F(QtMessageDispatcherTests, WindowTimersTickUntilKilledOrTheTargetGoes)
{
    auto target = std::make_unique<FunctionTarget>();
    int ticks = 0;
    target->handler = [&](UINT msg, WPARAM wp, LPARAM) {
        // The id is tested before the increment, so ticks of timer 9 do not count.
        if (msg == WM_TIMER && wp == 4 && ++ticks == 3) {
            EXPECT_TRUE(KillTimer(target.get(), 4));
            loop.quit();
        }
        return 0;
    };
    ASSERT_TRUE(SetTimer(target.get(), 4, 1));
    ASSERT_TRUE(SetTimer(target.get(), 9, 1));

    loop.exec();
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(dispatcher.TimerCount(), 1u); // timer 9 still runs
    // Destroying the target does not take its timer away at once; the loop below has to process
    // events until the count drops to 0.
    target.reset();
    while (dispatcher.TimerCount() != 0) // its next tick finds the target gone
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(dispatcher.TimerCount(), 0u);
}
