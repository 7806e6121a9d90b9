// Wakes a clocked device when its clock may have reached a deadline.
#pragma once

#include "platform/audio/wave_types.h"
#include "platform/core/clock.h"
#include "platform/core/timer_thread.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace sx::audio::internal {

// On a clock moved by hand, `fire` runs after every move, on the thread that
// moves it (so a test that moves the clock finds the device's messages queued
// when the move returns). On a real clock, `fire` runs on a timer thread at
// the times given to ScheduleAt. The destructor returns once `fire` is not
// running and will not run again.
class ClockPacer {
public:
    ClockPacer(Clock& clock, std::function<void()> fire);
    ~ClockPacer();
    ClockPacer(const ClockPacer&) = delete;
    ClockPacer& operator=(const ClockPacer&) = delete;

    // Asks for `fire` at clock time `ticks` (or soon after). Thread-safe.
    void ScheduleAt(int64_t ticks);
    int64_t NowTicks() const { return clock_.NowTicks(); }
    int64_t TicksPerSecond() const { return clock_.TicksPerSecond(); }
    // The clock ticks that `bytes` of PCM in `format` last. Thread-safe.
    int64_t DurationTicks(const PcmFormat& format, uint32_t bytes) const;

private:
    Clock& clock_;
    std::function<void()> fire_;
    int listener_ = 0;
    std::unique_ptr<TimerThread> timer_;
};

} // namespace sx::audio::internal
