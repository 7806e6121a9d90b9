// AudioDocument: raw reads and the frame copy that skips cuts and applies gain.
#include <algorithm>
#include <array>
#include <cstring>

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

int32_t AudioDocument::FrameBufferFill(int count, int32_t& offset, int* regionOut)
{
    return CopyFrames(frameBuffer_, count, offset, regionOut, audioEnd_, playMode_);
}

namespace {

// The header at `bytes` when it is one a frame of `stream` can carry.
bool StreamHeaderAt(const uint8_t* bytes, const FrameHeader& stream, FrameHeader& header)
{
    if (!IsFrameSync(bytes))
        return false;
    std::copy_n(bytes, 4, header.raw.begin());
    return FrameHeaderParseInStream(header) && header.BelongsTo(stream);
}

// StreamHeaderAt with the last few headers of the stream remembered: most
// frames repeat one of them, so a copy parses each kind of header once.
class StreamHeaders {
public:
    explicit StreamHeaders(const FrameHeader& stream)
        : stream_(stream)
    {
    }

    bool At(const uint8_t* bytes, FrameHeader& header)
    {
        if (!IsFrameSync(bytes))
            return false;
        for (const Slot& slot : slots_) {
            if (slot.used && std::memcmp(slot.header.raw.data(), bytes, 4) == 0) {
                header = slot.header;
                return true;
            }
        }
        if (!StreamHeaderAt(bytes, stream_, header))
            return false;
        slots_[next_] = Slot { true, header };
        next_ = (next_ + 1) % slots_.size();
        return true;
    }

private:
    struct Slot {
        bool used = false;
        FrameHeader header;
    };
    FrameHeader stream_;
    std::array<Slot, 4> slots_ {};
    size_t next_ = 0;
};

// True when a frame of `length` bytes at `frame` cannot be what its header
// says because another header of the stream starts inside it: one that ends
// exactly where this frame ends when the next frame follows it (a damaged
// length that swallowed the frame in between), any one otherwise.
bool OverlapsAFrame(const uint8_t* frame, size_t length, const FrameHeader& stream, bool followed)
{
    for (size_t at = 1; at + 4 <= length;) {
        const void* hit = std::memchr(frame + at, 0xFF, length - 3 - at);
        if (hit == nullptr)
            return false;
        at = static_cast<size_t>(static_cast<const uint8_t*>(hit) - frame);
        FrameHeader inner;
        if (StreamHeaderAt(frame + at, stream, inner) && (!followed || at + inner.frameLength == length))
            return true;
        ++at;
    }
    return false;
}

} // namespace

// The first frame of the stream at or after `from`. A frame is taken when it
// ends within the audio end and either the next frame of the stream follows
// it exactly, or it is the last one that fits, or (its successor being
// damaged) no header of the stream starts inside it. A header that parses but
// announces another stream (another version, layer, sample rate, channel count
// or protection: a damaged header) is never taken, so a copy resumes on the
// stream's own frames. Returns the audio end when none is left.
int32_t AudioDocument::StreamFrameFrom(int32_t from, const FrameHeader& stream)
{
    if (!stream.IsValid())
        return audioEnd_;
    std::vector<uint8_t>& window = lookahead_;
    int64_t base = std::max(from, firstFrame_);
    while (base + 4 <= audioEnd_) {
        const size_t want = static_cast<size_t>(std::min<int64_t>(window.size(), audioEnd_ - base));
        const size_t got = internal::ReadAt(fd_, window.data(), want, base);
        if (got < 4)
            break;
        size_t i = 0;
        bool moreNeeded = false;
        for (; i + 4 <= got; ++i) {
            FrameHeader header;
            if (!StreamHeaderAt(&window[i], stream, header))
                continue;
            const int64_t end = base + static_cast<int64_t>(i) + header.frameLength;
            if (end > audioEnd_)
                continue; // truncated
            const int64_t windowEnd = base + static_cast<int64_t>(got);
            if (end > windowEnd || (end + 4 > windowEnd && end + 4 <= audioEnd_)) {
                moreNeeded = true; // look again with this frame at the window's start
                break;
            }
            const size_t next = static_cast<size_t>(end - base);
            FrameHeader other;
            const bool followed = end + 4 > audioEnd_ || StreamHeaderAt(&window[next], stream, other);
            if (!OverlapsAFrame(&window[i], header.frameLength, stream, followed))
                return static_cast<int32_t>(base + static_cast<int64_t>(i));
        }
        if (moreNeeded)
            base += static_cast<int64_t>(std::max<size_t>(i, 1));
        else if (base + static_cast<int64_t>(got) >= audioEnd_)
            break;
        else
            base += static_cast<int64_t>(got - 3);
    }
    return audioEnd_;
}

