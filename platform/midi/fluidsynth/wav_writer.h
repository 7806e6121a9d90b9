// WavWriter: writes 16-bit PCM WAV files for the synthesizer's file mode.
//
// The samples go through the suite's safe writer (platform/core/safe_file.h);
// Finish() patches the header sizes and puts the file in place. A failed
// write makes Finish() fail and leaves any previous target untouched.
#pragma once

#include "platform/core/safe_file.h"

#include <cstdint>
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
    SafeFile file_;
    int channels_ = 2;
    std::uint64_t dataBytes_ = 0;
    bool failed_ = false;
};
