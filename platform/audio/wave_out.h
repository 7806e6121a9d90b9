// A wave output device: plays queued PCM buffers in order and reports each
// finished one to a window.
#pragma once

#include "platform/audio/wave_device.h"

namespace sx::audio {

// One output device. Open it with a format and the window that receives
// MM_WOM_DONE, prepare headers, write them; each played buffer comes back in
// order. Back ends: ALSA (alsa/), and a clocked one that plays into a WAV
// file or nowhere at the pace of a clock (clocked/).
class WaveOut : public WaveDevice {
public:
    // Queues a prepared header for playing (its done flag is cleared).
    // Returns kWaveOk, kWaveErrInvalHandle when closed, kWaveErrUnprepared.
    virtual int Write(WaveHeader* header) = 0;
};

} // namespace sx::audio
