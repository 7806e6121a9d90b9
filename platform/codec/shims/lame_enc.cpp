// The by-name encoder library over the codec service's Layer III encoder.
#include "platform/codec/shims/lame_enc.h"

#include "platform/codec/mp3_encoder.h"
#include "platform/core/export.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <set>
#include <span>

namespace {

// One open encoder with the sizes announced to the program. They are kept because the later calls
// pass no buffer size: `samples` limits a chunk and `bufferSize` serves as the output's capacity.
// The program's handle is this object's address.
struct Stream {
    sx::codec::Mp3Encoder encoder;
    uint32_t samples = 0; // 16-bit values per chunk, all channels
    uint32_t channels = 0;
    uint32_t bufferSize = 0;
};

// Handles given out and not yet closed: a handle is checked here before it is
// used, so a stale or made-up handle is refused instead of followed.
std::mutex& Lock()
{
    static std::mutex mutex;
    return mutex;
}

std::set<Stream*>& Streams()
{
    // Created on first use, so the table is ready whenever the first call comes, whatever the
    // order of static initialisation.
    static std::set<Stream*> streams;
    return streams;
}

// Compares the handle as an address without following it. The lock is released on return, so a
// program must not close a stream while another call is using it.
Stream* Find(LameStreamHandle handle)
{
    std::lock_guard lock(Lock());
    auto it = Streams().find(reinterpret_cast<Stream*>(handle));
    return it != Streams().end() ? *it : nullptr;
}

// Translates either of the two record layouts into encoder settings and refuses what the encoder
// has no setting for. beInitStream has checked `kind` before, so the else branch means
// kLameConfigLame.
bool ReadConfig(const LameEncConfig& config, sx::codec::Mp3EncoderConfig& out)
{
    int32_t mode = 0;
    if (config.kind == kLameConfigMp3) {
        out.sampleRate = static_cast<int>(config.format.mp3.sampleRate);
        mode = config.format.mp3.mode;
        out.bitrateKbps = config.format.mp3.bitrate;
        out.privateBit = config.format.mp3.privateBit != 0;
        out.crc = config.format.mp3.crc != 0;
        out.copyright = config.format.mp3.copyright != 0;
        out.original = config.format.mp3.original != 0;
    } else {
        const auto& lame = config.format.lame;
        // The offset counts from the start of the whole configuration, not of its lame part. A
        // record that ends just before `quality` is still accepted.
        if (lame.structVersion < 1 || lame.structSize < offsetof(LameEncConfig, format.lame.quality))
            return false;
        if (lame.enableVbr != 0)
            return false; // constant bit rates only
        // The encoder takes one rate for input and output, so a resampling rate passes only as 0
        // or when it equals the sample rate.
        if (lame.resampleRate != 0 && lame.resampleRate != lame.sampleRate)
            return false; // no resampling
        out.sampleRate = static_cast<int>(lame.sampleRate);
        mode = lame.mode;
        out.bitrateKbps = static_cast<int>(lame.bitrate);
        out.privateBit = lame.privateBit != 0;
        out.crc = lame.crc != 0;
        out.copyright = lame.copyright != 0;
        out.original = lame.original != 0;
        // An information frame would need rewriting once the stream has ended,
        // which a chunk interface cannot do: it is never written.
        out.infoFrame = false;
    }
    if (mode < kLameModeStereo || mode > kLameModeMono)
        return false;
    // The cast needs both enumerations to number the modes alike; the range check before it keeps
    // other numbers out.
    out.mode = static_cast<sx::codec::Mp3Mode>(mode);
    out.channels = mode == kLameModeMono ? 1 : 2;
    return true;
}

} // namespace

