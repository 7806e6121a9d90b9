// AudioDocument: the frame search and the opening scan.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "mpegedit/audio_document.h"
#include "mpegedit/internal/posix_file.h"

namespace mpegedit {

namespace {
constexpr int32_t kCbrMeasureBytes = 100000;
constexpr int32_t kVbrMeasureBytes = 2000000;
// How much of a refused file is looked at to tell the user why.
constexpr size_t kReasonSpan = 65536;

// A frame header read without the engine's limits: every version, layer and
// bit-rate index the format has.
struct AnyHeader {
    int version = 0; // 1 MPEG-1, 2 MPEG-2, 25 MPEG 2.5
    int layer = 0; // 1, 2, 3
    int bitrate = 0; // kbit/s; 0 free format
    int sampleRate = 0;
    int length = 0; // bytes; 0 free format

    bool SameKind(const AnyHeader& o) const
    {
        return version == o.version && layer == o.layer && sampleRate == o.sampleRate;
    }
};

bool ParseAny(const uint8_t* b, AnyHeader& h)
{
    if (b[0] != 0xFF || (b[1] & 0xE0) != 0xE0)
        return false;
    static constexpr int kVersions[4] = { 25, 0, 2, 1 };
    static constexpr int kLayers[4] = { 0, 3, 2, 1 };
    static constexpr int kRates[3][3] = { { 44100, 48000, 32000 }, { 22050, 24000, 16000 }, { 11025, 12000, 8000 } };
    static constexpr int kBitrates[5][15] = {
        { 0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448 }, // MPEG-1 Layer I
        { 0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384 }, // MPEG-1 Layer II
        { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 }, // MPEG-1 Layer III
        { 0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256 }, // MPEG-2/2.5 Layer I
        { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 }, // MPEG-2/2.5 Layers II, III
    };
    h.version = kVersions[(b[1] >> 3) & 3];
    h.layer = kLayers[(b[1] >> 1) & 3];
    const int rateIndex = (b[2] >> 2) & 3;
    const int bitrateIndex = b[2] >> 4;
    if (h.version == 0 || h.layer == 0 || rateIndex == 3 || bitrateIndex == 15)
        return false;
    h.sampleRate = kRates[h.version == 1 ? 0 : h.version == 2 ? 1 : 2][rateIndex];
    const int table = h.version == 1 ? h.layer - 1 : (h.layer == 1 ? 3 : 4);
    h.bitrate = kBitrates[table][bitrateIndex];
    const int padding = (b[2] >> 1) & 1;
    if (h.bitrate == 0)
        h.length = 0;
    else if (h.layer == 1)
        h.length = (12000 * h.bitrate / h.sampleRate + padding) * 4;
    else if (h.layer == 3 && h.version != 1)
        h.length = 72000 * h.bitrate / h.sampleRate + padding;
    else
        h.length = 144000 * h.bitrate / h.sampleRate + padding;
    return true;
}

// Four frames in a row at `i`: by their lengths, or for free format (no
// length in the header) the same header again three times within 2 KB each.
bool AnyRunAt(const std::vector<uint8_t>& bytes, size_t i, const AnyHeader& first)
{
    size_t at = i;
    AnyHeader current = first;
    for (int link = 1; link < 4; ++link) {
        size_t next = at + static_cast<size_t>(current.length);
        if (first.length == 0) {
            next = at + 1;
            while (next + 4 <= bytes.size() && next < at + 2048
                && !(bytes[next] == bytes[i] && bytes[next + 1] == bytes[i + 1]
                    && (bytes[next + 2] & 0xFD) == (bytes[i + 2] & 0xFD)))
                ++next;
        }
        AnyHeader h;
        if (next + 4 > bytes.size() || !ParseAny(&bytes[next], h) || !h.SameKind(first)
            || (h.length == 0) != (first.length == 0))
            return false;
        at = next;
        current = h;
    }
    return true;
}

} // namespace

std::string AudioDocument::UnsupportedStreamReason() const
{
    std::vector<uint8_t> bytes(kReasonSpan);
    bytes.resize(internal::ReadAt(fd_, bytes.data(), bytes.size(), firstFrame_));
    for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
        AnyHeader h;
        if (!ParseAny(&bytes[i], h) || !AnyRunAt(bytes, i, h))
            continue;
        char text[200];
        if (h.version == 25)
            std::snprintf(text, sizeof text, "It holds MPEG 2.5 audio (%d Hz).", h.sampleRate);
        else if (h.layer == 1)
            std::snprintf(text, sizeof text, "It holds MPEG-%d Layer I audio.", h.version);
        else if (h.bitrate == 0)
            std::snprintf(text, sizeof text, "It holds free-format MPEG-%d Layer %s audio (no bit rate in its frame headers).",
                h.version, h.layer == 2 ? "II" : "III");
        else if (h.length < kMinFrameLength)
            std::snprintf(text, sizeof text,
                "Its MPEG-%d Layer %s frames (%d kbit/s, %d Hz) are %d bytes long, shorter than the 50 bytes "
                "a frame needs here.",
                h.version, h.layer == 2 ? "II" : "III", h.bitrate, h.sampleRate, h.length);
        else
            continue;
        return std::string(text) + " Vantrim edits MPEG-1 and MPEG-2 audio of Layers II and III, with a bit rate "
                                   "in every frame header, only.";
    }
    return {};
}

