// The wave format records of the compression-manager streams: PCM and MPEG
// audio Layer III, and the Layer III formats the encoder offers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sx::codec {

constexpr uint16_t kWaveFormatPcm = 1;
constexpr uint16_t kWaveFormatMpegLayer3 = 85;

// Result codes of the stream calls (0 = success), numbered as the programs
// show them in their error texts.
enum AcmError : int {
    kAcmOk = 0,
    kAcmErrInvalHandle = 5, // the stream is not open
    kAcmErrNoMemory = 7,
    kAcmErrInvalFlag = 10,
    kAcmErrInvalParam = 11, // a malformed format record or size
    kAcmErrNotPossible = 512, // no codec converts between these formats
};

// One format record. The Layer III fields (extraSize 12) follow the common
// ones: identifier 1 = MPEG, flags (2 = padding off), block size (bytes of one
// frame), frames per block and the codec delay in samples.
struct AcmFormat {
    uint16_t formatTag = kWaveFormatPcm;
    uint16_t channels = 2;
    uint32_t samplesPerSec = 44100;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;
    uint16_t id = 0;
    uint32_t flags = 0;
    uint16_t blockSize = 0;
    uint16_t framesPerBlock = 0;
    uint16_t codecDelay = 0;

    friend bool operator==(const AcmFormat&, const AcmFormat&) = default;
};

// A 16-bit PCM record for `channels` at `sampleRate`.
AcmFormat PcmFormatRecord(int channels, int sampleRate);

// A Layer III record for `channels` at `sampleRate` and `bitrate` bit/s: block
// size = the length of an unpadded frame, codec delay 1393, identifier 1.
AcmFormat Mp3FormatRecord(int channels, int sampleRate, int bitrate);

// True when `sampleRate` is an MPEG-1 or MPEG-2 sample rate.
bool IsLayer3SampleRate(int sampleRate);

// True when `kbps` is a bit rate of Layer III at `sampleRate` (MPEG-1 at
// 32000, 44100, 48000 Hz; MPEG-2 at 16000, 22050, 24000 Hz).
bool IsLayer3Bitrate(int sampleRate, int kbps);

// Every Layer III format the encoder can write, ordered by sample rate, then
// channels, then bit rate (the format chooser's list).
std::vector<AcmFormat> Mp3EncoderFormats();

// "128 kBit/s, 44100 Hz, Stereo": a line of the format chooser.
std::string FormatDescription(const AcmFormat& format);

} // namespace sx::codec
