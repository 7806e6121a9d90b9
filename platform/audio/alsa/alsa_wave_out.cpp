/*
 * Plays queued buffers on the device thread, which copies one piece at a time under the lock and
 * writes it to the card without the lock. frontDone_ carries the position in the front buffer from
 * one piece to the next. Reset empties the queue and leaves the dropping of the card's PCM to the
 * thread through dropRequested_.
 */
#include "platform/audio/alsa/alsa_wave_out.h"

#include "platform/audio/alsa/alsa_pcm.h"

#include <algorithm>
#include <vector>

namespace sx::audio {

AlsaWaveOut::AlsaWaveOut(std::string device)
    : AlsaWaveDevice(std::move(device), false)
{
}

AlsaWaveOut::~AlsaWaveOut()
{
    Close();
}

bool AlsaWaveOut::Available(const std::string& device)
{
    return internal::AlsaPcmAvailable(device, SND_PCM_STREAM_PLAYBACK);
}

void AlsaWaveOut::BeginThreadState()
{
    dropRequested_ = false;
    frontDone_ = 0;
}

int AlsaWaveOut::Write(WaveHeader* header)
{
    std::lock_guard lock(mutex_);
    const int rc = Enqueue(header);
    if (rc == kWaveOk)
        wake_.notify_all();
    return rc;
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
                const WaveHeader* header = queue_.front();
                const uint32_t left = header->bufferLength - frontDone_;
                // With 4-byte frames a piece is at most 4096 bytes, so a 10000-byte buffer goes
                // out as 4096, 4096 and 1808.
                const uint32_t take = std::min(left, internal::kAlsaChunkFrames * block);
                chunk.assign(header->data + frontDone_, header->data + frontDone_ + take);
                frontDone_ += take;
                if (frontDone_ >= header->bufferLength) {
                    frontDone_ = 0;
                    // Posted when its last piece is handed to the card.
                    FinishFront();
                }
            }
        }
        if (drop) {
            snd_pcm_drop(pcm_);
            snd_pcm_prepare(pcm_);
            continue;
        }
        // Rounds down: trailing bytes that do not make a whole frame are not written.
        size_t frames = chunk.size() / std::max<uint32_t>(block, 1);
        const uint8_t* at = chunk.data();
        while (frames > 0) {
            {
                std::lock_guard lock(mutex_);
                // Checked before each write so that a reset or close cuts the piece short. The
                // flag stays set here; the top of the outer loop handles and clears it.
                if (stopping_ || dropRequested_)
                    break;
            }
            const snd_pcm_sframes_t n = snd_pcm_writei(pcm_, at, frames);
            // The card's buffer is full; wait for room, but at most 50 ms before looking at the
            // flags again.
            if (n == -EAGAIN) {
                snd_pcm_wait(pcm_, 50);
                continue;
            }
            if (n < 0) {
                if (snd_pcm_recover(pcm_, static_cast<int>(n), 1) < 0)
                    break; // the device failed: drop this piece
                // After a successful recovery, such as from an underrun, the same frames are
                // written again.
                continue;
            }
            // A write may take fewer frames than asked, so the rest goes out on the next pass.
            frames -= static_cast<size_t>(n);
            at += static_cast<size_t>(n) * block;
        }
    }
}

void AlsaWaveOut::Reset()
{
    std::lock_guard lock(mutex_);
    ReturnQueued();
    // The offset belonged to a buffer that has just been handed back; keeping it would skip the
    // start of the next one written.
    frontDone_ = 0;
    if (serial_ != 0)
        dropRequested_ = true;
    wake_.notify_all();
}

} // namespace sx::audio