int32_t AudioDocument::OtherFormatRunAt(
    int32_t at, const FrameHeader& stream, FrameHeader& header, double* seconds, int32_t stop)
{
    if (at < 0 || int64_t { at } + 4 > audioEnd_ || internal::ReadAt(fd_, header.raw.data(), 4, at) != 4
        || !FrameHeaderParse(header) || header.SameStreamAs(stream) || !FrameRunHolds(at, header, kLockFrames))
        return -1;
    const int64_t limit = stop < 0 ? int64_t { audioEnd_ } : std::min<int64_t>(stop, audioEnd_);
    int64_t end = at;
    while (end + 4 <= audioEnd_) {
        FrameHeader next;
        if (internal::ReadAt(fd_, next.raw.data(), 4, end) != 4 || !FrameHeaderParse(next)
            || !next.SameStreamAs(header) || end + next.frameLength > audioEnd_)
            break;
        if (seconds != nullptr && end < limit)
            *seconds += static_cast<double>(next.SamplesPerFrame()) / next.sampleRate;
        end += next.frameLength;
    }
    return static_cast<int32_t>(end);
}

int32_t AudioDocument::OtherFormatRunFrom(int32_t from, int32_t limit, const FrameHeader& stream)
{
    std::vector<uint8_t> window(kLookaheadSize);
    const int64_t stop = std::min(limit, audioEnd_);
    for (int64_t base = std::max(from, firstFrame_); base + 4 <= stop;) {
        const size_t got = internal::ReadAt(
            fd_, window.data(), static_cast<size_t>(std::min<int64_t>(window.size(), audioEnd_ - base)), base);
        if (got < 4)
            break;
        for (size_t i = 0; i + 4 <= got && base + static_cast<int64_t>(i) < stop; ++i) {
            if (!IsFrameSync(&window[i]))
                continue;
            FrameHeader header;
            if (OtherFormatRunAt(static_cast<int32_t>(base + static_cast<int64_t>(i)), stream, header) >= 0)
                return static_cast<int32_t>(base + static_cast<int64_t>(i));
        }
        base += static_cast<int64_t>(got - 3);
    }
    return -1;
}

