// A wave input device: fills queued buffers with recorded PCM in order and
// reports each full one to a window.
#pragma once

#include "platform/audio/wave_device.h"

namespace sx::audio {

// One input device. Open it with a format and the window that receives
// MM_WIM_DATA, add prepared buffers, start it; each filled buffer comes back
// in order with bytesRecorded set. Back ends: ALSA (alsa/), and a clocked one
// that "records" a WAV file or silence at the pace of a clock (clocked/).
class WaveIn : public WaveDevice {
public:
    // Queues a prepared header to be filled (bytesRecorded := 0, done cleared).
    // Returns kWaveOk, kWaveErrInvalHandle or kWaveErrUnprepared.
    virtual int AddBuffer(WaveHeader* header) = 0;

    // Starts and stops recording; buffers stay queued while stopped.
    // Return kWaveOk or kWaveErrInvalHandle when closed.
    virtual int Start() = 0;
    virtual int Stop() = 0;
};

} // namespace sx::audio
