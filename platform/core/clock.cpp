/*
 * Supplies time as nanosecond ticks, either from std::chrono::steady_clock or from an atomic
 * counter that tests move. Milliseconds are the ticks divided by 1'000'000 with the fraction
 * dropped. A manual move changes the counter first and calls the listeners afterwards, so a
 * listener already reads the new time.
 */
#include "platform/core/clock.h"

#include <vector>

std::int64_t SteadyClock::NowMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t SteadyClock::NowTicks() const
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::optional<std::chrono::steady_clock::time_point> SteadyClock::RealTimeOf(std::int64_t ticks) const
{
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::nanoseconds(ticks)));
}

Clock& SystemClock()
{
    // Created on the first call; the language makes that initialization thread-safe.
    static SteadyClock clock;
    return clock;
}

ManualClock::ManualClock(std::int64_t startMs)
    : ticks_(startMs * 1'000'000)
{
}

std::int64_t ManualClock::NowMs() const
{
    return ticks_.load() / 1'000'000;
}

std::int64_t ManualClock::NowTicks() const
{
    return ticks_.load();
}

int ManualClock::AddMoveListener(std::function<void()> onMove)
{
    std::lock_guard lock(listenersMutex_);
    const int id = nextListener_++;
    listeners_.emplace(id, std::move(onMove));
    return id;
}

void ManualClock::RemoveMoveListener(int id)
{
    std::lock_guard lock(listenersMutex_);
    listeners_.erase(id);
}

void ManualClock::AdvanceMs(std::int64_t ms)
{
    AdvanceTicks(ms * 1'000'000);
}

void ManualClock::AdvanceTicks(std::int64_t ticks)
{
    // A move of zero or less changes nothing and calls no listener.
    if (ticks <= 0)
        return;
    ticks_.fetch_add(ticks);
    NotifyMoved();
}

void ManualClock::SetMs(std::int64_t ms)
{
    const std::int64_t target = ms * 1'000'000;
    std::int64_t current = ticks_.load();
    // A failed exchange reloads `current`, so the loop also ends once another thread has passed
    // the target, and time never goes back. Listeners are called even when nothing moved.
    while (current < target && !ticks_.compare_exchange_weak(current, target)) { }
    NotifyMoved();
}

void ManualClock::NotifyMoved()
{
    // Listeners are called under the registry lock so that a listener being
    // removed is never called afterwards.
    std::lock_guard lock(listenersMutex_);
    for (auto& [id, listener] : listeners_)
        listener();
}
