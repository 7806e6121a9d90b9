/*
 * Runs the callback from a timer thread if the clock can map its ticks to real time, and otherwise
 * from a listener on the clock's moves, which leaves ScheduleAt nothing to do.
 */
#include "platform/audio/internal/clock_pacer.h"

#include <algorithm>

namespace sx::audio::internal {

ClockPacer::ClockPacer(Clock& clock, std::function<void()> fire)
    : clock_(clock)
    , fire_(std::move(fire))
{
    if (clock_.RealTimeOf(clock_.NowTicks()).has_value())
        timer_ = std::make_unique<TimerThread>(clock_);
    else
        listener_ = clock_.AddMoveListener([this] { fire_(); });
}

ClockPacer::~ClockPacer()
{
    if (timer_ != nullptr)
        timer_->Stop();
    if (listener_ != 0)
        clock_.RemoveMoveListener(listener_);
}

void ClockPacer::ScheduleAt(int64_t ticks)
{
    if (timer_ == nullptr)
        return;
    const int64_t perMs = clock_.TicksPerSecond() / 1000;
    // Rounds up so the timer is not set short of the deadline: at 10,000 ticks per ms, 25,001
    // ticks ahead gives 3 ms, not 2.
    const int64_t delayMs = (ticks - clock_.NowTicks() + perMs - 1) / perMs;
    timer_->StartOneShot(delayMs, [this] { fire_(); });
}

int64_t ClockPacer::DurationTicks(const PcmFormat& format, uint32_t bytes) const
{
    // The floor of 1 keeps a format with no byte rate from dividing by zero.
    const int64_t perSecond = std::max<int64_t>(1, format.BytesPerSecond());
    return static_cast<int64_t>(bytes) * clock_.TicksPerSecond() / perSecond;
}

} // namespace sx::audio::internal