extern "C" {

SX_EXPORT uint32_t beInitStream(
    const LameEncConfig* config, uint32_t* samples, uint32_t* bufferSize, LameStreamHandle* stream)
{
    if (config == nullptr || samples == nullptr || bufferSize == nullptr || stream == nullptr)
        return kLameErrInvalidFormatParameters;
    if (config->kind != kLameConfigMp3 && config->kind != kLameConfigLame)
        return kLameErrInvalidFormat;
    sx::codec::Mp3EncoderConfig settings;
    if (!ReadConfig(*config, settings))
        return kLameErrInvalidFormatParameters;
    auto created = std::make_unique<Stream>();
    if (!created->encoder.Open(settings))
        return kLameErrInvalidFormatParameters;
    // At 44100 Hz stereo a frame has 1152 samples per channel, so the program is told 1152 * 2 =
    // 2304 values per chunk and a buffer of 1152 * 5 / 4 + 7200 = 8640 bytes.
    const int perFrame = created->encoder.SamplesPerFrame();
    created->channels = static_cast<uint32_t>(settings.channels);
    created->samples = static_cast<uint32_t>(perFrame) * created->channels;
    created->bufferSize
        = static_cast<uint32_t>(created->encoder.MaxOutputBytes(static_cast<size_t>(perFrame)));
    *samples = created->samples;
    *bufferSize = created->bufferSize;
    // From here the stream belongs to the handle table until beCloseStream takes it out and
    // deletes it. The earlier failures return while the unique_ptr still owns it.
    Stream* s = created.release();
    std::lock_guard lock(Lock());
    Streams().insert(s);
    *stream = reinterpret_cast<LameStreamHandle>(s);
    return kLameOk;
}

SX_EXPORT uint32_t beEncodeChunk(
    LameStreamHandle handle, uint32_t samples, const int16_t* pcm, uint8_t* output, uint32_t* outputBytes)
{
    Stream* s = Find(handle);
    if (s == nullptr)
        return kLameErrInvalidHandle;
    // A chunk may be shorter than announced but not longer, since bufferSize was worked out for a
    // full one. It must also hold whole sample frames: 1001 values are refused for stereo.
    if (outputBytes == nullptr || output == nullptr || (pcm == nullptr && samples > 0) || samples > s->samples
        || samples % s->channels != 0)
        return kLameErrInvalidFormatParameters;
    // The program counts values over all channels, the encoder samples per channel: 2304 stereo
    // values become 1152. `output` must have room for the bufferSize announced by beInitStream.
    const int n = s->encoder.Encode(pcm, samples / s->channels, std::span<uint8_t>(output, s->bufferSize));
    // Whatever made the encoder fail is reported as this one code, and *outputBytes is left as it
    // was. A result of 0 bytes is a success.
    if (n < 0)
        return kLameErrBufferTooSmall;
    *outputBytes = static_cast<uint32_t>(n);
    return kLameOk;
}

SX_EXPORT uint32_t beDeinitStream(LameStreamHandle handle, uint8_t* output, uint32_t* outputBytes)
{
    Stream* s = Find(handle);
    if (s == nullptr)
        return kLameErrInvalidHandle;
    if (output == nullptr || outputBytes == nullptr)
        return kLameErrInvalidFormatParameters;
    // Writes the last frames but leaves the handle in the table, so beCloseStream must still
    // follow to free the stream. The buffer needs the same size as for a chunk.
    const int n = s->encoder.Flush(std::span<uint8_t>(output, s->bufferSize));
    if (n < 0)
        return kLameErrBufferTooSmall;
    *outputBytes = static_cast<uint32_t>(n);
    return kLameOk;
}

SX_EXPORT uint32_t beCloseStream(LameStreamHandle handle)
{
    Stream* s = nullptr;
    {
        // Lookup and removal share one lock, so when two calls close the same handle, one gets the
        // stream and the other kLameErrInvalidHandle.
        std::lock_guard lock(Lock());
        auto it = Streams().find(reinterpret_cast<Stream*>(handle));
        if (it == Streams().end())
            return kLameErrInvalidHandle;
        s = *it;
        Streams().erase(it);
    }
    // The stream is out of the table by now and no new call can find it, so the encoder is shut
    // down without holding up calls on other streams.
    delete s;
    return kLameOk;
}

} // extern "C"
