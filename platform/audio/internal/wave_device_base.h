// The part every wave back end shares: the queue of the caller's headers, the
// opening's serial number and target, and the header bookkeeping.
#pragma once

#include "platform/audio/wave_in.h"
#include "platform/audio/wave_out.h"

#include <cstdint>
#include <deque>
#include <mutex>

namespace sx::audio::internal {

// Base of the wave devices (Interface is WaveOut or WaveIn). It keeps the
// queued headers in order, the serial number and target of the current
// opening, checks headers on Prepare / Unprepare / queueing, hands a finished
// buffer back with the device's message (MM_WOM_DONE for output, MM_WIM_DATA
// for input) and every queued one back on a reset. One mutex guards this
// state and the back end's own; the protected functions are called with it
// held. A back end implements Open, its queueing call, Reset and Close.
template<class Interface> class WaveDeviceBase : public Interface {
public:
    int Prepare(WaveHeader* header) override;
    int Unprepare(WaveHeader* header) override;
    bool IsOpen() const override;
    uint32_t Serial() const override;
    int QueuedCount() const override;

protected:
    // kWaveOk when an opening in `format` may begin; kWaveErrAllocated while
    // open, kWaveErrBadFormat for a format no device takes.
    int CheckOpen(const PcmFormat& format) const;
    // Begins an opening: keeps `format` and `target` and takes a new serial.
    void BeginOpening(const PcmFormat& format, const TargetHandle& target);
    // Ends the opening: serial 0, target released.
    void EndOpening();

    // Checks `header` and queues it at the back: done cleared, in-queue set
    // (an input header's bytesRecorded cleared). Returns kWaveOk,
    // kWaveErrInvalHandle when closed, kWaveErrInvalParam or kWaveErrUnprepared
    // (also for a header already queued).
    int Enqueue(WaveHeader* header);
    // Takes the front header off the queue (which must not be empty), marks it
    // done and posts the device's message for it with this opening's serial.
    // Posting under the lock means nothing more is posted for an opening once
    // Reset or Close has returned.
    void FinishFront();
    // Marks every queued header done and empties the queue; posts nothing.
    void ReturnQueued();

    mutable std::mutex mutex_;
    std::deque<WaveHeader*> queue_;
    PcmFormat format_;
    TargetHandle target_;
    uint32_t serial_ = 0;
};

extern template class WaveDeviceBase<WaveOut>;
extern template class WaveDeviceBase<WaveIn>;

} // namespace sx::audio::internal
