// What every wave device offers, output or input: opening, the header
// bookkeeping, handing every queued buffer back, and the opening's serial.
#pragma once

#include "platform/audio/wave_types.h"
#include "platform/core/message_target.h"

namespace sx::audio {

// One wave device (WaveOut plays, WaveIn records). A program opens it with a
// format and the window that receives the device's messages, prepares its
// headers and queues them; each finished one comes back in order with a
// posted message. Every call is made from the user-interface thread;
// notifications arrive there as posted messages.
class WaveDevice {
public:
    virtual ~WaveDevice() = default;

    // Opens the device for `format`; its messages go to `target`. Returns
    // kWaveOk, kWaveErrAllocated when already open, kWaveErrBadFormat when the
    // format cannot be played or recorded, kWaveErrBadDevice when the device
    // is missing.
    virtual int Open(const PcmFormat& format, const TargetHandle& target) = 0;

    // Marks a header prepared (data and bufferLength set by the caller).
    // Returns kWaveOk or kWaveErrInvalParam for a header without data.
    virtual int Prepare(WaveHeader* header) = 0;
    // Releases a prepared header. Returns kWaveErrStillPlaying while it is queued.
    virtual int Unprepare(WaveHeader* header) = 0;

    // Stops and gives every queued header back at once: each is marked done
    // and leaves the queue (an input header keeps the bytes filled so far), and
    // no message is posted for them. After it returns the device no longer
    // touches any of their data.
    virtual void Reset() = 0;

    // Resets and closes the device. Messages already posted keep the old
    // serial. Safe to call when closed.
    virtual void Close() = 0;

    virtual bool IsOpen() const = 0;
    // The serial number of the current opening (0 when closed); carried in the
    // wParam of every message of this opening.
    virtual uint32_t Serial() const = 0;
    // Headers queued and not yet finished. Thread-safe.
    virtual int QueuedCount() const = 0;
};

} // namespace sx::audio
