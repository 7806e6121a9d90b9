#include "platform/audio/clocked/clocked_wave_in.h"

#include "platform/audio/internal/clock_pacer.h"
#include "platform/audio/internal/wave_util.h"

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
    if (serial_ != 0)
        return kWaveErrAllocated;
    if (!format.IsValid())
        return kWaveErrBadFormat;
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
    format_ = format;
    target_ = target;
    serial_ = internal::NextWaveSerial();
    started_ = false;
    return kWaveOk;
}

int ClockedWaveIn::Prepare(WaveHeader* header)
{
    return internal::PrepareHeader(header);
}

int ClockedWaveIn::Unprepare(WaveHeader* header)
{
    std::lock_guard lock(mutex_);
    return internal::UnprepareHeader(header);
}

int64_t ClockedWaveIn::DurationTicks(uint32_t bytes) const
{
    const int64_t perSecond = std::max<int64_t>(1, format_.BytesPerSecond());
    return static_cast<int64_t>(bytes) * clock_.TicksPerSecond() / perSecond;
}

int ClockedWaveIn::AddBuffer(WaveHeader* header)
{
    {
        std::lock_guard lock(mutex_);
        if (serial_ == 0)
            return kWaveErrInvalHandle;
        if (const int rc = internal::CheckQueueable(header); rc != kWaveOk)
            return rc;
        header->flags = (header->flags & ~kWhdrDone) | kWhdrInQueue;
        header->bytesRecorded = 0;
        if (queue_.empty() && started_)
            cursor_ = std::max(cursor_, clock_.NowTicks()); // the time without buffers is lost
        queue_.push_back(header);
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
        due = cursor_ + DurationTicks(queue_.front()->bufferLength);
    }
    pacer_->ScheduleAt(due);
}

int ClockedWaveIn::Start()
{
    {
        std::lock_guard lock(mutex_);
        if (serial_ == 0)
            return kWaveErrInvalHandle;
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
    started_ = false;
    return kWaveOk;
}

void ClockedWaveIn::FireDue()
{
    bool more = false;
    {
        std::lock_guard lock(mutex_);
        const int64_t now = clock_.NowTicks();
        while (started_ && !queue_.empty()) {
            WaveHeader* header = queue_.front();
            const int64_t due = cursor_ + DurationTicks(header->bufferLength);
            if (due > now)
                break;
            size_t got = 0;
            if (!sourceEnded_) {
                got = source_.Read({ header->data, header->bufferLength });
                sourceBytes_ += static_cast<int64_t>(got);
                sourceEnded_ = got < header->bufferLength;
            }
            std::memset(header->data + got, 0, header->bufferLength - got);
            header->bytesRecorded = header->bufferLength;
            header->flags = (header->flags & ~kWhdrInQueue) | kWhdrDone;
            queue_.pop_front();
            cursor_ = due;
            PostMessage(target_, MM_WIM_DATA, serial_, reinterpret_cast<LPARAM>(header));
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
    for (WaveHeader* header : queue_)
        header->flags = (header->flags & ~kWhdrInQueue) | kWhdrDone;
    queue_.clear();
}

void ClockedWaveIn::Close()
{
    Reset();
    std::lock_guard lock(mutex_);
    if (serial_ == 0)
        return;
    source_.Close();
    serial_ = 0;
    target_.reset();
}

bool ClockedWaveIn::IsOpen() const
{
    std::lock_guard lock(mutex_);
    return serial_ != 0;
}

uint32_t ClockedWaveIn::Serial() const
{
    std::lock_guard lock(mutex_);
    return serial_;
}

int ClockedWaveIn::QueuedCount() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(queue_.size());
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
