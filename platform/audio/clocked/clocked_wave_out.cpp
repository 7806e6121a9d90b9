/*
 * Simulates playback by giving each buffer an end time on the clock when it is written and
 * finishing it once that time has passed. ends_ runs parallel to queue_: Write, FireDue and Reset
 * must change both together under mutex_, since FireDue pairs their fronts.
 */
#include "platform/audio/clocked/clocked_wave_out.h"

#include "platform/audio/internal/clock_pacer.h"

#include <algorithm>

namespace sx::audio {

ClockedWaveOut::ClockedWaveOut(Clock& clock, std::string wavPath)
    : clock_(clock)
    , wavPath_(std::move(wavPath))
{
    pacer_ = std::make_unique<internal::ClockPacer>(clock_, [this] { FireDue(); });
}

ClockedWaveOut::~ClockedWaveOut()
{
    pacer_.reset();
    Close();
}

int ClockedWaveOut::Open(const PcmFormat& format, const TargetHandle& target)
{
    std::lock_guard lock(mutex_);
    if (const int rc = CheckOpen(format); rc != kWaveOk)
        return rc;
    if (!wavPath_.empty() && !wav_.Open(wavPath_, format))
        return kWaveErrBadDevice;
    BeginOpening(format, target);
    lastEnd_ = clock_.NowTicks();
    return kWaveOk;
}

int ClockedWaveOut::Write(WaveHeader* header)
{
    int64_t end = 0;
    {
        std::lock_guard lock(mutex_);
        if (const int rc = Enqueue(header); rc != kWaveOk)
            return rc;
        // With lastEnd_ at 500 and 200 ticks of PCM, a write at 300 ends at 700, while one at 900,
        // after a gap, ends at 1100.
        end = std::max(lastEnd_, clock_.NowTicks()) + pacer_->DurationTicks(format_, header->bufferLength);
        lastEnd_ = end;
        ends_.push_back(end);
    }
    pacer_->ScheduleAt(end);
    return kWaveOk;
}

void ClockedWaveOut::FireDue()
{
    std::lock_guard lock(mutex_);
    const int64_t now = clock_.NowTicks();
    while (!queue_.empty() && ends_.front() <= now) {
        const WaveHeader* header = queue_.front();
        if (wav_.IsOpen())
            wav_.Write({ header->data, header->bufferLength });
        bytesPlayed_ += header->bufferLength;
        ends_.pop_front();
        FinishFront();
    }
}

void ClockedWaveOut::Reset()
{
    std::lock_guard lock(mutex_);
    ReturnQueued();
    // A callback scheduled for a discarded buffer may still come; it finds nothing due and
    // returns.
    ends_.clear();
    lastEnd_ = clock_.NowTicks();
}

void ClockedWaveOut::Close()
{
    // Takes mutex_ itself, so it must run before the lock below. Buffers still queued are returned
    // unplayed and do not reach the WAV file.
    Reset();
    std::lock_guard lock(mutex_);
    if (serial_ == 0)
        return;
    if (wav_.IsOpen())
        wavOk_ = wav_.Commit();
    EndOpening();
}

int64_t ClockedWaveOut::BytesPlayed() const
{
    std::lock_guard lock(mutex_);
    return bytesPlayed_;
}

} // namespace sx::audio
