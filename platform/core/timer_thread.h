// One-shot and periodic callbacks on a thread of their own (the programs'
// multimedia timers).
//
// Deadlines are absolute times of the injected clock: a one-shot timer fires
// once at start + delay; a periodic timer fires at start + period, start +
// 2 periods, ... so it does not drift however long the callbacks take. When the
// thread falls behind, each missed period still fires once, in order, unless
// more than 100 periods were missed: then the timer skips to its next future
// deadline (keeping its phase). Callbacks run one at a time on the timer
// thread; keep them short and hand work to other threads with events or
// messages. With a ManualClock nothing fires until the test moves the clock.
#pragma once

#include "platform/core/clock.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

class TimerThread {
public:
    using TimerId = std::uint32_t;
    using Callback = std::function<void()>;

    // Starts the thread. `clock` must outlive this object.
    explicit TimerThread(Clock& clock = SystemClock());
    // Stops the thread; waits for a running callback to return.
    ~TimerThread();
    TimerThread(const TimerThread&) = delete;
    TimerThread& operator=(const TimerThread&) = delete;

    // Fires `callback` once, `delayMs` after now (0 or less: as soon as
    // possible). Returns the timer id (never 0), or 0 for an empty callback or
    // a stopped thread. Thread-safe.
    TimerId StartOneShot(std::int64_t delayMs, Callback callback);

    // Fires `callback` every `periodMs` (at least 1) from now. Returns the timer
    // id, or 0 for a period below 1, an empty callback or a stopped thread. Thread-safe.
    TimerId StartPeriodic(std::int64_t periodMs, Callback callback);

    // As StartPeriodic with a period in clock ticks (for sub-millisecond periods).
    TimerId StartPeriodicTicks(std::int64_t periodTicks, Callback callback);

    // Cancels a timer. When it returns, the callback is not running and will
    // not run again (except when called from that callback itself, which only
    // prevents later runs). Returns false for an unknown or finished timer.
    // Thread-safe.
    bool Cancel(TimerId id);

    // Number of timers still scheduled. Thread-safe.
    std::size_t ActiveCount() const;

    // Stops the thread; pending timers never fire. Idempotent. Not from a callback.
    void Stop();

private:
    struct Timer {
        std::int64_t deadline = 0; // clock ticks
        std::int64_t period = 0; // 0 for one-shot
        Callback callback;
    };
    TimerId Add(std::int64_t firstDeadline, std::int64_t period, Callback callback);
    void Run();

    Clock& clock_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable callbackDone_;
    std::map<TimerId, Timer> timers_;
    TimerId nextId_ = 1;
    TimerId running_ = 0;
    bool stopping_ = false;
    int listenerId_ = 0;
    std::thread::id threadId_;
    std::thread thread_;
};
