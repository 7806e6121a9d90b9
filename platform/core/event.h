// Auto-reset and manual-reset events on a condition variable.
//
// An auto-reset event releases exactly one waiter per Set() and is then clear
// again; a manual-reset event stays set (releasing every waiter) until Reset().
// All members are thread-safe.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class Event {
public:
    enum class ResetMode { Auto, Manual };

    explicit Event(ResetMode mode = ResetMode::Auto, bool initiallySet = false);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Signals the event.
    void Set();
    // Clears the event.
    void Reset();
    // True when set (does not consume an auto-reset signal).
    bool IsSet() const;

    // Waits until the event is set; an auto-reset event is cleared by the waiter released.
    void Wait();
    // As Wait() for at most `timeoutMs` real milliseconds (0 = just test).
    // Returns true when the event was set, false on timeout.
    bool WaitFor(std::int64_t timeoutMs);
    // As Wait() until the steady_clock time `deadline`. Returns false on timeout.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline);

private:
    bool TakeLocked();
    const bool manual_;
    bool set_;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
};
