// The wave input device on an ALSA PCM capture device.
#pragma once

#include "platform/audio/alsa/alsa_wave_device.h"

#include <string>

namespace sx::audio {

// A reader thread reads the card while started and copies the PCM into the
// front queued buffer under the lock; a full buffer is posted with
// MM_WIM_DATA. PCM that arrives with no buffer queued is dropped. Calls come
// from the user-interface thread.
class AlsaWaveIn final : public internal::AlsaWaveDevice<WaveIn> {
public:
    // `device` is the ALSA PCM name ("default", "hw:0,0", ...).
    explicit AlsaWaveIn(std::string device = "default");
    ~AlsaWaveIn() override;

    int AddBuffer(WaveHeader* header) override;
    int Start() override;
    int Stop() override;
    void Reset() override;

    // True when the ALSA device `device` opens for capture (it is closed again).
    static bool Available(const std::string& device = "default");

private:
    void BeginThreadState() override;
    void Run() override;

    bool started_ = false;
    bool restart_ = false; // the thread must drop and re-prepare the device
};

} // namespace sx::audio
