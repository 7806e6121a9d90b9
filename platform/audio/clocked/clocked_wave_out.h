// The wave output device of machines without a sound card and of tests: it
// "plays" each buffer in the time its PCM lasts on an injected clock, and
// writes what it played into a WAV file when given one.
#pragma once

#include "platform/audio/clocked/wav_file.h"
#include "platform/audio/internal/wave_device_base.h"
#include "platform/core/clock.h"

#include <deque>
#include <memory>
#include <string>

namespace sx::audio {

namespace internal {
class ClockPacer;
}

// Buffers are played back to back: each one ends bufferLength / bytes per
// second after the later of the previous one's end and the time it was
// written. On a clock moved by hand the done messages are posted while the
// clock moves; on the real clock from a timer thread. With a WAV path, the
// played PCM is written there (through a temporary file renamed into place
// when the device closes); without one the PCM is dropped (the null device).
// Calls come from the user-interface thread.
class ClockedWaveOut final : public internal::WaveDeviceBase<WaveOut> {
public:
    explicit ClockedWaveOut(Clock& clock = SystemClock(), std::string wavPath = "");
    ~ClockedWaveOut() override;

    int Open(const PcmFormat& format, const TargetHandle& target) override;
    int Write(WaveHeader* header) override;
    void Reset() override;
    void Close() override;

    // Bytes played since the device was constructed (all openings). Thread-safe.
    int64_t BytesPlayed() const;

private:
    void FireDue();

    Clock& clock_;
    std::string wavPath_;
    std::deque<int64_t> ends_; // clock ticks at which each queued buffer ends
    int64_t lastEnd_ = 0;
    int64_t bytesPlayed_ = 0;
    WavWriter wav_;
    bool wavOk_ = true;
    std::unique_ptr<internal::ClockPacer> pacer_; // last: stops first
};

} // namespace sx::audio
