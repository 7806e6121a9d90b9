// The wave input device on an ALSA PCM capture device.
#pragma once

#include "platform/audio/wave_in.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct _snd_pcm snd_pcm_t;

namespace sx::audio {

// A reader thread reads the card while started and copies the PCM into the
// front queued buffer under the lock; a full buffer is posted with
// MM_WIM_DATA. PCM that arrives with no buffer queued is dropped. Calls come
// from the user-interface thread.
class AlsaWaveIn final : public WaveIn {
public:
    explicit AlsaWaveIn(std::string device = "default");
    ~AlsaWaveIn() override;

    int Open(const PcmFormat& format, const TargetHandle& target) override;
    int Prepare(WaveHeader* header) override;
    int Unprepare(WaveHeader* header) override;
    int AddBuffer(WaveHeader* header) override;
    int Start() override;
    int Stop() override;
    void Reset() override;
    void Close() override;
    bool IsOpen() const override;
    uint32_t Serial() const override;
    int QueuedCount() const override;

    // True when the ALSA device `device` opens for capture (it is closed again).
    static bool Available(const std::string& device = "default");

private:
    void Run();

    std::string device_;
    snd_pcm_t* pcm_ = nullptr;
    PcmFormat format_;
    TargetHandle target_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<WaveHeader*> queue_;
    uint32_t serial_ = 0;
    bool started_ = false;
    bool stopping_ = false;
    bool restart_ = false; // the thread must drop and re-prepare the device
    std::thread thread_;
};

} // namespace sx::audio
