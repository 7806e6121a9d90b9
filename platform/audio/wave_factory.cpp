/*
 * Turns a device text into a spec and a spec into an unopened wave device. An explicit back end is
 * built without a probe, so a missing device shows up when the caller opens it. Automatic leaves
 * the switch, probes ALSA and otherwise takes the clocked device without a file.
 */
#include "platform/audio/wave_factory.h"

#include "platform/audio/alsa/alsa_wave_in.h"
#include "platform/audio/alsa/alsa_wave_out.h"
#include "platform/audio/clocked/clocked_wave_in.h"
#include "platform/audio/clocked/clocked_wave_out.h"

#include <cstdlib>

namespace sx::audio {

// Matching is case-sensitive, and a bare "alsa:" or "wav:" matches no branch, leaving the
// defaults: Automatic on "default". Only the first colon separates, so "alsa:hw:1,0" gives the
// device "hw:1,0".
WaveDeviceSpec WaveDeviceSpecFromText(std::string_view text)
{
    WaveDeviceSpec spec;
    if (text == "alsa") {
        spec.backend = WaveBackend::Alsa;
    } else if (text.starts_with("alsa:") && text.size() > 5) {
        spec.backend = WaveBackend::Alsa;
        spec.alsaDevice = std::string(text.substr(5));
    } else if (text == "null") {
        spec.backend = WaveBackend::Null;
    } else if (text.starts_with("wav:") && text.size() > 4) {
        spec.backend = WaveBackend::WavFile;
        spec.wavPath = std::string(text.substr(4));
    }
    return spec;
}

WaveDeviceSpec WaveDeviceSpecFromEnvironment(const char* variable)
{
    // getenv gives null for an unset variable, and a string_view must not be built from null.
    const char* text = std::getenv(variable);
    return WaveDeviceSpecFromText(text != nullptr ? text : "");
}

std::unique_ptr<WaveOut> CreateWaveOut(const WaveDeviceSpec& spec, Clock& clock)
{
    switch (spec.backend) {
    case WaveBackend::Alsa:
        return std::make_unique<AlsaWaveOut>(spec.alsaDevice);
    case WaveBackend::Null:
        return std::make_unique<ClockedWaveOut>(clock);
    case WaveBackend::WavFile:
        return std::make_unique<ClockedWaveOut>(clock, spec.wavPath);
    case WaveBackend::Automatic:
        break;
    }
    if (AlsaWaveOut::Available(spec.alsaDevice))
        return std::make_unique<AlsaWaveOut>(spec.alsaDevice);
    return std::make_unique<ClockedWaveOut>(clock);
}

std::unique_ptr<WaveIn> CreateWaveIn(const WaveDeviceSpec& spec, Clock& clock)
{
    switch (spec.backend) {
    case WaveBackend::Alsa:
        return std::make_unique<AlsaWaveIn>(spec.alsaDevice);
    case WaveBackend::Null:
        return std::make_unique<ClockedWaveIn>(clock);
    case WaveBackend::WavFile:
        return std::make_unique<ClockedWaveIn>(clock, spec.wavPath);
    case WaveBackend::Automatic:
        break;
    }
    // Input is probed separately from output, so one spec can yield an ALSA output and a silent
    // clocked input.
    if (AlsaWaveIn::Available(spec.alsaDevice))
        return std::make_unique<AlsaWaveIn>(spec.alsaDevice);
    return std::make_unique<ClockedWaveIn>(clock);
}

} // namespace sx::audio
