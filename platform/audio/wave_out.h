// A wave output device: plays queued PCM buffers in order and reports each
// finished one to a window.
#pragma once

#include "platform/audio/wave_types.h"
#include "platform/core/message_target.h"

namespace sx::audio {

// One output device. Open it with a format and the window that receives
// MM_WOM_DONE, prepare headers, write them; each played buffer comes back in
// order. Every call is made from the user-interface thread; notifications
// arrive there as posted messages. Back ends: ALSA (alsa/), and a clocked one
// that plays into a WAV file or nowhere at the pace of a clock (clocked/).
class WaveOut {
public:
    virtual ~WaveOut() = default;

    // Opens the device for `format`; buffer-done messages go to `target`.
    // Returns kWaveOk, kWaveErrAllocated when already open, kWaveErrBadFormat
    // when the format cannot be played, kWaveErrBadDevice when the device is
    // missing.
    virtual int Open(const PcmFormat& format, const TargetHandle& target) = 0;

    // Marks a header prepared (data and bufferLength set by the caller).
    // Returns kWaveOk or kWaveErrInvalParam for a header without data.
    virtual int Prepare(WaveHeader* header) = 0;
    // Releases a prepared header. Returns kWaveErrStillPlaying while it is queued.
    virtual int Unprepare(WaveHeader* header) = 0;

    // Queues a prepared header for playing (its done flag is cleared).
    // Returns kWaveOk, kWaveErrInvalHandle when closed, kWaveErrUnprepared.
    virtual int Write(WaveHeader* header) = 0;

    // Stops playing and gives every queued header back at once: each is marked
    // done and leaves the queue, and no message is posted for them. After it
    // returns the device no longer reads any of their data.
    virtual void Reset() = 0;

    // Resets and closes the device. Messages already posted keep the old
    // serial. Safe to call when closed.
    virtual void Close() = 0;

    virtual bool IsOpen() const = 0;
    // The serial number of the current opening (0 when closed); carried in the
    // wParam of every message of this opening.
    virtual uint32_t Serial() const = 0;
    // Headers queued and not yet played. Thread-safe.
    virtual int QueuedCount() const = 0;
};

} // namespace sx::audio
