/*
 * Guards one flag with a mutex and lets waiters sleep on a condition variable until it is set.
 */
#include "platform/core/event.h"

Event::Event(ResetMode mode, bool initiallySet)
    : manual_(mode == ResetMode::Manual)
    , set_(initiallySet)
{
}

void Event::Set()
{
    std::lock_guard lock(mutex_);
    // The flag does not count: two Set() calls before a wait release one auto-reset waiter.
    set_ = true;
    if (manual_)
        cv_.notify_all();
    else
        cv_.notify_one();
}

void Event::Reset()
{
    std::lock_guard lock(mutex_);
    set_ = false;
}

bool Event::IsSet() const
{
    std::lock_guard lock(mutex_);
    return set_;
}

// Call with mutex_ held: testing and clearing in one locked step keeps two waiters from taking the
// same signal.
bool Event::TakeLocked()
{
    if (!set_)
        return false;
    if (!manual_)
        set_ = false;
    return true;
}

void Event::Wait()
{
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return set_; });
    TakeLocked();
}

bool Event::WaitFor(std::int64_t timeoutMs)
{
    return WaitUntil(
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs));
}

bool Event::WaitUntil(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(mutex_);
    if (!cv_.wait_until(lock, deadline, [this] { return set_; }))
        return false;
    return TakeLocked();
}
