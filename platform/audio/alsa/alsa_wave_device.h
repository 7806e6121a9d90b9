// The part the ALSA wave devices share: the PCM handle and the device thread.
#pragma once

#include "platform/audio/internal/wave_device_base.h"

#include <condition_variable>
#include <string>
#include <thread>

typedef struct _snd_pcm snd_pcm_t;

namespace sx::audio::internal {

// Base of AlsaWaveOut and AlsaWaveIn (Interface is WaveOut or WaveIn). Open
// opens the PCM for playback or capture in the format, begins the opening
// and starts the device thread, which runs Run() until stopping_ is set;
// Close resets, stops and joins the thread, closes the PCM and ends the
// opening. A back end calls Close() in its own destructor (the thread runs
// its Run()).
template<class Interface> class AlsaWaveDevice : public WaveDeviceBase<Interface> {
public:
    int Open(const PcmFormat& format, const TargetHandle& target) final;
    void Close() final;

protected:
    // `device` is the ALSA PCM name ("default", "hw:0,0", ...).
    AlsaWaveDevice(std::string device, bool capture);

    // Sets the back end's own state for a new opening; called under mutex_
    // before the thread starts.
    virtual void BeginThreadState() = 0;
    // The device thread's body: returns once stopping_ is set.
    virtual void Run() = 0;

    std::string device_;
    snd_pcm_t* pcm_ = nullptr;
    std::condition_variable wake_; // under mutex_: wakes the thread
    bool stopping_ = false; // under mutex_: the thread must return

private:
    bool capture_;
    std::thread thread_;
};

extern template class AlsaWaveDevice<WaveOut>;
extern template class AlsaWaveDevice<WaveIn>;

} // namespace sx::audio::internal
