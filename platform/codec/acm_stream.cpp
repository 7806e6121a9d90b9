/*
 * Checks a pair of formats, picks decoding or encoding from it and runs each buffer through the
 * matching codec. Open sets the mode that the other calls branch on; Convert then takes the input
 * piece by piece, and Finish drains what is left. Codec output that does not fit the caller's
 * buffer waits in pending_, which goes out ahead of newer output so that the byte order holds.
 * scratch_ and aligned_ are work buffers whose contents do not matter between calls.
 */
#include "platform/codec/acm_stream.h"

#include <algorithm>
#include <cstring>

namespace sx::codec {

namespace {

bool Malformed(const AcmFormat& f)
{
    return f.channels == 0 || f.samplesPerSec == 0;
}

// blockAlign is later a divisor in SourceSize and Convert. Together with the zero check of
// Malformed, this test leaves only 2 (mono) or 4 (stereo) for a PCM side.
bool IsPcm16(const AcmFormat& f)
{
    return f.formatTag == kWaveFormatPcm && f.bitsPerSample == 16 && f.channels <= 2
        && f.blockAlign == f.channels * 2;
}

} // namespace

int AcmStream::Open(const AcmFormat& source, const AcmFormat& target, bool queryOnly)
{
    if (Malformed(source) || Malformed(target))
        return kAcmErrInvalParam;
    if (source.channels != target.channels || source.samplesPerSec != target.samplesPerSec)
        return kAcmErrNotPossible;
    const int rate = static_cast<int>(source.samplesPerSec);
    Mode mode = Mode::Closed;
    // The bit rate of a Layer III source is not checked here, only its channels and sample rate;
    // an encoding target needs an exact Layer III rate. The remainder test catches what the
    // division hides: 16001 bytes per second is 128008 bit/s, which would otherwise pass as 128.
    if (source.formatTag == kWaveFormatMpegLayer3 && IsPcm16(target) && source.channels <= 2
        && IsLayer3SampleRate(rate))
        mode = Mode::Decode;
    else if (IsPcm16(source) && target.formatTag == kWaveFormatMpegLayer3
        && IsLayer3Bitrate(rate, static_cast<int>(target.avgBytesPerSec * 8 / 1000))
        && target.avgBytesPerSec * 8 % 1000 == 0)
        mode = Mode::Encode;
    if (mode == Mode::Closed)
        return kAcmErrNotPossible;
    // A query, like a refused pair above, returns before Close(), so a stream that is already open
    // goes on undisturbed.
    if (queryOnly)
        return kAcmOk;

    Close();
    if (mode == Mode::Decode) {
        if (!decoder_.Open(rate, source.channels))
            return kAcmErrNoMemory;
    } else {
        Mp3EncoderConfig config;
        config.sampleRate = rate;
        config.channels = source.channels;
        config.mode = source.channels == 1 ? Mp3Mode::Mono : Mp3Mode::JointStereo;
        config.bitrateKbps = static_cast<int>(target.avgBytesPerSec * 8 / 1000);
        if (!encoder_.Open(config))
            return kAcmErrNotPossible;
    }
    // The mode is set only once the codec has opened. After a codec failure the object therefore
    // stays closed, the former stream being gone already.
    mode_ = mode;
    flushed_ = false;
    source_ = source;
    target_ = target;
    pending_.clear();
    return kAcmOk;
}

void AcmStream::Close()
{
    decoder_.Close();
    encoder_.Close();
    mode_ = Mode::Closed;
    pending_.clear();
}

int AcmStream::DecoderSamplesPerFrame() const
{
    // MPEG-1 rates start at 32000 Hz and have 1152 samples in a Layer III frame; the lower MPEG-2
    // rates have 576.
    return source_.samplesPerSec >= 32000 ? 1152 : 576;
}

int AcmStream::SourceSize(uint32_t targetBytes, uint32_t& sourceBytes) const
{
    sourceBytes = 0;
    if (mode_ == Mode::Closed)
        return kAcmErrInvalHandle;
    if (targetBytes == 0)
        return kAcmErrInvalParam;
    if (mode_ == Mode::Decode) {
        // At 44100 Hz stereo a frame gives 1152 * 4 = 4608 PCM bytes, so 16384 target bytes hold 3
        // frames. With a block size of 417 that asks for 3 * 418 = 1254 source bytes; the extra
        // byte allows for a padded frame. A target smaller than a frame still counts as one, and
        // Convert keeps the excess.
        const uint32_t pcmPerFrame = static_cast<uint32_t>(DecoderSamplesPerFrame()) * target_.blockAlign;
        const uint32_t frames = std::max<uint32_t>(1, targetBytes / pcmPerFrame);
        const uint32_t frameBytes = source_.blockSize > 0 ? source_.blockSize + 1u : 1792u;
        sourceBytes = frames * frameBytes;
    } else {
        // Layer III output of one PCM byte is avgBytesPerSec / (rate × align).
        const uint64_t perSecondIn = uint64_t { source_.samplesPerSec } * source_.blockAlign;
        // The product needs 64 bits. For 1000 target bytes at 16000 bytes per second from 44100 Hz
        // stereo it is 1000 * 176400 / 16000 = 11025, cut below to 11024, a whole number of 4-byte
        // sample frames.
        const uint64_t bytes
            = uint64_t { targetBytes } * perSecondIn / std::max<uint32_t>(1, target_.avgBytesPerSec);
        sourceBytes = static_cast<uint32_t>(
            std::max<uint64_t>(source_.blockAlign, bytes - bytes % source_.blockAlign));
    }
    return kAcmOk;
}

int AcmStream::Convert(std::span<const uint8_t> source, std::span<uint8_t> target, uint32_t& used)
{
    used = 0;
    if (mode_ == Mode::Closed)
        return kAcmErrInvalHandle;
    // What an earlier call could not hand out goes first.
    size_t written = std::min(pending_.size(), target.size());
    // An empty vector or span may have a null data pointer, which memcpy must not get even for
    // zero bytes.
    if (written > 0)
        std::memcpy(target.data(), pending_.data(), written);
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(written));

