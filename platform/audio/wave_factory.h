// Choice of the wave output and input back ends.
#pragma once

#include "platform/audio/wave_in.h"
#include "platform/audio/wave_out.h"
#include "platform/core/clock.h"

#include <memory>
#include <string>
#include <string_view>

namespace sx::audio {

enum class WaveBackend {
    Automatic, // the ALSA device when it opens, otherwise the clocked null device
    Alsa, // the ALSA device only
    Null, // the clocked device without a file (output dropped, input silent)
    WavFile, // the clocked device on a WAV file (output written, input read)
};

struct WaveDeviceSpec {
    WaveBackend backend = WaveBackend::Automatic;
    std::string alsaDevice = "default";
    std::string wavPath;
};

// Reads a device text as settings and the environment give it: "" or "auto",
// "alsa" or "alsa:<pcm name>", "null", "wav:<path>". Anything else is
// Automatic.
WaveDeviceSpec WaveDeviceSpecFromText(std::string_view text);

// The device named by the environment variable `variable` (unset: Automatic).
WaveDeviceSpec WaveDeviceSpecFromEnvironment(const char* variable);

// Creates the output device. Automatic probes the ALSA device once and falls
// back to the null device, so it never gives null; Alsa may give a device
// whose Open fails. `clock` paces the clocked devices and must outlive them.
std::unique_ptr<WaveOut> CreateWaveOut(const WaveDeviceSpec& spec, Clock& clock = SystemClock());

// Creates the input device, as CreateWaveOut.
std::unique_ptr<WaveIn> CreateWaveIn(const WaveDeviceSpec& spec, Clock& clock = SystemClock());

} // namespace sx::audio
