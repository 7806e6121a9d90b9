// WavWriter: writes 16-bit PCM WAV files for the synthesizer's file mode.
//
// The samples go to a temporary file beside the target; Finish() patches the
// header sizes and renames the file over the target. A failed write makes
// Finish() fail and leaves any previous target untouched.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter(); // abandons an unfinished file
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Starts the file. Returns false when it cannot be created.
    bool Open(const std::string& path, int sampleRate, int channels);

    // Appends interleaved samples (frames x channels values).
    void Write(const std::int16_t* samples, std::size_t frames);

    // Completes the header and renames the file into place. Returns false when anything failed.
    bool Finish();

private:
    std::FILE* file_ = nullptr;
    std::string target_;
    std::string temp_;
    int channels_ = 2;
    std::uint64_t dataBytes_ = 0;
    bool failed_ = false;
};
