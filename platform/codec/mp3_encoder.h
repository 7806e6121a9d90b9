// Encoding 16-bit PCM to MPEG audio Layer III.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace sx::codec {

// Channel modes of an encoded stream (the numbers the encoder settings store).
enum class Mp3Mode : int { Stereo = 0, JointStereo = 1, DualChannel = 2, Mono = 3 };

struct Mp3EncoderConfig {
    int sampleRate = 44100; // input and output, Hz (8000..48000)
    int channels = 2; // of the input PCM: 1 or 2
    Mp3Mode mode = Mp3Mode::JointStereo;
    int bitrateKbps = 128; // constant bit rate
    bool crc = false; // error protection in every frame
    bool copyright = false;
    bool original = true;
    bool privateBit = false;
    // Write an encoder information frame in front of the audio. Only useful
    // when the caller rewrites it at the end; a stream written piece by piece
    // leaves it off.
    bool infoFrame = false;
};

// A constant-bit-rate Layer III encoder over libmp3lame. Samples are
// interleaved signed 16-bit values in the machine's byte order. The encoded
// bytes trail the input by the encoder's delay; Flush() hands out the rest.
// One object per thread.
class Mp3Encoder {
public:
    Mp3Encoder();
    ~Mp3Encoder();
    Mp3Encoder(const Mp3Encoder&) = delete;
    Mp3Encoder& operator=(const Mp3Encoder&) = delete;

    // Starts a stream. Returns false when the encoder refuses the settings
    // (a bit rate or sample rate it cannot write, channels not 1 or 2).
    bool Open(const Mp3EncoderConfig& config);
    void Close();
    bool IsOpen() const { return flags_ != nullptr; }

    // Samples per channel in one frame (1152 for MPEG-1, 576 for MPEG-2).
    int SamplesPerFrame() const;
    // The largest output that encoding `samplesPerChannel` samples may give.
    size_t MaxOutputBytes(size_t samplesPerChannel) const;

    // Encodes `samplesPerChannel` samples of `pcm` (which holds that many
    // times the input's channels). Returns the bytes written to `out`, or -1
    // when `out` was too small or the encoder failed.
    int Encode(const int16_t* pcm, size_t samplesPerChannel, std::span<uint8_t> out);
    // Ends the stream: the last frames. Returns bytes written or -1.
    int Flush(std::span<uint8_t> out);

    const Mp3EncoderConfig& Config() const { return config_; }

private:
    void* flags_ = nullptr; // lame_global_flags
    Mp3EncoderConfig config_;
};

} // namespace sx::codec