int32_t AudioDocument::FrameSyncFind(int32_t offset)
{
    // Without a known stream a lone pair of frame-like headers is not trusted:
    // locking onto a stream takes a run of consistent frames.
    return FrameSyncSearch(offset, header_.IsValid() ? 1 : kLockFrames);
}

bool AudioDocument::FrameRunHolds(int32_t at, const FrameHeader& first, int frames) const
{
    int64_t next = int64_t { at } + first.frameLength;
    for (int link = 1; link < frames; ++link) {
        if (next + 4 > audioEnd_)
            return link >= 2; // the run reaches the audio end: a short stream
        FrameHeader header;
        if (internal::ReadAt(fd_, header.raw.data(), 4, next) != 4 || !FrameHeaderParse(header)
            || !header.SameStreamAs(first))
            return false;
        next += header.frameLength;
    }
    return true;
}

int32_t AudioDocument::FrameSyncSearch(int32_t offset, int runFrames)
{
    if (fd_ < 0)
        return -1;
    if (offset < firstFrame_)
        offset = firstFrame_;
    if (int64_t { offset } >= int64_t { audioEnd_ } - 2 * int64_t { header_.frameLength })
        return audioEnd_;

    const FrameHeader reference = header_;
    const size_t bytesRead = internal::ReadAt(fd_, lookahead_.data(), lookahead_.size(), offset);
    for (size_t i = 0; i + kMaxFrameLength < bytesRead; ++i) {
        if (!IsFrameSync(&lookahead_[i]))
            continue;
        std::copy_n(&lookahead_[i], 4, header_.raw.begin());
        if (!FrameHeaderParse(header_))
            continue;
        if (!IsFrameSync(&lookahead_[i + header_.frameLength]))
            continue;
        if (reference.IsValid() && !header_.SameStreamAs(reference))
            continue;
        const int32_t found = offset + static_cast<int32_t>(i);
        if (runFrames > 1 && !FrameRunHolds(found, header_, runFrames))
            continue;
        return found;
    }
    return -1;
}

bool AudioDocument::AudioScan()
{
    if (fd_ < 0)
        return false;
    auto fail = [this] {
        header_ = FrameHeader {};
        stream_ = FrameHeader {};
        position_ = 0;
        return false;
    };

    // The first frame: two consecutive valid frames anywhere in the file. No
    // stream is known yet, so every search starts without a reference header.
    int32_t position = firstFrame_;
    int32_t first = -1;
    do {
        header_ = FrameHeader {};
        first = FrameSyncFind(position);
        position += kSearchStep;
    } while (position < audioEnd_ && first < 0);
    if (first < 0 || first >= audioEnd_ || !header_.IsValid())
        return fail();
    firstFrame_ = first;

    // Measure the bit rate: the first 100000 bytes of a constant-bit-rate
    // stream, up to 2000000 bytes once two bit rates differ by more than 2.
    const FrameHeader reference = header_;
    position = first;
    vbr_ = false;
    int32_t count = 0;
    // Measured from the first frame, so a large leading tag does not eat the
    // measuring span.
    while (position < audioEnd_ - kSearchStep
        && (position - first < kCbrMeasureBytes || (vbr_ && position - first < kVbrMeasureBytes))) {
        header_ = reference;
        if (FrameSyncFind(position) >= 0 && header_.SameStreamAs(reference)) {
            if (std::abs(int { header_.bitrate } - int { reference.bitrate }) > 2)
                vbr_ = true;
            position += header_.frameLength;
            ++count;
        } else {
            position += kSearchStep;
        }
    }
    if (count == 0)
        return fail();

    averageBitrate_ = static_cast<float>(position - first) / static_cast<float>(count) * 8.0f
        * static_cast<float>(reference.sampleRate) / static_cast<float>(reference.SamplesPerFrame());
    header_ = reference;
    stream_ = reference;
    position_ = first;
    return true;
}

} // namespace mpegedit
