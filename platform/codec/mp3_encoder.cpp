/*
 * Wraps a libmp3lame encoder set to a constant bit rate and to one sample rate for input and
 * output. Open configures a handle and keeps it only if LAME accepted the settings unchanged;
 * Encode and Flush then write into the caller's buffer, and Close frees the handle. Encode may
 * return 0 while LAME is still collecting samples, so a stream is complete only after Flush. Each
 * failure of LAME in these two calls comes back as -1.
 */
#include "platform/codec/mp3_encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <climits>
#include <cstdarg>

namespace sx::codec {

namespace {

lame_global_flags* G(void* flags)
{
    return static_cast<lame_global_flags*>(flags);
}

MPEG_mode LameMode(Mp3Mode mode)
{
    switch (mode) {
    case Mp3Mode::Stereo:
        return STEREO;
    case Mp3Mode::JointStereo:
        return JOINT_STEREO;
    case Mp3Mode::DualChannel:
        // The encoder writes no dual-channel streams; independent left and
        // right channels are what dual channel carries, so plain stereo.
        return STEREO;
    case Mp3Mode::Mono:
        return MONO;
    }
    // Reached only by a number outside the enum, which a cast can produce.
    return JOINT_STEREO;
}

// LAME prints its reports to stderr unless it is given other functions; this one drops them.
void SilentReport(const char*, va_list) { }

} // namespace

Mp3Encoder::Mp3Encoder() = default;

Mp3Encoder::~Mp3Encoder()
{
    Close();
}

bool Mp3Encoder::Open(const Mp3EncoderConfig& config)
{
    // The former stream ends even if the new settings are refused below.
    Close();
    if (config.channels < 1 || config.channels > 2 || config.sampleRate < 8000 || config.sampleRate > 48000
        || config.bitrateKbps < 8 || config.bitrateKbps > 320)
        return false;
    lame_global_flags* g = lame_init();
    if (g == nullptr)
        return false;
    lame_set_errorf(g, SilentReport);
    lame_set_debugf(g, SilentReport);
    lame_set_msgf(g, SilentReport);
    lame_set_num_channels(g, config.channels);
    lame_set_in_samplerate(g, config.sampleRate);
    // Left unset, the output rate would be LAME's own choice, which can be lower than the input
    // rate at low bit rates.
    lame_set_out_samplerate(g, config.sampleRate);
    lame_set_VBR(g, vbr_off);
    lame_set_brate(g, config.bitrateKbps);
    // One input channel forces mono whatever mode the settings name.
    lame_set_mode(g, config.channels == 1 ? MONO : LameMode(config.mode));
    lame_set_error_protection(g, config.crc ? 1 : 0);
    lame_set_copyright(g, config.copyright ? 1 : 0);
    lame_set_original(g, config.original ? 1 : 0);
    lame_set_extension(g, config.privateBit ? 1 : 0);
    lame_set_bWriteVbrTag(g, config.infoFrame ? 1 : 0);
    // LAME may settle on other values than those asked for. Reading them back turns a silent
    // substitution into a refusal, so the stream has the format its caller announced.
    if (lame_init_params(g) < 0 || lame_get_out_samplerate(g) != config.sampleRate
        || lame_get_brate(g) != config.bitrateKbps) {
        lame_close(g);
        return false;
    }
    flags_ = g;
    config_ = config;
    return true;
}

void Mp3Encoder::Close()
{
    if (flags_ != nullptr)
        lame_close(G(flags_));
    flags_ = nullptr;
}

int Mp3Encoder::SamplesPerFrame() const
{
    return flags_ != nullptr ? lame_get_framesize(G(flags_)) : 0;
}

size_t Mp3Encoder::MaxOutputBytes(size_t samplesPerChannel) const
{
    // LAME's worst case is 1.25 bytes per sample plus 7200: a 1152-sample frame needs 1440 + 7200
    // = 8640 bytes. The fixed part remains for zero samples.
    return samplesPerChannel * 5 / 4 + 7200;
}

int Mp3Encoder::Encode(const int16_t* pcm, size_t samplesPerChannel, std::span<uint8_t> out)
{
    // Half of INT_MAX keeps the count within LAME's int, and twice the count too, as interleaved
    // stereo needs.
    if (flags_ == nullptr || (pcm == nullptr && samplesPerChannel > 0) || samplesPerChannel > INT_MAX / 2)
        return -1;
    const int capacity = static_cast<int>(std::min<size_t>(out.size(), INT_MAX));
    const int n = static_cast<int>(samplesPerChannel);
    int rc = 0;
    // The interleaved call reads two values per sample and would run past the end of mono data, so
    // mono passes the same pointer for both sides. The cast is needed because LAME declares this
    // parameter without const.
    if (config_.channels == 2)
        rc = lame_encode_buffer_interleaved(G(flags_), const_cast<short*>(pcm), n, out.data(), capacity);
    else
        rc = lame_encode_buffer(G(flags_), pcm, pcm, n, out.data(), capacity);
    return rc < 0 ? -1 : rc;
}

int Mp3Encoder::Flush(std::span<uint8_t> out)
{
    if (flags_ == nullptr)
        return -1;
    const int capacity = static_cast<int>(std::min<size_t>(out.size(), INT_MAX));
    const int rc = lame_encode_flush(G(flags_), out.data(), capacity);
    return rc < 0 ? -1 : rc;
}

} // namespace sx::codec
