/*
 * Wraps opening, configuring and closing an ALSA PCM so that a caller ends up with either a handle
 * ready for transfers or null. The probe never sets a format, so a device that passes it can still
 * refuse one in OpenAlsaPcm.
 */
#include "platform/audio/alsa/alsa_pcm.h"

namespace sx::audio::internal {

namespace {

// In microseconds, as snd_pcm_set_params expects: 150 ms, or 6615 frames at 44100 Hz.
constexpr unsigned kLatencyUs = 150000;

void QuietAlsaErrors(const char*, int, const char*, int, const char*, ...) { }

} // namespace

bool AlsaPcmAvailable(const std::string& device, snd_pcm_stream_t stream)
{
    snd_lib_error_set_handler(QuietAlsaErrors);
    snd_pcm_t* pcm = nullptr;
    const bool opened = snd_pcm_open(&pcm, device.c_str(), stream, SND_PCM_NONBLOCK) >= 0;
    if (opened)
        snd_pcm_close(pcm);
    // Null brings back the library's default handler, not one installed before the probe.
    snd_lib_error_set_handler(nullptr);
    return opened;
}

int OpenAlsaPcm(const std::string& device, snd_pcm_stream_t stream, const PcmFormat& format, snd_pcm_t** pcm)
{
    *pcm = nullptr;
    if (snd_pcm_open(pcm, device.c_str(), stream, SND_PCM_NONBLOCK) < 0) {
        *pcm = nullptr;
        return kWaveErrBadDevice;
    }
    // Any depth other than 8 is set up as 16-bit.
    const snd_pcm_format_t alsaFormat = format.bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
    if (snd_pcm_set_params(*pcm, alsaFormat, SND_PCM_ACCESS_RW_INTERLEAVED, format.channels,
            format.sampleRate, 1, kLatencyUs)
        < 0) {
        snd_pcm_close(*pcm);
        *pcm = nullptr;
        return kWaveErrBadFormat;
    }
    return kWaveOk;
}

void CloseAlsaPcm(snd_pcm_t*& pcm)
{
    if (pcm == nullptr)
        return;
    snd_pcm_drop(pcm);
    snd_pcm_close(pcm);
    pcm = nullptr;
}

} // namespace sx::audio::internal