    int rc = kAcmOk;
    if (mode_ == Mode::Decode) {
        if (!decoder_.Feed(source))
            rc = kAcmErrNotPossible;
        bool error = false;
        // When older output has filled the target, the subspan is empty and nothing is decoded, so
        // no new PCM can overtake it.
        if (rc == kAcmOk)
            written += decoder_.DecodeAvailable(target.subspan(written), error);
        // Whatever still waits in the decoder is kept for later.
        while (rc == kAcmOk && !error && decoder_.PendingBytes() > 0) {
            // PendingBytes() counts just the cut-off tail of the last decoded frame, so one pass
            // empties it. With 4608-byte frames and 6000 bytes of room, the second frame is split
            // into 1392 bytes written and 3216 kept. Frames not yet decoded stay in the decoder.
            scratch_.resize(decoder_.PendingBytes());
            size_t n = 0;
            decoder_.Decode(scratch_, n);
            pending_.insert(
                pending_.end(), scratch_.begin(), scratch_.begin() + static_cast<std::ptrdiff_t>(n));
        }
        if (error) {
            // A broken decoder needs a new Open. The target record serves for it because Open made
            // sure that both sides have the same rate and channels. PCM written before the break
            // is still reported in `used`.
            decoder_.Open(static_cast<int>(target_.samplesPerSec), target_.channels);
            rc = kAcmErrNotPossible;
        }
    } else {
        // The division drops a partial sample frame: 4099 bytes of 16-bit stereo give 1024 samples
        // per channel and 3 ignored bytes.
        const size_t samples = source.size() / source_.blockAlign;
        // Encoding goes through scratch_ because the encoder needs room for its worst case, which
        // the caller's buffer may not have.
        scratch_.resize(encoder_.MaxOutputBytes(samples));
        // The samples as 16-bit values (copied when the bytes are not aligned for them).
        const int16_t* pcm = reinterpret_cast<const int16_t*>(source.data());
        if (samples > 0 && reinterpret_cast<uintptr_t>(source.data()) % alignof(int16_t) != 0) {
            aligned_.resize(samples * source_.channels);
            std::memcpy(aligned_.data(), source.data(), aligned_.size() * sizeof(int16_t));
            pcm = aligned_.data();
        }
        const int n = encoder_.Encode(pcm, samples, scratch_);
        if (n < 0) {
            rc = kAcmErrNotPossible;
        } else {
            // If older bytes are still waiting, the target is full and `take` is 0, so the new
            // output is queued whole behind them.
            const size_t take = std::min(static_cast<size_t>(n), target.size() - written);
            if (take > 0)
                std::memcpy(target.data() + written, scratch_.data(), take);
            written += take;
            pending_.insert(
                pending_.end(), scratch_.begin() + static_cast<std::ptrdiff_t>(take), scratch_.begin() + n);
        }
    }
    used = static_cast<uint32_t>(written);
    return rc;
}

int AcmStream::Finish(std::span<uint8_t> target, uint32_t& used)
{
    used = 0;
    if (mode_ == Mode::Closed)
        return kAcmErrInvalHandle;
    if (mode_ == Mode::Encode && !flushed_) {
        // The encoder may be flushed once per stream. The flag lets the repeated calls that drain
        // pending_ skip this step; Open clears it.
        flushed_ = true;
        scratch_.resize(encoder_.MaxOutputBytes(0) + 7200);
        const int n = encoder_.Flush(scratch_);
        if (n > 0)
            pending_.insert(pending_.end(), scratch_.begin(), scratch_.begin() + n);
    }
    const size_t take = std::min(pending_.size(), target.size());
    if (take > 0)
        std::memcpy(target.data(), pending_.data(), take);
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(take));
    used = static_cast<uint32_t>(take);
    return kAcmOk;
}

} // namespace sx::codec
