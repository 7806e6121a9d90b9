/*
 * Keeps timers in a map guarded by mutex_ and fires them from one worker thread. The Start methods
 * turn a delay or period into an absolute deadline and pass it to Add, which stores it and wakes
 * Run. Run picks the earliest deadline, waits for it, and calls the callback with the mutex
 * released. running_ and callbackDone_ let Cancel wait for a callback that is in progress.
 */
#include "platform/core/timer_thread.h"

#include <algorithm>

namespace {
// A periodic timer more than this many periods late skips to its next future deadline.
constexpr std::int64_t kMaxCatchUpPeriods = 100;
} // namespace

TimerThread::TimerThread(Clock& clock)
    : clock_(clock)
{
    // Registered before the thread starts, so a clock move during start-up also reaches wake_.
    listenerId_ = clock_.AddMoveListener([this] {
        std::lock_guard lock(mutex_);
        wake_.notify_all();
    });
    thread_ = std::thread([this] { Run(); });
}

TimerThread::~TimerThread()
{
    Stop();
    // The listener captures this, so it must be gone before the members it uses are destroyed.
    clock_.RemoveMoveListener(listenerId_);
}

void TimerThread::Stop()
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && !thread_.joinable())
            return;
        stopping_ = true;
        timers_.clear();
        wake_.notify_all();
    }
    // A thread cannot join itself, so a call from a callback just sets the flag and Run ends after
    // that callback returns.
    if (thread_.joinable() && std::this_thread::get_id() != thread_.get_id())
        thread_.join();
}

TimerThread::TimerId TimerThread::StartOneShot(std::int64_t delayMs, Callback callback)
{
    return Add(
        clock_.NowTicks() + clock_.MsToTicks(std::max<std::int64_t>(0, delayMs)), 0, std::move(callback));
}

TimerThread::TimerId TimerThread::StartPeriodic(std::int64_t periodMs, Callback callback)
{
    if (periodMs < 1)
        return 0;
    return StartPeriodicTicks(clock_.MsToTicks(periodMs), std::move(callback));
}

TimerThread::TimerId TimerThread::StartPeriodicTicks(std::int64_t periodTicks, Callback callback)
{
    // Zero must be refused here because Add stores a period of 0 as a one-shot timer.
    if (periodTicks < 1)
        return 0;
    return Add(clock_.NowTicks() + periodTicks, periodTicks, std::move(callback));
}

TimerThread::TimerId TimerThread::Add(std::int64_t firstDeadline, std::int64_t period, Callback callback)
{
    if (!callback)
        return 0;
    std::lock_guard lock(mutex_);
    if (stopping_)
        return 0;
    TimerId id = nextId_++;
    // Id 0 means failure to callers and "nothing running" in running_, so the counter skips it
    // when it wraps.
    if (nextId_ == 0)
        nextId_ = 1;
    timers_[id] = Timer { firstDeadline, period, std::move(callback) };
    wake_.notify_all();
    return id;
}

bool TimerThread::Cancel(TimerId id)
{
    std::unique_lock lock(mutex_);
    // A one-shot timer has already left the map when its callback runs, so cancelling it then
    // returns false but still waits below. The caller must not hold a lock that the callback
    // needs.
    const bool found = timers_.erase(id) > 0;
    // Wait for a running callback of this timer, unless we are that callback.
    if (std::this_thread::get_id() != threadId_)
        callbackDone_.wait(lock, [&] { return running_ != id; });
    return found;
}

std::size_t TimerThread::ActiveCount() const
{
    std::lock_guard lock(mutex_);
    return timers_.size();
}

void TimerThread::Run()
{
    std::unique_lock lock(mutex_);
    threadId_ = std::this_thread::get_id();
    while (!stopping_) {
        // The earliest deadline.
        auto next = timers_.end();
        // On equal deadlines the strict comparison keeps the lower id, as the map is ordered by
        // id.
        for (auto it = timers_.begin(); it != timers_.end(); ++it)
            if (next == timers_.end() || it->second.deadline < next->second.deadline)
                next = it;
        if (next == timers_.end()) {
            wake_.wait(lock);
            continue;
        }
        const std::int64_t now = clock_.NowTicks();
        if (next->second.deadline > now) {
            const std::int64_t deadline = next->second.deadline;
            if (auto real = clock_.RealTimeOf(deadline)) {
                wake_.wait_until(lock, *real);
            } else {
                // A clock moved by hand: its move listener wakes us (it takes
                // mutex_, so a move between the reading above and this wait is
                // not lost).
                wake_.wait(lock);
            }
            // Search again after any wake-up: it may be spurious, or a timer may have been added
            // or cancelled.
            continue;
        }
        const TimerId id = next->first;
        // Copied because the map entry may be erased while the callback runs unlocked.
        Callback callback = next->second.callback;
        Timer& timer = next->second;
        if (timer.period == 0) {
            timers_.erase(next);
        } else {
            timer.deadline += timer.period;
            // With period 10, deadline 1000 and now 2500, the deadline becomes 1010, which is 1490
            // late and over the limit of 1000. Adding (149 + 1) * 10 gives 2510, the next future
            // deadline in phase.
            if (now - timer.deadline > kMaxCatchUpPeriods * timer.period)
                timer.deadline += ((now - timer.deadline) / timer.period + 1) * timer.period;
        }
        // Set before unlocking, so a Cancel that gets the mutex next sees the callback as running.
        running_ = id;
        lock.unlock();
        callback();
        lock.lock();
        running_ = 0;
        callbackDone_.notify_all();
    }
}
