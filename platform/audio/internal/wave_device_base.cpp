/*
 * Carries a caller's buffer header through its states and ties it to one opening of the device. A
 * nonzero serial_ means open: BeginOpening sets it, Enqueue accepts headers while it lasts, and
 * EndOpening zeroes it. FinishFront hands back one header with a message, while ReturnQueued hands
 * back the rest silently. The protected functions take no lock themselves, so the back end must
 * already hold mutex_ when it calls them.
 */
#include "platform/audio/internal/wave_device_base.h"

#include <atomic>
#include <type_traits>

namespace sx::audio::internal {

namespace {

// A new serial number for a device opening (never 0). Thread-safe.
uint32_t NextWaveSerial()
{
    static std::atomic<uint32_t> next { 1 };
    uint32_t serial = next.fetch_add(1);
    // After 4294967295 the counter wraps to 0, which stands for a closed device, so that value is
    // skipped.
    if (serial == 0)
        serial = next.fetch_add(1);
    return serial;
}

constexpr void MarkDone(WaveHeader* header)
{
    header->flags = (header->flags & ~kWhdrInQueue) | kWhdrDone;
}

} // namespace

template<class Interface> int WaveDeviceBase<Interface>::Prepare(WaveHeader* header)
{
    if (header == nullptr || header->data == nullptr || header->bufferLength == 0)
        return kWaveErrInvalParam;
    header->flags |= kWhdrPrepared;
    return kWaveOk;
}

template<class Interface> int WaveDeviceBase<Interface>::Unprepare(WaveHeader* header)
{
    std::lock_guard lock(mutex_);
    if (header == nullptr)
        return kWaveErrInvalParam;
    // The device still holds a pointer to a queued header, so the caller may not take it back yet.
    if ((header->flags & kWhdrInQueue) != 0)
        return kWaveErrStillPlaying;
    header->flags &= ~kWhdrPrepared;
    return kWaveOk;
}

template<class Interface> bool WaveDeviceBase<Interface>::IsOpen() const
{
    std::lock_guard lock(mutex_);
    return serial_ != 0;
}

template<class Interface> uint32_t WaveDeviceBase<Interface>::Serial() const
{
    std::lock_guard lock(mutex_);
    return serial_;
}

template<class Interface> int WaveDeviceBase<Interface>::QueuedCount() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(queue_.size());
}

template<class Interface> int WaveDeviceBase<Interface>::CheckOpen(const PcmFormat& format) const
{
    if (serial_ != 0)
        return kWaveErrAllocated;
    if (!format.IsValid())
        return kWaveErrBadFormat;
    return kWaveOk;
}

template<class Interface>
void WaveDeviceBase<Interface>::BeginOpening(const PcmFormat& format, const TargetHandle& target)
{
    format_ = format;
    target_ = target;
    serial_ = NextWaveSerial();
}

// Leaves queue_ alone, so headers still waiting have to be handed back separately through
// ReturnQueued.
template<class Interface> void WaveDeviceBase<Interface>::EndOpening()
{
    serial_ = 0;
    target_.reset();
}

template<class Interface> int WaveDeviceBase<Interface>::Enqueue(WaveHeader* header)
{
    if (serial_ == 0)
        return kWaveErrInvalHandle;
    if (header == nullptr || header->data == nullptr || header->bufferLength == 0)
        return kWaveErrInvalParam;
    // Refusing a queued header keeps the same pointer from entering the queue twice. A done header
    // keeps its prepared flag and can be queued again without another Prepare.
    if ((header->flags & kWhdrPrepared) == 0 || (header->flags & kWhdrInQueue) != 0)
        return kWaveErrUnprepared;
    header->flags = (header->flags & ~kWhdrDone) | kWhdrInQueue;
    if constexpr (std::is_same_v<Interface, WaveIn>)
        header->bytesRecorded = 0;
    queue_.push_back(header);
    return kWaveOk;
}

template<class Interface> void WaveDeviceBase<Interface>::FinishFront()
{
    constexpr UINT kMessage = std::is_same_v<Interface, WaveIn> ? MM_WIM_DATA : MM_WOM_DONE;
    WaveHeader* header = queue_.front();
    queue_.pop_front();
    // The flags change before the message is posted, so the receiver finds the header done and off
    // the queue.
    MarkDone(header);
    PostMessage(target_, kMessage, serial_, reinterpret_cast<LPARAM>(header));
}

template<class Interface> void WaveDeviceBase<Interface>::ReturnQueued()
{
    for (WaveHeader* header : queue_)
        MarkDone(header);
    queue_.clear();
}

// The member bodies are visible only here, so these instantiations supply the code that the
// header's extern template declarations refer to.
template class WaveDeviceBase<WaveOut>;
template class WaveDeviceBase<WaveIn>;

} // namespace sx::audio::internal