FormatChange AudioDocument::FindFormatChange(int32_t start, int32_t stop)
{
    FormatChange change;
    const FrameHeader stream = stream_;
    if (fd_ < 0 || !stream.IsValid())
        return change;
    stop = std::min(stop, audioEnd_);
    StreamHeaders headers(stream);
    // The headers are read through a window of the frame buffer's size.
    std::vector<uint8_t> window(kFrameBufferSize);
    int64_t windowAt = 0;
    size_t windowLength = 0;
    const auto headerAt = [&](int64_t at) -> const uint8_t* {
        if (at < windowAt || at + 4 > windowAt + static_cast<int64_t>(windowLength)) {
            windowAt = at;
            windowLength = internal::ReadAt(fd_, window.data(), window.size(), at);
            if (windowLength < 4)
                return nullptr;
        }
        return &window[static_cast<size_t>(at - windowAt)];
    };
    for (int32_t at = std::max(start, firstFrame_); at < stop;) {
        bool inCut = false;
        for (int i = 0; i < edits_.Count(); ++i) {
            const EditRegion& region = edits_.Region(i);
            if (!region.IsGain() && region.Contains(at)) {
                at = region.end;
                inCut = true;
                break;
            }
        }
        if (inCut)
            continue;
        FrameHeader header;
        const uint8_t* bytes = headerAt(at);
        if (bytes != nullptr && headers.At(bytes, header) && int64_t { at } + header.frameLength <= audioEnd_) {
            change.keptSeconds += static_cast<double>(header.SamplesPerFrame()) / header.sampleRate;
            at += header.frameLength;
            continue;
        }
        FrameHeader other;
        const double before = change.keptSeconds + change.leftOutSeconds;
        const int32_t end = OtherFormatRunAt(at, stream, other, &change.leftOutSeconds, stop);
        if (end > at) {
            change.leftOutBytes += end - at;
            if (!change.Found()) {
                change.at = at;
                change.other = other;
                change.atSeconds = before;
            }
            at = end;
            continue;
        }
        // Damage: on at the stream's next frame or the next run of another format.
        const int32_t next = StreamFrameFrom(at + 1, stream);
        const int32_t run = OtherFormatRunFrom(at + 1, std::min(next, stop), stream);
        at = std::max(at + 1, run >= 0 ? run : next);
    }
    return change;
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
    // Every frame copied must belong to the stream the file was opened on.
    const FrameHeader stream = stream_.IsValid() ? stream_ : header_;
    StreamHeaders headers(stream);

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

        // The usual case, checked in the buffer: a frame of the stream
        // followed by the next one (or by the audio end).
        const bool atSync = filled + 4 <= valid && IsFrameSync(&buffer[static_cast<size_t>(filled)]);
        FrameHeader current;
        bool accepted = atSync && headers.At(&buffer[static_cast<size_t>(filled)], current);
        if (accepted) {
            const int64_t end = int64_t { offset } + current.frameLength;
            if (end + 4 <= audioEnd_) {
                const int64_t nextAt = int64_t { filled } + current.frameLength;
                std::array<uint8_t, 4> next {};
                if (nextAt + 4 <= valid)
                    std::copy_n(&buffer[static_cast<size_t>(nextAt)], 4, next.begin());
                else
                    internal::ReadAt(fd_, next.data(), next.size(), end);
                FrameHeader following;
                accepted = headers.At(next.data(), following);
            }
            if (accepted && filled + current.frameLength <= valid)
                accepted = !OverlapsAFrame(
                    &buffer[static_cast<size_t>(filled)], current.frameLength, stream, true);
        }
        // Otherwise garbage, a damaged frame, a header of another stream or a
        // frame followed by damage: the search decides where the stream's own
        // frames go on. Whatever it passes over is counted as a sync error, so
        // a damaged place never ends a copy early without it being reported.
        if (!accepted) {
            if (filled > 0 && filled + kSearchStep > capacity)
                return filled; // resumed by the next call with room to search
            // A run of frames of another format (the file changes its format
            // part-way) is left out whole and never searched for frames of
            // the stream, whose headers its data would hold by chance.
            FrameHeader run;
            int32_t other = OtherFormatRunAt(offset, stream, run) >= 0 ? offset : -1;
            const int32_t next = other >= 0 ? offset : StreamFrameFrom(offset, stream);
            if (other < 0 && next > offset)
                other = OtherFormatRunFrom(offset + 1, next, stream);
            if (other >= 0) {
                if (other > offset) {
                    ++syncErrors_;
                    skippedBytes_ += int64_t { other } - offset;
                }
                const int32_t end = OtherFormatRunAt(other, stream, run);
                otherFormatBytes_ += int64_t { end } - other;
                skippedBytes_ += int64_t { end } - other;
                offset = end;
                valid = ReadInto(buffer, offset, filled, count, fill);
                continue; // the new place may lie in a region or beyond `stop`
            }
            if (next == offset && filled + 4 <= valid) {
                std::copy_n(&buffer[static_cast<size_t>(filled)], 4, current.raw.begin());
                accepted = FrameHeaderParseInStream(current);
            }
            if (!accepted) {
                const bool nearEnd = int64_t { offset } + kSearchStep >= audioEnd_;
                if (next <= offset || next >= audioEnd_) {
                    // Nothing of the stream follows. Near the audio end, bytes
                    // that do not even start like a frame are trailing data
                    // that is no audio (another tag); anything else is a skip.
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
        }
        header_ = current;
        const int32_t length = current.frameLength;
        if (filled + length > capacity)
            return filled; // the frame is copied by the next call
        if (int64_t { offset } + length > audioEnd_ || filled + length > valid) {
            offset = audioEnd_; // a truncated last frame is never copied
            return filled;
        }
        if (gain != 0)
            GainRewrite(
                buffer.subspan(static_cast<size_t>(filled), static_cast<size_t>(length)), current, gain);
        if (!fill)
            --count;
        filled += length;
        offset += length;
        lastCopiedEnd_ = offset;
    }
    return filled;
}

} // namespace mpegedit
