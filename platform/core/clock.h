// Monotonic clocks behind an interface that tests replace.
//
// NowMs() is a millisecond counter that never goes back (the programs' system
// time in milliseconds); NowTicks() is the high-resolution counter with
// TicksPerSecond() ticks per second (the programs' performance counter). Both
// count from an arbitrary start. SystemClock() follows std::chrono::steady_clock;
// ManualClock only moves when a test moves it, so no test waits on real time.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since the clock's start. Thread-safe.
    virtual std::int64_t NowMs() const = 0;
    // High-resolution ticks since the clock's start. Thread-safe.
    virtual std::int64_t NowTicks() const = 0;
    // Ticks per second of NowTicks(); constant. Thread-safe.
    virtual std::int64_t TicksPerSecond() const = 0;

    // The steady_clock time at which NowTicks() reaches `ticks`, or nothing for
    // a clock that moves only by hand (its waiters wait for AddMoveListener
    // callbacks instead). Thread-safe.
    virtual std::optional<std::chrono::steady_clock::time_point> RealTimeOf(std::int64_t ticks) const = 0;

    // Registers `onMove`, called after every move of a clock moved by hand
    // (on the thread that moves it); returns an id for RemoveMoveListener. Real
    // clocks never call it. The listener must not add or remove listeners.
    // Thread-safe.
    virtual int AddMoveListener(std::function<void()> onMove) = 0;
    virtual void RemoveMoveListener(int id) = 0;

    // Milliseconds expressed in ticks of this clock.
    std::int64_t MsToTicks(std::int64_t ms) const { return ms * (TicksPerSecond() / 1000); }
};

// The real monotonic clock (std::chrono::steady_clock, nanosecond ticks).
class SteadyClock final : public Clock {
public:
    std::int64_t NowMs() const override;
    std::int64_t NowTicks() const override;
    std::int64_t TicksPerSecond() const override { return 1'000'000'000; }
    std::optional<std::chrono::steady_clock::time_point> RealTimeOf(std::int64_t ticks) const override;
    int AddMoveListener(std::function<void()>) override { return 0; }
    void RemoveMoveListener(int) override { }
};

// The process's real clock; lives for the whole process. Thread-safe.
Clock& SystemClock();

// A clock that tests move by hand (nanosecond ticks, starting at 0).
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t startMs = 0);
    std::int64_t NowMs() const override;
    std::int64_t NowTicks() const override;
    std::int64_t TicksPerSecond() const override { return 1'000'000'000; }
    std::optional<std::chrono::steady_clock::time_point> RealTimeOf(std::int64_t) const override
    {
        return std::nullopt;
    }
    int AddMoveListener(std::function<void()> onMove) override;
    void RemoveMoveListener(int id) override;

    // Moves the clock forward (negative values are ignored) and then calls the
    // move listeners. Thread-safe.
    void AdvanceMs(std::int64_t ms);
    void AdvanceTicks(std::int64_t ticks);
    // Sets the time, never backwards. Thread-safe.
    void SetMs(std::int64_t ms);

private:
    void NotifyMoved();
    std::atomic<std::int64_t> ticks_;
    mutable std::mutex listenersMutex_;
    std::map<int, std::function<void()>> listeners_;
    int nextListener_ = 1;
};
