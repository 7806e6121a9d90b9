// The wave output device on an ALSA PCM playback device.
#pragma once

#include "platform/audio/wave_out.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct _snd_pcm snd_pcm_t;

namespace sx::audio {

// A writer thread takes the queued buffers in order, copies each piece it
// writes out of the caller's buffer under the lock (so Reset() can hand the
// buffers back at once) and posts MM_WOM_DONE when a buffer has been handed
// to the card. Calls come from the user-interface thread.
class AlsaWaveOut final : public WaveOut {
public:
    // `device` is the ALSA PCM name ("default", "hw:0,0", ...).
    explicit AlsaWaveOut(std::string device = "default");
    ~AlsaWaveOut() override;

    int Open(const PcmFormat& format, const TargetHandle& target) override;
    int Prepare(WaveHeader* header) override;
    int Unprepare(WaveHeader* header) override;
    int Write(WaveHeader* header) override;
    void Reset() override;
    void Close() override;
    bool IsOpen() const override;
    uint32_t Serial() const override;
    int QueuedCount() const override;

    // True when the ALSA device `device` opens for playback (it is closed again).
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
    uint32_t frontDone_ = 0; // bytes of the front buffer already written
    uint32_t serial_ = 0;
    bool stopping_ = false;
    bool dropRequested_ = false;
    std::thread thread_;
};

} // namespace sx::audio
