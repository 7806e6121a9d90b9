#include "platform/audio/alsa/alsa_wave_in.h"

#include "platform/audio/internal/wave_util.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstring>

namespace sx::audio {

namespace {

constexpr unsigned kLatencyUs = 150000;
constexpr uint32_t kChunkFrames = 1024;

void QuietAlsaErrors(const char*, int, const char*, int, const char*, ...) { }

} // namespace

AlsaWaveIn::AlsaWaveIn(std::string device)
    : device_(std::move(device))
{
}

AlsaWaveIn::~AlsaWaveIn()
{
    Close();
}

bool AlsaWaveIn::Available(const std::string& device)
{
    // A machine without a card makes the library print its search; the probe
    // is quiet.
    snd_lib_error_set_handler(QuietAlsaErrors);
    snd_pcm_t* pcm = nullptr;
    const bool opened = snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK) >= 0;
    if (opened)
        snd_pcm_close(pcm);
    snd_lib_error_set_handler(nullptr);
    return opened;
}

int AlsaWaveIn::Open(const PcmFormat& format, const TargetHandle& target)
{
    if (pcm_ != nullptr)
        return kWaveErrAllocated;
    if (!format.IsValid())
        return kWaveErrBadFormat;
    if (snd_pcm_open(&pcm_, device_.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK) < 0) {
        pcm_ = nullptr;
        return kWaveErrBadDevice;
    }
    const snd_pcm_format_t alsaFormat = format.bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
    if (snd_pcm_set_params(pcm_, alsaFormat, SND_PCM_ACCESS_RW_INTERLEAVED, format.channels,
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
    started_ = false;
    stopping_ = false;
    restart_ = false;
    thread_ = std::thread([this] { Run(); });
    return kWaveOk;
}

int AlsaWaveIn::Prepare(WaveHeader* header)
{
    return internal::PrepareHeader(header);
}

int AlsaWaveIn::Unprepare(WaveHeader* header)
{
    std::lock_guard lock(mutex_);
    return internal::UnprepareHeader(header);
}

int AlsaWaveIn::AddBuffer(WaveHeader* header)
{
    std::lock_guard lock(mutex_);
    if (serial_ == 0)
        return kWaveErrInvalHandle;
    if (const int rc = internal::CheckQueueable(header); rc != kWaveOk)
        return rc;
    header->flags = (header->flags & ~kWhdrDone) | kWhdrInQueue;
    header->bytesRecorded = 0;
    queue_.push_back(header);
    return kWaveOk;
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
    restart_ = true;
    wake_.notify_all();
    return kWaveOk;
}

void AlsaWaveIn::Run()
{
    const uint32_t block = std::max<uint32_t>(format_.BlockAlign(), 1);
    std::vector<uint8_t> chunk(kChunkFrames * block);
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
            continue;
        }
        snd_pcm_sframes_t n = snd_pcm_readi(pcm_, chunk.data(), kChunkFrames);
        if (n == -EAGAIN || n == 0) {
            snd_pcm_wait(pcm_, 50);
            continue;
        }
        if (n < 0) {
            if (snd_pcm_recover(pcm_, static_cast<int>(n), 1) < 0)
                snd_pcm_wait(pcm_, 50);
            continue;
        }
        std::lock_guard lock(mutex_);
        if (!started_)
            continue;
        size_t have = static_cast<size_t>(n) * block;
        const uint8_t* at = chunk.data();
        while (have > 0 && !queue_.empty()) {
            WaveHeader* header = queue_.front();
            const size_t take = std::min<size_t>(have, header->bufferLength - header->bytesRecorded);
            std::memcpy(header->data + header->bytesRecorded, at, take);
            header->bytesRecorded += static_cast<uint32_t>(take);
            at += take;
            have -= take;
            if (header->bytesRecorded >= header->bufferLength) {
                queue_.pop_front();
                header->flags = (header->flags & ~kWhdrInQueue) | kWhdrDone;
                PostMessage(target_, MM_WIM_DATA, serial_, reinterpret_cast<LPARAM>(header));
            }
        }
    }
}

void AlsaWaveIn::Reset()
{
    std::lock_guard lock(mutex_);
    started_ = false;
    for (WaveHeader* header : queue_)
        header->flags = (header->flags & ~kWhdrInQueue) | kWhdrDone;
    queue_.clear();
    if (serial_ != 0)
        restart_ = true;
    wake_.notify_all();
}

void AlsaWaveIn::Close()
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

bool AlsaWaveIn::IsOpen() const
{
    std::lock_guard lock(mutex_);
    return serial_ != 0;
}

uint32_t AlsaWaveIn::Serial() const
{
    std::lock_guard lock(mutex_);
    return serial_;
}

int AlsaWaveIn::QueuedCount() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(queue_.size());
}

} // namespace sx::audio
