/*
 * Runs the life of one opening: Open checks the format, opens the PCM, sets the shared state and
 * starts the thread, and Close undoes this in reverse. The thread uses pcm_ without the lock, so
 * the handle must be valid before the thread starts and until it has been joined.
 */
#include "platform/audio/alsa/alsa_wave_device.h"

#include "platform/audio/alsa/alsa_pcm.h"

namespace sx::audio::internal {

template<class Interface>
AlsaWaveDevice<Interface>::AlsaWaveDevice(std::string device, bool capture)
    : device_(std::move(device))
    , capture_(capture)
{
}

template<class Interface>
int AlsaWaveDevice<Interface>::Open(const PcmFormat& format, const TargetHandle& target)
{
    {
        std::lock_guard lock(this->mutex_);
        if (const int rc = this->CheckOpen(format); rc != kWaveOk)
            return rc;
    }
    const snd_pcm_stream_t stream = capture_ ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK;
    if (const int rc = OpenAlsaPcm(device_, stream, format, &pcm_); rc != kWaveOk)
        return rc;
    std::lock_guard lock(this->mutex_);
    this->BeginOpening(format, target);
    stopping_ = false;
    BeginThreadState();
    thread_ = std::thread([this] { Run(); });
    return kWaveOk;
}

template<class Interface> void AlsaWaveDevice<Interface>::Close()
{
    this->Reset();
    {
        std::lock_guard lock(this->mutex_);
        stopping_ = true;
        wake_.notify_all();
    }
    // Joined without mutex_ held, because Run() needs that lock to see stopping_. The thread is
    // not joinable when nothing was opened, so Close() may be called again.
    if (thread_.joinable())
        thread_.join();
    CloseAlsaPcm(pcm_);
    std::lock_guard lock(this->mutex_);
    this->EndOpening();
}

template class AlsaWaveDevice<WaveOut>;
template class AlsaWaveDevice<WaveIn>;

} // namespace sx::audio::internal
