/*
 * Records from the card on the device thread, which sleeps until started, reads a chunk without
 * the lock and then shares it out over the queued buffers under the lock. Start, Stop and Reset
 * only set flags and wake the thread; the thread alone drops and prepares the PCM between Open and
 * Close.
 */
#include "platform/audio/alsa/alsa_wave_in.h"

#include "platform/audio/alsa/alsa_pcm.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace sx::audio {

AlsaWaveIn::AlsaWaveIn(std::string device)
    : AlsaWaveDevice(std::move(device), true)
{
}

AlsaWaveIn::~AlsaWaveIn()
{
    Close();
}

bool AlsaWaveIn::Available(const std::string& device)
{
    return internal::AlsaPcmAvailable(device, SND_PCM_STREAM_CAPTURE);
}

void AlsaWaveIn::BeginThreadState()
{
    started_ = false;
    restart_ = false;
}

int AlsaWaveIn::AddBuffer(WaveHeader* header)
{
    std::lock_guard lock(mutex_);
    return Enqueue(header);
}

int AlsaWaveIn::Start()
{
    std::lock_guard lock(mutex_);
    if (serial_ == 0)
        return kWaveErrInvalHandle;
    started_ = true;
    wake_.notify_all();
    return kWaveOk;
}

int AlsaWaveIn::Stop()
{
    std::lock_guard lock(mutex_);
    if (serial_ == 0)
        return kWaveErrInvalHandle;
    started_ = false;
    // Also wakes a thread that would otherwise sleep, so that PCM captured before the stop is
    // discarded and not delivered after the next Start().
    restart_ = true;
    wake_.notify_all();
    return kWaveOk;
}

void AlsaWaveIn::Run()
{
    const uint32_t block = std::max<uint32_t>(format_.BlockAlign(), 1);
    std::vector<uint8_t> chunk(internal::kAlsaChunkFrames * block);
    for (;;) {
        bool restart = false;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || started_ || restart_; });
            if (stopping_)
                return;
            restart = restart_;
            restart_ = false;
        }
        if (restart) {
            snd_pcm_drop(pcm_);
            snd_pcm_prepare(pcm_);
            // Goes back to the wait, where a stopped device sleeps and a started one resumes
            // reading.
            continue;
        }
        snd_pcm_sframes_t n = snd_pcm_readi(pcm_, chunk.data(), internal::kAlsaChunkFrames);
        if (n == -EAGAIN || n == 0) {
            // The wait is limited to 50 ms so that a silent card cannot keep the thread from
            // noticing a stop or close.
            snd_pcm_wait(pcm_, 50);
            continue;
        }
        if (n < 0) {
            if (snd_pcm_recover(pcm_, static_cast<int>(n), 1) < 0)
                snd_pcm_wait(pcm_, 50);
            continue;
        }
        std::lock_guard lock(mutex_);
        // Stop() or Reset() may have run during the unlocked read; this chunk is then discarded.
        if (!started_)
            continue;
        size_t have = static_cast<size_t>(n) * block;
        const uint8_t* at = chunk.data();
        // A chunk can span buffers: with 4-byte frames, 1024 frames are 4096 bytes, so an empty
        // 3000-byte buffer is filled and finished and the other 1096 bytes go into the next one.
        while (have > 0 && !queue_.empty()) {
            WaveHeader* header = queue_.front();
            const size_t take = std::min<size_t>(have, header->bufferLength - header->bytesRecorded);
            std::memcpy(header->data + header->bytesRecorded, at, take);
            header->bytesRecorded += static_cast<uint32_t>(take);
            at += take;
            have -= take;
            if (header->bytesRecorded >= header->bufferLength)
                FinishFront();
        }
    }
}

void AlsaWaveIn::Reset()
{
    std::lock_guard lock(mutex_);
    started_ = false;
    ReturnQueued();
    if (serial_ != 0)
        restart_ = true;
    wake_.notify_all();
}

} // namespace sx::audio
