// The wave output device on an ALSA PCM playback device.
#pragma once

#include "platform/audio/alsa/alsa_wave_device.h"

#include <string>

namespace sx::audio {

// A writer thread takes the queued buffers in order, copies each piece it
// writes out of the caller's buffer under the lock (so Reset() can hand the
// buffers back at once) and posts MM_WOM_DONE when a buffer has been handed
// to the card. Calls come from the user-interface thread.
class AlsaWaveOut final : public internal::AlsaWaveDevice<WaveOut> {
public:
    // `device` is the ALSA PCM name ("default", "hw:0,0", ...).
    explicit AlsaWaveOut(std::string device = "default");
    ~AlsaWaveOut() override;

    int Write(WaveHeader* header) override;
    void Reset() override;

    // True when the ALSA device `device` opens for playback (it is closed again).
    static bool Available(const std::string& device = "default");

private:
    void BeginThreadState() override;
    void Run() override;

    uint32_t frontDone_ = 0; // bytes of the front buffer already written
    bool dropRequested_ = false;
};

} // namespace sx::audio
