// Decoding MPEG audio (MPEG-1 and MPEG-2, Layers I to III) to 16-bit PCM,
// fed with bytes as they come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace sx::codec {

// A streaming decoder over libmpg123. Bytes are fed in any pieces; decoded
// frames come out one at a time as interleaved signed 16-bit samples in the
// machine's byte order (little-endian on the platforms we build for). A frame
// that does not fit the caller's space is kept and handed out on the next
// calls. Encoder information frames are decoded as the silent frames they
// are; no encoder delay is trimmed (a file played from the middle has no
// "start"). One object per thread.
class MpegDecoder {
public:
    enum class Status {
        Frame, // PCM was produced
        NeedMore, // feed more bytes
        Error, // the stream is broken; Open() again to go on
    };

    MpegDecoder();
    ~MpegDecoder();
    MpegDecoder(const MpegDecoder&) = delete;
    MpegDecoder& operator=(const MpegDecoder&) = delete;

    // Starts a new stream. With sampleRate and channels > 0 the output has that
    // format whatever the stream (libmpg123 converts); 0 keeps the stream's own.
    // Returns false when the decoder cannot be created.
    bool Open(int sampleRate = 0, int channels = 0);
    void Close();
    bool IsOpen() const { return handle_ != nullptr; }

    // Adds input bytes. Returns false when closed or on an error.
    bool Feed(std::span<const uint8_t> bytes);

    // Hands out the next decoded PCM, at most out.size() bytes: first what was
    // kept from an earlier frame, else the next frame. `written` receives the
    // bytes written.
    Status Decode(std::span<uint8_t> out, size_t& written);

    // Decodes everything that can be decoded from the bytes fed so far into
    // `out` (what does not fit is kept). Returns the bytes written; `error`
    // is set when the stream broke.
    size_t DecodeAvailable(std::span<uint8_t> out, bool& error);

    // The output format as known after the first frame (0 before).
    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    // PCM kept for the next call.
    size_t PendingBytes() const { return pending_.size() - pendingAt_; }

private:
    void* handle_ = nullptr; // mpg123_handle
    int sampleRate_ = 0;
    int channels_ = 0;
    std::vector<uint8_t> pending_;
    size_t pendingAt_ = 0;
};

} // namespace sx::codec
