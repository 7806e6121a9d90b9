#include "platform/audio/clocked/clocked_wave_out.h"

#include "platform/audio/internal/clock_pacer.h"
#include "platform/audio/internal/wave_util.h"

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
    if (serial_ != 0)
        return kWaveErrAllocated;
    if (!format.IsValid())
        return kWaveErrBadFormat;
    if (!wavPath_.empty() && !wav_.Open(wavPath_, format))
        return kWaveErrBadDevice;
    format_ = format;
    target_ = target;
    serial_ = internal::NextWaveSerial();
    lastEnd_ = clock_.NowTicks();
    return kWaveOk;
}

int ClockedWaveOut::Prepare(WaveHeader* header)
{
    return internal::PrepareHeader(header);
}

int ClockedWaveOut::Unprepare(WaveHeader* header)
{
    std::lock_guard lock(mutex_);
    return internal::UnprepareHeader(header);
}

int64_t ClockedWaveOut::DurationTicks(uint32_t bytes) const
{
    const int64_t perSecond = std::max<int64_t>(1, format_.BytesPerSecond());
    return static_cast<int64_t>(bytes) * clock_.TicksPerSecond() / perSecond;
}

int ClockedWaveOut::Write(WaveHeader* header)
{
    int64_t end = 0;
    {
        std::lock_guard lock(mutex_);
        if (serial_ == 0)
            return kWaveErrInvalHandle;
        if (const int rc = internal::CheckQueueable(header); rc != kWaveOk)
            return rc;
        header->flags = (header->flags & ~kWhdrDone) | kWhdrInQueue;
        end = std::max(lastEnd_, clock_.NowTicks()) + DurationTicks(header->bufferLength);
        lastEnd_ = end;
        queue_.push_back({ header, end });
    }
    pacer_->ScheduleAt(end);
    return kWaveOk;
}

void ClockedWaveOut::FireDue()
{
    std::lock_guard lock(mutex_);
    const int64_t now = clock_.NowTicks();
    while (!queue_.empty() && queue_.front().end <= now) {
        WaveHeader* header = queue_.front().header;
        queue_.pop_front();
        if (wav_.IsOpen())
            wav_.Write({ header->data, header->bufferLength });
        bytesPlayed_ += header->bufferLength;
        header->flags = (header->flags & ~kWhdrInQueue) | kWhdrDone;
        // Posted under the lock: once Reset() or Close() returns, nothing more
        // is posted for this opening.
        PostMessage(target_, MM_WOM_DONE, serial_, reinterpret_cast<LPARAM>(header));
    }
}

void ClockedWaveOut::Reset()
{
    std::lock_guard lock(mutex_);
    for (const Pending& p : queue_)
        p.header->flags = (p.header->flags & ~kWhdrInQueue) | kWhdrDone;
    queue_.clear();
    lastEnd_ = clock_.NowTicks();
}

void ClockedWaveOut::Close()
{
    Reset();
    std::lock_guard lock(mutex_);
    if (serial_ == 0)
        return;
    if (wav_.IsOpen())
        wavOk_ = wav_.Commit();
    serial_ = 0;
    target_.reset();
}

bool ClockedWaveOut::IsOpen() const
{
    std::lock_guard lock(mutex_);
    return serial_ != 0;
}

uint32_t ClockedWaveOut::Serial() const
{
    std::lock_guard lock(mutex_);
    return serial_;
}

int ClockedWaveOut::QueuedCount() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(queue_.size());
}

int64_t ClockedWaveOut::BytesPlayed() const
{
    std::lock_guard lock(mutex_);
    return bytesPlayed_;
}

} // namespace sx::audio
