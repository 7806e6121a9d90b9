/*
 * Turns WAV files into a stream of PCM bytes and back. On the reading side, Open walks the chunks
 * until it has a format and then the data, leaving the file at the first PCM byte; Read counts the
 * remaining bytes down, so later chunks never reach the caller. On the writing side, Open puts out
 * a header with zero sizes, Write appends and counts, and Commit rewrites the header from that
 * count. A failed write is remembered, and Commit then gives up on the recording.
 */
#include "platform/audio/clocked/wav_file.h"

#include <array>
#include <cstring>
#include <limits>
#include <unistd.h>

namespace sx::audio {

namespace {

uint32_t Le32(const uint8_t* p)
{
    // The casts come before the shifts because p[3] would otherwise be promoted to int, and a byte
    // of 0x80 or more shifted by 24 would reach the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8)
        | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t Le16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void Put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

constexpr size_t kHeaderSize = 44;

std::array<uint8_t, kHeaderSize> MakeHeader(const PcmFormat& format, uint32_t dataSize)
{
    std::array<uint8_t, kHeaderSize> h {};
    std::memcpy(h.data(), "RIFF", 4);
    // The RIFF size leaves out its own 8 leading bytes: 44 - 8 = 36 header bytes plus the data.
    Put32(h.data() + 4, dataSize + 36);
    std::memcpy(h.data() + 8, "WAVEfmt ", 8);
    Put32(h.data() + 16, 16);
    Put16(h.data() + 20, 1);
    Put16(h.data() + 22, format.channels);
    Put32(h.data() + 24, format.sampleRate);
    Put32(h.data() + 28, format.BytesPerSecond());
    Put16(h.data() + 32, static_cast<uint16_t>(format.BlockAlign()));
    Put16(h.data() + 34, format.bitsPerSample);
    std::memcpy(h.data() + 36, "data", 4);
    Put32(h.data() + 40, dataSize);
    return h;
}

} // namespace

WavReader::~WavReader()
{
    Close();
}

void WavReader::Close()
{
    if (file_ != nullptr)
        std::fclose(file_);
    file_ = nullptr;
    dataSize_ = dataLeft_ = 0;
}

bool WavReader::Open(const std::string& path)
{
    Close();
    file_ = std::fopen(path.c_str(), "rb");
    if (file_ == nullptr)
        return false;
    std::fseek(file_, 0, SEEK_END);
    const int64_t fileSize = std::ftell(file_);
    std::fseek(file_, 0, SEEK_SET);
    uint8_t riff[12];
    if (fileSize < 12 || std::fread(riff, 1, 12, file_) != 12 || std::memcmp(riff, "RIFF", 4) != 0
        || std::memcmp(riff + 8, "WAVE", 4) != 0) {
        Close();
        return false;
    }
    // A data chunk met before a valid format is stepped over like an unknown one, so the format
    // has to come first.
    bool haveFormat = false;
    int64_t at = 12;
    while (at + 8 <= fileSize) {
        uint8_t chunk[8];
        if (std::fseek(file_, static_cast<long>(at), SEEK_SET) != 0 || std::fread(chunk, 1, 8, file_) != 8)
            break;
        const int64_t size = Le32(chunk + 4);
        const int64_t body = at + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            uint8_t fmt[16];
            if (std::fread(fmt, 1, 16, file_) != 16)
                break;
            if (Le16(fmt) != 1)
                break; // compressed data is not PCM
            format_.channels = Le16(fmt + 2);
            format_.sampleRate = Le32(fmt + 4);
            format_.bitsPerSample = Le16(fmt + 14);
            haveFormat = format_.IsValid();
            if (!haveFormat)
                break;
        } else if (std::memcmp(chunk, "data", 4) == 0 && haveFormat) {
            // A size field of 1000 with only 600 bytes left in the file gives 600, so a truncated
            // file can still be read to its end.
            dataSize_ = std::min(size, fileSize - body);
            dataLeft_ = dataSize_;
            return std::fseek(file_, static_cast<long>(body), SEEK_SET) == 0;
        }
        // Chunks start on even offsets: a 5-byte body at 20 puts the next chunk at 20 + 5 + 1 =
        // 26. Each step is at least 8, so the walk ends.
        at = body + size + (size & 1);
    }
    Close();
    return false;
}

size_t WavReader::Read(std::span<uint8_t> out)
{
    if (file_ == nullptr || dataLeft_ <= 0)
        return 0;
    const size_t want = static_cast<size_t>(std::min<int64_t>(dataLeft_, static_cast<int64_t>(out.size())));
    const size_t got = std::fread(out.data(), 1, want, file_);
    // A short read ends the data for good: later calls return 0 instead of retrying.
    dataLeft_ = got == want ? dataLeft_ - static_cast<int64_t>(got) : 0;
    return got;
}

WavWriter::~WavWriter()
{
    Discard();
}

bool WavWriter::Open(const std::string& path, const PcmFormat& format)
{
    Discard();
    if (!file_.Open(path))
        return false;
    format_ = format;
    dataSize_ = 0;
    failed_ = false;
    const auto header = MakeHeader(format, 0);
    failed_ = !file_.Write(header.data(), header.size());
    return !failed_;
}

bool WavWriter::Write(std::span<const uint8_t> bytes)
{
    if (!file_.IsOpen() || failed_)
        return false;
    // The largest total is 4294967231; adding the 36 header bytes still fits the 32-bit RIFF size.
    if (dataSize_ + static_cast<int64_t>(bytes.size()) > std::numeric_limits<uint32_t>::max() - 64) {
        failed_ = true; // a RIFF file cannot hold more
        return false;
    }
    failed_ = !file_.Write(bytes.data(), bytes.size());
    dataSize_ += static_cast<int64_t>(bytes.size());
    return !failed_;
}

// The sizes go in last, since only then is dataSize_ final. Each step is skipped once one has
// failed, and Discard runs on both outcomes.
bool WavWriter::Commit()
{
    if (!file_.IsOpen())
        return false;
    bool ok = !failed_;
    if (ok && (dataSize_ & 1) != 0) {
        const uint8_t pad = 0;
        ok = file_.Write(&pad, 1);
    }
    const auto header = MakeHeader(format_, static_cast<uint32_t>(dataSize_));
    ok = ok && file_.WriteAt(0, header.data(), header.size());
    ok = ok && file_.Commit();
    file_.Discard();
    return ok;
}

void WavWriter::Discard()
{
    file_.Discard();
}

} // namespace sx::audio
