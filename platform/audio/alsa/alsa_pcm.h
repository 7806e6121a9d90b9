// Opening, probing and closing ALSA PCM devices for the ALSA wave devices.
#pragma once

#include "platform/audio/wave_types.h"

#include <alsa/asoundlib.h>

#include <cstdint>
#include <string>

namespace sx::audio::internal {

// Frames a device thread moves between the card and the buffers at a time.
constexpr uint32_t kAlsaChunkFrames = 1024;

// True when the ALSA PCM `device` opens for `stream` (it is closed again). A
// machine without a card makes the library print its search; the probe is
// quiet. Not thread-safe with other ALSA error-handler changes.
bool AlsaPcmAvailable(const std::string& device, snd_pcm_stream_t stream);

// Opens `device` for `stream` non-blocking and sets it to interleaved
// `format` with the wave devices' latency. Returns kWaveOk with *pcm set,
// kWaveErrBadDevice when it does not open or kWaveErrBadFormat when it does
// not take the format (then *pcm is null).
int OpenAlsaPcm(const std::string& device, snd_pcm_stream_t stream, const PcmFormat& format, snd_pcm_t** pcm);

// Drops what the device still holds and closes it; `pcm` becomes null.
// Nothing happens for null.
void CloseAlsaPcm(snd_pcm_t*& pcm);

} // namespace sx::audio::internal
