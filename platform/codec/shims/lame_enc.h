// The by-name encoder library (liblame_enc.so): its configuration record,
// result codes and the four entry points, as a program that loads it by name
// declares them.
//
// The configuration record keeps the byte layout programs fill in (packed,
// 331 bytes): a 32-bit kind, then either the plain MP3 form or the LAME form.
// Stream handles are pointer-sized.
#pragma once

#include <cstdint>

extern "C" {

// Configuration kinds.
constexpr uint32_t kLameConfigMp3 = 0; // the plain MP3 form
constexpr uint32_t kLameConfigLame = 256; // the LAME form

// Channel modes of both forms.
constexpr int32_t kLameModeStereo = 0;
constexpr int32_t kLameModeJointStereo = 1;
constexpr int32_t kLameModeDualChannel = 2;
constexpr int32_t kLameModeMono = 3;

// Result codes.
constexpr uint32_t kLameOk = 0;
constexpr uint32_t kLameErrInvalidFormat = 1; // unknown configuration kind
constexpr uint32_t kLameErrInvalidFormatParameters = 2; // a value the encoder cannot use
constexpr uint32_t kLameErrNoMoreHandles = 3;
constexpr uint32_t kLameErrInvalidHandle = 4;
constexpr uint32_t kLameErrBufferTooSmall = 5;

#pragma pack(push, 1)
struct LameEncConfig {
    uint32_t kind; // kLameConfigMp3 or kLameConfigLame
    union {
        struct {
            uint32_t sampleRate; // 32000, 44100 or 48000
            uint8_t mode; // kLameMode...
            uint16_t bitrate; // kbit/s
            int32_t privateBit;
            int32_t crc;
            int32_t copyright;
            int32_t original;
        } mp3;
        struct {
            uint32_t structVersion; // 1
            uint32_t structSize; // sizeof(LameEncConfig) = 331
            uint32_t sampleRate; // of the input, Hz
            uint32_t resampleRate; // of the output, Hz (0 = the input's)
            int32_t mode; // kLameMode...
            uint32_t bitrate; // kbit/s (the minimum with a variable bit rate)
            uint32_t maxBitrate; // kbit/s, variable bit rate only
            int32_t preset;
            uint32_t mpegVersion;
            uint32_t psyModel;
            uint32_t emphasis;
            int32_t privateBit;
            int32_t crc;
            int32_t copyright;
            int32_t original;
            int32_t writeVbrHeader; // an information frame in front (needs rewriting at the end)
            int32_t enableVbr;
            int32_t vbrQuality;
            uint32_t vbrAbrBps;
            int32_t vbrMethod;
            int32_t noReservoir;
            int32_t strictIso;
            uint16_t quality;
            uint8_t reserved[237];
        } lame;
    } format;
};
#pragma pack(pop)
static_assert(sizeof(LameEncConfig) == 331, "the configuration record is 331 bytes");

using LameStreamHandle = uintptr_t;

// Starts an encoder. `samples` receives the number of 16-bit values (all
// channels) each beEncodeChunk call takes, `bufferSize` the largest output of
// one call in bytes, `stream` the handle.
using BeInitStreamFn = uint32_t (*)(
    const LameEncConfig* config, uint32_t* samples, uint32_t* bufferSize, LameStreamHandle* stream);
// Encodes `samples` interleaved 16-bit values into `output` (at least
// bufferSize bytes); `outputBytes` receives the bytes written.
using BeEncodeChunkFn = uint32_t (*)(
    LameStreamHandle stream, uint32_t samples, const int16_t* pcm, uint8_t* output, uint32_t* outputBytes);
// Ends the stream: its last frames into `output` (at least bufferSize bytes).
using BeDeinitStreamFn = uint32_t (*)(LameStreamHandle stream, uint8_t* output, uint32_t* outputBytes);
// Frees the stream.
using BeCloseStreamFn = uint32_t (*)(LameStreamHandle stream);

} // extern "C"
