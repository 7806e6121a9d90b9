#include "platform/audio/alsa/alsa_wave_out.h"

#include "platform/audio/internal/wave_util.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstring>

namespace sx::audio {

namespace {

constexpr unsigned kLatencyUs = 150000;
constexpr uint32_t kChunkFrames = 1024;

snd_pcm_format_t AlsaFormat(const PcmFormat& format)
{
    return format.bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
}

void QuietAlsaErrors(const char*, int, const char*, int, const char*, ...) { }

} // namespace

AlsaWaveOut::AlsaWaveOut(std::string device)
    : device_(std::move(device))
{
}

AlsaWaveOut::~AlsaWaveOut()
{
    Close();
}

bool AlsaWaveOut::Available(const std::string& device)
{
    // A machine without a card makes the library print its search; the probe
    // is quiet.
    snd_lib_error_set_handler(QuietAlsaErrors);
    snd_pcm_t* pcm = nullptr;
    const bool opened = snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) >= 0;
    if (opened)
        snd_pcm_close(pcm);
    snd_lib_error_set_handler(nullptr);
    return opened;
}

int AlsaWaveOut::Open(const PcmFormat& format, const TargetHandle& target)
{
    if (pcm_ != nullptr)
        return kWaveErrAllocated;
    if (!format.IsValid())
        return kWaveErrBadFormat;
    if (snd_pcm_open(&pcm_, device_.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
        pcm_ = nullptr;
        return kWaveErrBadDevice;
    }
    if (snd_pcm_set_params(pcm_, AlsaFormat(format), SND_PCM_ACCESS_RW_INTERLEAVED, format.channels,
            format.sampleRate, 1, kLatencyUs)
        < 0) {
        snd_pcm_close(pcm_);
        pcm_ = nullptr;
        return kWaveErrBadFormat;
    }
    std::lock_guard lock(mutex_);
    format_ = format;
    target_ = target;
    serial_ = internal::NextWaveSerial();
    stopping_ = false;
    dropRequested_ = false;
    frontDone_ = 0;
    thread_ = std::thread([this] { Run(); });
    return kWaveOk;
}

int AlsaWaveOut::Prepare(WaveHeader* header)
{
    return internal::PrepareHeader(header);
}

int AlsaWaveOut::Unprepare(WaveHeader* header)
{
    std::lock_guard lock(mutex_);
    return internal::UnprepareHeader(header);
}

int AlsaWaveOut::Write(WaveHeader* header)
{
    std::lock_guard lock(mutex_);
    if (serial_ == 0)
        return kWaveErrInvalHandle;
    if (const int rc = internal::CheckQueueable(header); rc != kWaveOk)
        return rc;
    header->flags = (header->flags & ~kWhdrDone) | kWhdrInQueue;
    queue_.push_back(header);
    wake_.notify_all();
    return kWaveOk;
}

void AlsaWaveOut::Run()
{
    const uint32_t block = format_.BlockAlign();
    std::vector<uint8_t> chunk;
    for (;;) {
        bool drop = false;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || dropRequested_ || !queue_.empty(); });
            if (stopping_)
                return;
            drop = dropRequested_;
            dropRequested_ = false;
            if (!drop) {
                // Copy the next piece so the caller may take its buffer back at once.
                WaveHeader* header = queue_.front();
                const uint32_t left = header->bufferLength - frontDone_;
                const uint32_t take = std::min(left, kChunkFrames * block);
                chunk.assign(header->data + frontDone_, header->data + frontDone_ + take);
                frontDone_ += take;
                if (frontDone_ >= header->bufferLength) {
                    queue_.pop_front();
                    frontDone_ = 0;
                    header->flags = (header->flags & ~kWhdrInQueue) | kWhdrDone;
                    // Posted when its last piece is handed to the card.
                    PostMessage(target_, MM_WOM_DONE, serial_, reinterpret_cast<LPARAM>(header));
                }
            }
        }
        if (drop) {
            snd_pcm_drop(pcm_);
            snd_pcm_prepare(pcm_);
            continue;
        }
        size_t frames = chunk.size() / std::max<uint32_t>(block, 1);
        const uint8_t* at = chunk.data();
        while (frames > 0) {
            {
                std::lock_guard lock(mutex_);
                if (stopping_ || dropRequested_)
                    break;
            }
            const snd_pcm_sframes_t n = snd_pcm_writei(pcm_, at, frames);
            if (n == -EAGAIN) {
                snd_pcm_wait(pcm_, 50);
                continue;
            }
            if (n < 0) {
                if (snd_pcm_recover(pcm_, static_cast<int>(n), 1) < 0)
                    break; // the device failed: drop this piece
                continue;
            }
            frames -= static_cast<size_t>(n);
            at += static_cast<size_t>(n) * block;
        }
    }
}

void AlsaWaveOut::Reset()
{
    std::lock_guard lock(mutex_);
    for (WaveHeader* header : queue_)
        header->flags = (header->flags & ~kWhdrInQueue) | kWhdrDone;
    queue_.clear();
    frontDone_ = 0;
    if (serial_ != 0)
        dropRequested_ = true;
    wake_.notify_all();
}

void AlsaWaveOut::Close()
{
    Reset();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        wake_.notify_all();
    }
    if (thread_.joinable())
        thread_.join();
    if (pcm_ != nullptr) {
        snd_pcm_drop(pcm_);
        snd_pcm_close(pcm_);
        pcm_ = nullptr;
    }
    std::lock_guard lock(mutex_);
    serial_ = 0;
    target_.reset();
}

bool AlsaWaveOut::IsOpen() const
{
    std::lock_guard lock(mutex_);
    return serial_ != 0;
}

uint32_t AlsaWaveOut::Serial() const
{
    std::lock_guard lock(mutex_);
    return serial_;
}

int AlsaWaveOut::QueuedCount() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(queue_.size());
}

} // namespace sx::audio
