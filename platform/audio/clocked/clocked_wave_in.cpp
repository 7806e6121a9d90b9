/*
 * Simulates recording by moving cursor_ along the clock, one buffer length at a time. Start and
 * AddBuffer schedule a callback for the front buffer's due time; FireDue then fills whatever is
 * due and schedules the next. mutex_ guards the state and is not recursive, so ScheduleFront,
 * which locks it, is called only after the caller's own lock is released.
 */
#include "platform/audio/clocked/clocked_wave_in.h"

#include "platform/audio/internal/clock_pacer.h"

#include <algorithm>
#include <cstring>

namespace sx::audio {

ClockedWaveIn::ClockedWaveIn(Clock& clock, std::string wavPath)
    : clock_(clock)
    , wavPath_(std::move(wavPath))
{
    pacer_ = std::make_unique<internal::ClockPacer>(clock_, [this] { FireDue(); });
}

ClockedWaveIn::~ClockedWaveIn()
{
    pacer_.reset();
    Close();
}

int ClockedWaveIn::Open(const PcmFormat& format, const TargetHandle& target)
{
    std::lock_guard lock(mutex_);
    if (const int rc = CheckOpen(format); rc != kWaveOk)
        return rc;
    // Without a file the source counts as ended from the start, which makes FireDue deliver
    // silence.
    sourceEnded_ = true;
    sourceBytes_ = 0;
    if (!wavPath_.empty()) {
        if (!source_.Open(wavPath_))
            return kWaveErrBadDevice;
        if (!(source_.Format() == format)) {
            source_.Close();
            return kWaveErrBadFormat;
        }
        sourceEnded_ = false;
    }
    BeginOpening(format, target);
    started_ = false;
    return kWaveOk;
}

int ClockedWaveIn::AddBuffer(WaveHeader* header)
{
    {
        std::lock_guard lock(mutex_);
        const bool wasEmpty = queue_.empty();
        if (const int rc = Enqueue(header); rc != kWaveOk)
            return rc;
        // With the cursor at 1000 and a buffer arriving at 1500, recording continues from 1500;
        // otherwise the new buffer would be due too early.
        if (wasEmpty && started_)
            cursor_ = std::max(cursor_, clock_.NowTicks()); // the time without buffers is lost
    }
    ScheduleFront();
    return kWaveOk;
}

void ClockedWaveIn::ScheduleFront()
{
    int64_t due = 0;
    {
        std::lock_guard lock(mutex_);
        if (!started_ || queue_.empty())
            return;
        due = cursor_ + pacer_->DurationTicks(format_, queue_.front()->bufferLength);
    }
    pacer_->ScheduleAt(due);
}

int ClockedWaveIn::Start()
{
    {
        std::lock_guard lock(mutex_);
        if (serial_ == 0)
            return kWaveErrInvalHandle;
        // A second Start() must not move the cursor, or the front buffer would lose the time
        // already recorded for it.
        if (started_)
            return kWaveOk;
        started_ = true;
        cursor_ = clock_.NowTicks();
    }
    ScheduleFront();
    return kWaveOk;
}

int ClockedWaveIn::Stop()
{
    std::lock_guard lock(mutex_);
    if (serial_ == 0)
        return kWaveErrInvalHandle;
    // Queued buffers stay queued, and a callback still pending finds started_ false and does
    // nothing.
    started_ = false;
    return kWaveOk;
}

void ClockedWaveIn::FireDue()
{
    bool more = false;
    {
        std::lock_guard lock(mutex_);
        const int64_t now = clock_.NowTicks();
        // Catches up when the clock has jumped: with the cursor at 0, buffers of 100 ticks and the
        // time at 250, two are filled, the cursor ends at 200 and the third is scheduled for 300.
        while (started_ && !queue_.empty()) {
            WaveHeader* header = queue_.front();
            const int64_t due = cursor_ + pacer_->DurationTicks(format_, header->bufferLength);
            if (due > now)
                break;
            size_t got = 0;
            if (!sourceEnded_) {
                got = source_.Read({ header->data, header->bufferLength });
                sourceBytes_ += static_cast<int64_t>(got);
                // Only a short read marks the end. A file of exactly two buffers is therefore
                // exhausted at the third, whose read returns 0 bytes.
                sourceEnded_ = got < header->bufferLength;
            }
            // The part the file could not fill becomes zeros, and the buffer still counts as fully
            // recorded.
            std::memset(header->data + got, 0, header->bufferLength - got);
            header->bytesRecorded = header->bufferLength;
            // Advances to the due time and not to now, so late callbacks do not add up to drift.
            cursor_ = due;
            FinishFront();
        }
        more = started_ && !queue_.empty();
    }
    if (more)
        ScheduleFront();
}

void ClockedWaveIn::Reset()
{
    std::lock_guard lock(mutex_);
    started_ = false;
    ReturnQueued();
}

void ClockedWaveIn::Close()
{
    Reset();
    std::lock_guard lock(mutex_);
    if (serial_ == 0)
        return;
    source_.Close();
    EndOpening();
}

int64_t ClockedWaveIn::SourceBytesDelivered() const
{
    std::lock_guard lock(mutex_);
    return sourceBytes_;
}

bool ClockedWaveIn::SourceExhausted() const
{
    std::lock_guard lock(mutex_);
    return sourceEnded_;
}

} // namespace sx::audio
