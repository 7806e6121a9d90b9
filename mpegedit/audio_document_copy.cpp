// AudioDocument: raw reads and the frame copy that skips cuts and applies gain.
#include <algorithm>

#include "mpegedit/audio_document.h"
#include "mpegedit/frame_gain.h"
#include "mpegedit/internal/posix_file.h"

namespace mpegedit {

int32_t AudioDocument::ReadInto(std::span<uint8_t> buffer, int32_t offset, int32_t pos, int count, bool fill)
{
    if (pos < 0 || static_cast<size_t>(pos) >= buffer.size())
        return std::max<int32_t>(pos, 0);
    const size_t room = buffer.size() - static_cast<size_t>(pos);
    const size_t wanted
        = fill ? room : std::min(room, static_cast<size_t>(std::max(count, 0)) * kMaxFrameLength);
    const size_t got = internal::ReadAt(fd_, buffer.data() + pos, wanted, offset);
    return pos + static_cast<int32_t>(got);
}

int32_t AudioDocument::FrameRead(int32_t offset, int32_t pos, int count, bool fill)
{
    return ReadInto(frameBuffer_, offset, pos, count, fill) - std::max<int32_t>(pos, 0);
}

int32_t AudioDocument::FrameBufferFill(int count, int32_t& offset, int* regionOut)
{
    return CopyFrames(frameBuffer_, count, offset, regionOut, audioEnd_, playMode_);
}

// A new search after garbage or a damaged header met during a copy: the next
// run of kResyncFrames frames of the stream being copied. When the 3584 bytes
// looked at hold none, the search moves on in 1792-byte steps (as the
// first-frame search does) instead of giving up at the same offset, so a copy
// never stalls on a stretch of garbage; the last bytes before the audio end
// are searched on their own. Returns the next frame's offset, or the audio end.
int32_t AudioDocument::ResyncForCopy(int32_t offset, const FrameHeader& reference)
{
    int32_t from = offset + 1;
    for (;;) {
        header_ = reference;
        const int32_t found = FrameSyncSearch(from, reference.IsValid() ? kResyncFrames : kLockFrames);
        if (found >= 0 && found < audioEnd_)
            return found;
        if (found >= audioEnd_ || int64_t { from } + kSearchStep >= audioEnd_ - 1) {
            const int32_t tail = TailSyncFind(from, reference);
            header_ = reference;
            return tail > offset ? tail : audioEnd_;
        }
        from += kSearchStep;
    }
}

int32_t AudioDocument::CopyFrames(
    std::span<uint8_t> buffer, int count, int32_t& offset, int* regionOut, int32_t stop, int playMode)
{
    const bool fill = count <= 0;
    const int32_t capacity = static_cast<int32_t>(buffer.size());
    int32_t filled = 0;
    if (regionOut != nullptr)
        *regionOut = kNoRegion;
    if (fd_ < 0) {
        offset = audioEnd_;
        return 0;
    }
    int32_t valid = ReadInto(buffer, offset, 0, count, fill);
    FrameHeader lastGood = header_;

    while (count > 0 || fill) {
        int gain = 0;
        if (playMode == kPlayAroundSelection) {
            const EditRegion& selection = edits_.Selection();
            if (selection.Contains(offset)) {
                offset = selection.end;
                valid = ReadInto(buffer, offset, filled, count, fill);
            }
        } else {
            for (int i = 0; i < edits_.Count(); ++i) {
                const EditRegion& region = edits_.Region(i);
                if (!region.Contains(offset))
                    continue;
                if (regionOut != nullptr)
                    *regionOut = i;
                if (region.IsGain()) {
                    gain = mpegedit::FadeGain(region, offset);
                    break;
                }
                skippedBytes_ += int64_t { region.end } - offset;
                offset = region.end;
                return filled;
            }
        }

        if (offset >= audioEnd_ - 1) {
            offset = audioEnd_;
            return filled;
        }
        if (offset >= stop)
            return filled;

        // Garbage, or a frame-like header that does not parse (a damaged
        // frame), is skipped: the copy resumes at the next run of frames of
        // the stream and the skip is counted as a sync error, so a damaged
        // place never ends a copy early without it being reported.
        const bool atSync = filled + 4 <= valid && IsFrameSync(&buffer[static_cast<size_t>(filled)]);
        bool parsed = false;
        if (atSync) {
            std::copy_n(&buffer[static_cast<size_t>(filled)], 4, header_.raw.begin());
            parsed = FrameHeaderParse(header_);
        }
        if (!parsed) {
            const bool nearEnd = int64_t { offset } + kSearchStep >= audioEnd_;
            if (filled + kSearchStep > capacity) {
                header_ = lastGood;
                return filled; // resumed by the next call with room to search
            }
            const int32_t next = ResyncForCopy(offset, lastGood);
            if (next <= offset || next >= audioEnd_) {
                // Nothing of the stream follows. Near the audio end, bytes
                // that do not even start like a frame are trailing data that
                // is no audio (another tag); anything else is a skip.
                if (!nearEnd || atSync) {
                    ++syncErrors_;
                    skippedBytes_ += int64_t { audioEnd_ } - offset;
                }
                offset = audioEnd_;
                return filled;
            }
            ++syncErrors_;
            skippedBytes_ += int64_t { next } - offset;
            offset = next;
            valid = ReadInto(buffer, offset, filled, count, fill);
            continue; // the new place may lie in a region or beyond `stop`
        }
        lastGood = header_;
        const int32_t length = header_.frameLength;
        if (filled + length > capacity)
            return filled; // the frame is copied by the next call
        if (int64_t { offset } + length > audioEnd_ || filled + length > valid) {
            offset = audioEnd_; // a truncated last frame is never copied
            return filled;
        }
        if (gain != 0)
            GainRewrite(
                buffer.subspan(static_cast<size_t>(filled), static_cast<size_t>(length)), header_, gain);
        if (!fill)
            --count;
        filled += length;
        offset += length;
        lastCopiedEnd_ = offset;
    }
    return filled;
}

} // namespace mpegedit
