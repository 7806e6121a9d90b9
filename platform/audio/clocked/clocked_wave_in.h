// The wave input device of machines without a sound card and of tests: it
// "records" a WAV file (or silence) at the pace of an injected clock.
#pragma once

#include "platform/audio/clocked/wav_file.h"
#include "platform/audio/internal/wave_device_base.h"
#include "platform/core/clock.h"

#include <memory>
#include <string>

namespace sx::audio {

namespace internal {
class ClockPacer;
}

// While started, the front queued buffer is filled once the time its PCM
// lasts has passed on the clock since the previous one was filled; time that
// passes with no buffer queued is lost, as on a sound card. The PCM comes from
// a WAV file (which must have the opened format) and is silence after its end
// or without a file. On a clock moved by hand the data messages are posted
// while the clock moves; on the real clock from a timer thread. Calls come
// from the user-interface thread.
class ClockedWaveIn final : public internal::WaveDeviceBase<WaveIn> {
public:
    explicit ClockedWaveIn(Clock& clock = SystemClock(), std::string wavPath = "");
    ~ClockedWaveIn() override;

    int Open(const PcmFormat& format, const TargetHandle& target) override;
    int AddBuffer(WaveHeader* header) override;
    int Start() override;
    int Stop() override;
    void Reset() override;
    void Close() override;

    // Bytes of the WAV file's data delivered so far in this opening, and
    // whether its end has been reached (always true without a file).
    int64_t SourceBytesDelivered() const;
    bool SourceExhausted() const;

private:
    void FireDue();
    void ScheduleFront();

    Clock& clock_;
    std::string wavPath_;
    bool started_ = false;
    int64_t cursor_ = 0; // clock ticks up to which input has been "recorded"
    WavReader source_;
    int64_t sourceBytes_ = 0;
    bool sourceEnded_ = true;
    std::unique_ptr<internal::ClockPacer> pacer_; // last: stops first
};

} // namespace sx::audio
