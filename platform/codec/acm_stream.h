// A conversion stream between PCM and MPEG audio, as the compression manager
// offers it: decoding Layer III to 16-bit PCM and encoding 16-bit PCM to
// Layer III.
#pragma once

#include "platform/codec/acm_format.h"
#include "platform/codec/mp3_encoder.h"
#include "platform/codec/mpeg_decoder.h"

#include <cstdint>
#include <span>
#include <vector>

namespace sx::codec {

// Converts buffers block by block: a decoding stream takes whole Layer III
// frames and gives PCM, an encoding stream takes whole PCM sample frames and
// gives Layer III frames. Output that does not fit the caller's buffer is kept
// and given out first by the next Convert. One object per thread.
class AcmStream {
public:
    AcmStream() = default;
    AcmStream(const AcmStream&) = delete;
    AcmStream& operator=(const AcmStream&) = delete;

    // Opens a stream from `source` to `target`. Decoding: Layer III to 16-bit
    // PCM with the same channels and sample rate. Encoding: 16-bit PCM to
    // Layer III with the same channels and sample rate at a Layer III bit rate
    // (avgBytesPerSec × 8). Returns kAcmOk, kAcmErrInvalParam for a malformed
    // record (no channels, no rate) or kAcmErrNotPossible for any other pair;
    // with `queryOnly` nothing is opened.
    int Open(const AcmFormat& source, const AcmFormat& target, bool queryOnly = false);
    void Close();
    bool IsOpen() const { return mode_ != Mode::Closed; }

    // The source bytes that give at most `targetBytes` of output (at least one
    // block). kAcmErrInvalHandle when closed, kAcmErrInvalParam for 0.
    int SourceSize(uint32_t targetBytes, uint32_t& sourceBytes) const;

    // Converts `source` (whole blocks; a partial block at the end is ignored)
    // into `target`. `used` receives the bytes written. Returns kAcmOk,
    // kAcmErrInvalHandle, or kAcmErrNotPossible when the codec failed (a
    // decoding stream is then started afresh).
    int Convert(std::span<const uint8_t> source, std::span<uint8_t> target, uint32_t& used);

    // Ends the stream: an encoding stream gives the frames its encoder still
    // holds, then whatever is kept; call until `used` is 0. A decoding stream
    // gives what is kept. Returns kAcmOk or kAcmErrInvalHandle.
    int Finish(std::span<uint8_t> target, uint32_t& used);

private:
    enum class Mode { Closed, Decode, Encode };
    int DecoderSamplesPerFrame() const;

    Mode mode_ = Mode::Closed;
    AcmFormat source_;
    AcmFormat target_;
    MpegDecoder decoder_;
    Mp3Encoder encoder_;
    std::vector<uint8_t> scratch_;
    std::vector<uint8_t> pending_;
    std::vector<int16_t> aligned_;
    bool flushed_ = false;
};

} // namespace sx::codec
