// The records of the wave devices: the PCM format, the buffer header that
// travels between a program and a device, the notification messages and the
// result codes.
//
// A program owns its headers and their data. It prepares a header, hands it
// to a device (WaveOut::Write, WaveIn::AddBuffer) and gets it back with a
// message posted to the window it named when it opened the device: MM_WOM_DONE
// when an output buffer has been played, MM_WIM_DATA when an input buffer has
// been filled. wParam carries the serial number of the device's opening and
// lParam the header's address; a message whose serial is not the device's
// current Serial() belongs to an earlier opening and is ignored, its header
// must not be touched.
#pragma once

#include "platform/core/messages.h"

#include <cstdint>

namespace sx::audio {

// Posted when an output buffer has been played (wParam serial, lParam header).
constexpr UINT MM_WOM_DONE = 0x3BD;
// Posted when an input buffer has been filled (wParam serial, lParam header).
constexpr UINT MM_WIM_DATA = 0x3C0;

// Result codes of the device calls (0 = success), numbered as the programs
// show them in their error texts.
enum WaveError : int {
    kWaveOk = 0,
    kWaveErrBadDevice = 2, // no such device, or it cannot be opened
    kWaveErrAllocated = 4, // the object is already open
    kWaveErrInvalHandle = 5, // the object is not open
    kWaveErrNoMemory = 7,
    kWaveErrInvalParam = 11,
    kWaveErrBadFormat = 32, // the device cannot take this format
    kWaveErrStillPlaying = 33, // the header is still queued
    kWaveErrUnprepared = 34, // the header was not prepared
};

// Uncompressed PCM: interleaved little-endian samples.
struct PcmFormat {
    uint16_t channels = 2;
    uint32_t sampleRate = 44100;
    uint16_t bitsPerSample = 16;

    uint32_t BlockAlign() const { return static_cast<uint32_t>(channels) * bitsPerSample / 8; }
    uint32_t BytesPerSecond() const { return BlockAlign() * sampleRate; }
    // 1..8 channels, 8000..192000 Hz, 8 or 16 bits.
    bool IsValid() const
    {
        return channels >= 1 && channels <= 8 && sampleRate >= 8000 && sampleRate <= 192000
            && (bitsPerSample == 8 || bitsPerSample == 16);
    }
    friend bool operator==(const PcmFormat&, const PcmFormat&) = default;
};

// Header flags.
constexpr uint32_t kWhdrDone = 0x01; // the device has finished with the buffer
constexpr uint32_t kWhdrPrepared = 0x02; // prepared for a device
constexpr uint32_t kWhdrInQueue = 0x10; // held by a device

// One buffer handed to a device. The device reads `data` (output) or fills it
// (input, setting bytesRecorded) while the header is queued; it never frees
// anything. `user` is the program's own field and is never touched.
struct WaveHeader {
    uint8_t* data = nullptr;
    uint32_t bufferLength = 0; // bytes to play, or the capacity to fill
    uint32_t bytesRecorded = 0; // input: bytes filled
    intptr_t user = 0;
    uint32_t flags = 0;
    uint32_t loops = 1;
};

} // namespace sx::audio
