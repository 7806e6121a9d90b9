// AudioDocument: the frame search and the opening scan.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "mpegedit/audio_document.h"
#include "mpegedit/internal/posix_file.h"

namespace mpegedit {

namespace {
constexpr int32_t kCbrMeasureBytes = 100000;
constexpr int32_t kVbrMeasureBytes = 2000000;
} // namespace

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
