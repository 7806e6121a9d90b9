// A wave input device: fills queued buffers with recorded PCM in order and
// reports each full one to a window.
#pragma once

#include "platform/audio/wave_types.h"
#include "platform/core/message_target.h"

namespace sx::audio {

// One input device. Open it with a format and the window that receives
// MM_WIM_DATA, add prepared buffers, start it; each filled buffer comes back
// in order with bytesRecorded set. Every call is made from the user-interface
// thread; notifications arrive there as posted messages. Back ends: ALSA
// (alsa/), and a clocked one that "records" a WAV file or silence at the pace
// of a clock (clocked/).
class WaveIn {
public:
    virtual ~WaveIn() = default;

    // Opens the device for `format`; data messages go to `target`. Returns
    // kWaveOk, kWaveErrAllocated, kWaveErrBadFormat or kWaveErrBadDevice.
    virtual int Open(const PcmFormat& format, const TargetHandle& target) = 0;

    // As WaveOut::Prepare / Unprepare.
    virtual int Prepare(WaveHeader* header) = 0;
    virtual int Unprepare(WaveHeader* header) = 0;

    // Queues a prepared header to be filled (bytesRecorded := 0, done cleared).
    // Returns kWaveOk, kWaveErrInvalHandle or kWaveErrUnprepared.
    virtual int AddBuffer(WaveHeader* header) = 0;

    // Starts and stops recording; buffers stay queued while stopped.
    virtual int Start() = 0;
    virtual int Stop() = 0;

    // Stops and gives every queued header back at once (marked done, with the
    // bytes filled so far; no message is posted for them). After it returns the
    // device no longer writes into any of them.
    virtual void Reset() = 0;

    // Resets and closes the device. Safe to call when closed.
    virtual void Close() = 0;

    virtual bool IsOpen() const = 0;
    virtual uint32_t Serial() const = 0;
    // Headers queued and not yet filled. Thread-safe.
    virtual int QueuedCount() const = 0;
};

} // namespace sx::audio
