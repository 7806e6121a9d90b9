// RIFF WAVE files of 8- or 16-bit PCM: the source of the clocked input device
// and the sink of the clocked output device.
#pragma once

#include "platform/core/safe_file.h"

#include "platform/audio/wave_types.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace sx::audio {

// Reads the PCM data of a WAV file. The chunk walk is bounded by the file's
// size; only uncompressed PCM is accepted. Not thread-safe.
class WavReader {
public:
    WavReader() = default;
    ~WavReader();
    WavReader(const WavReader&) = delete;
    WavReader& operator=(const WavReader&) = delete;

    // Opens `path` and finds its "fmt " and "data" chunks. Returns false for a
    // missing file or anything but a PCM WAV file.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }
    const PcmFormat& Format() const { return format_; }
    // Bytes of PCM data the file declares (limited to what it holds).
    int64_t DataSize() const { return dataSize_; }
    // Reads the next PCM bytes; returns how many (0 at the end of the data).
    size_t Read(std::span<uint8_t> out);

private:
    std::FILE* file_ = nullptr;
    PcmFormat format_;
    int64_t dataSize_ = 0;
    int64_t dataLeft_ = 0;
};

// Writes a WAV file: the PCM goes to a temporary file beside the target, and
// Commit() fills in the sizes and renames it over the target, so a failed
// recording never replaces an existing file. Not thread-safe.
class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates the temporary file for `path` with a header for `format`.
    bool Open(const std::string& path, const PcmFormat& format);
    // Appends PCM bytes; false after any write error.
    bool Write(std::span<const uint8_t> bytes);
    // Completes the header, closes and renames into place. Returns false (and
    // removes the temporary file) when anything failed.
    bool Commit();
    // Drops the temporary file.
    void Discard();
    bool IsOpen() const { return file_.IsOpen(); }
    int64_t DataSize() const { return dataSize_; }

private:
    SafeFile file_;
    PcmFormat format_;
    int64_t dataSize_ = 0;
    bool failed_ = false;
};

} // namespace sx::audio
