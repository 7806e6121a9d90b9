#include "mpegedit/frame_saver.h"

#include <algorithm>

#include "mpegedit/audio_document.h"

namespace mpegedit {

FrameSaver::FrameSaver(AudioDocument& document)
    : document_(document)
    , buffer_(AudioDocument::kFrameBufferSize, 0)
{
}

SaveResult FrameSaver::Begin(const std::string& outputPath, bool selectionOnly)
{
    if (!document_.IsOpen() || !document_.Header().IsValid())
        return result_ = SaveResult::NoFile;
    if (!selectionOnly)
        return Start(outputPath, document_.FirstFrame(), document_.AudioEnd());
    const EditRegion& selection = document_.Edits().Selection();
    if (selection.start < 0 || selection.end <= selection.start)
        return result_ = SaveResult::NoSelection;
    return Start(outputPath, selection.start, selection.end);
}

SaveResult FrameSaver::BeginRange(const std::string& outputPath, int32_t start, int32_t end)
{
    if (!document_.IsOpen() || !document_.Header().IsValid())
        return result_ = SaveResult::NoFile;
    if (start < 0 || end <= start)
        return result_ = SaveResult::NoSelection;
    return Start(outputPath, start, end);
}

SaveResult FrameSaver::Start(const std::string& outputPath, int32_t start, int32_t stop)
{
    output_.Discard();
    if (document_.IsSameFile(outputPath))
        return result_ = SaveResult::SameAsSource;
    if (!output_.Open(outputPath))
        return result_ = SaveResult::CannotCreate;

    // The kept ID3v2 tag: the size its header declares (bytes between its end
    // and the first frame are no tag and no audio), or every byte in front of
    // the first frame when the declared size does not fit the file.
    if (document_.UseId3v2() && document_.Id3v2Found()) {
        const int64_t tagEnd = document_.Id3v2End() > 0 ? std::min(document_.Id3v2End(), document_.FirstFrame())
                                                        : document_.FirstFrame();
        for (int64_t at = 0; at < tagEnd;) {
            const size_t want = static_cast<size_t>(std::min<int64_t>(tagEnd - at, buffer_.size()));
            const size_t got = document_.ReadSource(at, std::span<uint8_t>(buffer_.data(), want));
            if (got != want || !output_.Write(buffer_.data(), got)) {
                output_.Discard();
                return result_ = SaveResult::WriteFailed;
            }
            at += static_cast<int64_t>(got);
        }
    }
    position_ = start;
    start_ = start;
    stop_ = std::min(stop, document_.AudioEnd());
    anyFrameWritten_ = false;
    infoFrame_.clear();
    infoLayout_ = InfoFrameLayout {};
    infoAt_ = -1;
    framePositions_.clear();
    audioBytes_ = 0;
    document_.ResetSyncErrors();
    if (!SourceInfoFrameCopy()) {
        output_.Discard();
        return result_ = SaveResult::WriteFailed;
    }
    return result_ = SaveResult::Running;
}

// A stretch that starts after the source's information frame: the frame is
// written first, so the extract carries its own counts as a cut does.
bool FrameSaver::SourceInfoFrameCopy()
{
    if (start_ <= document_.FirstFrame())
        return true;
    std::vector<uint8_t> frame(kMaxFrameLength);
    frame.resize(document_.ReadSource(document_.FirstFrame(), frame));
    FrameHeader header;
    if (frame.size() < 4)
        return true;
    std::copy_n(frame.begin(), 4, header.raw.begin());
    if (!FrameHeaderParse(header) || frame.size() < header.frameLength)
        return true;
    frame.resize(header.frameLength);
    const InfoFrameLayout layout = InfoFrameRead(frame, header);
    if (!layout.IsInfo())
        return true;
    infoLayout_ = layout;
    infoFrame_ = std::move(frame);
    infoAt_ = output_.Size();
    audioBytes_ = header.frameLength;
    anyFrameWritten_ = true;
    return output_.Write(infoFrame_.data(), infoFrame_.size());
}

bool FrameSaver::Step(int rounds)
{
    if (result_ != SaveResult::Running)
        return true;
    for (int round = 0; round < rounds; ++round) {
        int32_t bytes = 0;
        while (bytes == 0 && position_ < stop_) {
            const int32_t before = position_;
            bytes = document_.CopyFrames(buffer_, 0, position_, nullptr, stop_, AudioDocument::kPlayNormal);
            if (bytes == 0 && position_ <= before)
                position_ = stop_; // nothing more can be copied
        }
        if (bytes > 0) {
            NoteFrames(bytes);
            if (!output_.Write(buffer_.data(), static_cast<size_t>(bytes))) {
                End(SaveResult::WriteFailed);
                return true;
            }
        }
        if (position_ >= stop_) {
            End(SaveResult::Ok);
            return true;
        }
    }
    return false;
}

SaveResult FrameSaver::Finish()
{
    while (!Step()) { }
    return result_;
}

SaveResult FrameSaver::Cancel()
{
    if (result_ == SaveResult::Running)
        result_ = InfoFrameUpdate(false) && output_.Commit() ? SaveResult::Cancelled : SaveResult::WriteFailed;
    return result_;
}

// Walks the whole frames about to be written: keeps the information frame when
// it comes first, and the place of every frame after it.
void FrameSaver::NoteFrames(int32_t bytes)
{
    size_t at = 0;
    const size_t end = static_cast<size_t>(bytes);
    while (at + 4 <= end) {
        FrameHeader header;
        std::copy_n(&buffer_[at], 4, header.raw.begin());
        if (!FrameHeaderParseInStream(header) || at + header.frameLength > end)
            break;
        const std::span<const uint8_t> frame(&buffer_[at], header.frameLength);
        if (!anyFrameWritten_) {
            anyFrameWritten_ = true;
            infoLayout_ = InfoFrameRead(frame, header);
            if (infoLayout_.IsInfo()) {
                infoFrame_.assign(frame.begin(), frame.end());
                infoAt_ = output_.Size() + static_cast<int64_t>(at);
                audioBytes_ = header.frameLength;
            }
        } else if (infoAt_ >= 0) {
            framePositions_.push_back(static_cast<uint32_t>(audioBytes_));
            audioBytes_ += header.frameLength;
        }
        at += header.frameLength;
    }
}

// Gives the copied information frame the counts of the saved frames unless it
// declares them already. Returns false when writing failed.
bool FrameSaver::InfoFrameUpdate(bool reachedStop)
{
    if (infoAt_ < 0)
        return true;
    InfoFrameCounts counts;
    counts.frames = static_cast<uint32_t>(framePositions_.size());
    counts.bytes = static_cast<uint32_t>(audioBytes_);
    // A frame that declares what was saved stays as written: all the frames
    // of a sound file, or what is left after garbage was skipped. Any other
    // (cuts, a selection, frames missing from a damaged source, counts the
    // source never filled in) gets the counts of the saved file, so players
    // show its length and seek in it right.
    const bool counted = infoLayout_.framesAt != 0 || infoLayout_.bytesAt != 0;
    const bool sameCounts = counted
        && (infoLayout_.framesAt == 0 || InfoFrameField(infoFrame_, infoLayout_.framesAt) == counts.frames)
        && (infoLayout_.bytesAt == 0 || InfoFrameField(infoFrame_, infoLayout_.bytesAt) == counts.bytes);
    const bool allFrames = reachedStop && start_ <= document_.FirstFrame() && stop_ >= document_.AudioEnd()
        && document_.SyncErrors() == 0 && document_.CopySkippedBytes() == 0;
    if (reachedStop && (sameCounts || (!counted && allFrames)))
        return true;

    if (infoLayout_.lameAt != 0 && !MusicCrc(counts.musicCrc))
        return false;
    const size_t frames = framePositions_.size();
    for (size_t i = 0; i < counts.toc.size(); ++i) {
        if (frames == 0 || audioBytes_ <= 0)
            break;
        const uint32_t position = framePositions_[i * frames / counts.toc.size()];
        counts.toc[i] = static_cast<uint8_t>(std::min<int64_t>(255, int64_t { position } * 256 / audioBytes_));
    }
    // The source's end padding stays right only when its last frame is still
    // the last one.
    const uint32_t sourceBytes
        = infoLayout_.bytesAt != 0 ? InfoFrameField(infoFrame_, infoLayout_.bytesAt) : 0;
    counts.keepEndPadding = sourceBytes != 0
        && int64_t { document_.LastCopiedEnd() } == int64_t { document_.FirstFrame() } + sourceBytes;
    InfoFrameRewrite(infoFrame_, infoLayout_, counts);
    return output_.WriteAt(infoAt_, infoFrame_.data(), infoFrame_.size());
}

// The music CRC of the audio frames written after the information frame, read
// back from the output (only a rewritten information frame needs it).
bool FrameSaver::MusicCrc(uint16_t& crc)
{
    crc = 0;
    int64_t at = infoAt_ + static_cast<int64_t>(infoFrame_.size());
    const int64_t end = infoAt_ + audioBytes_;
    while (at < end) {
        const size_t want = static_cast<size_t>(std::min<int64_t>(end - at, buffer_.size()));
        const size_t got = output_.ReadAt(at, buffer_.data(), want);
        if (got != want)
            return false;
        crc = InfoCrc16(std::span<const uint8_t>(buffer_.data(), got), crc);
        at += static_cast<int64_t>(got);
    }
    return true;
}

void FrameSaver::End(SaveResult result)
{
    if (result == SaveResult::Ok && !InfoFrameUpdate(true))
        result = SaveResult::WriteFailed;
    if (result == SaveResult::Ok && !ApeTagCopy())
        result = SaveResult::WriteFailed;
    if (result == SaveResult::Ok) {
        if (document_.UseId3v1() && !output_.Write(document_.Id3v1().data(), document_.Id3v1().size()))
            result = SaveResult::WriteFailed;
        if (result == SaveResult::Ok && !output_.Commit())
            result = SaveResult::WriteFailed;
    }
    if (result != SaveResult::Ok)
        output_.Discard();
    if (result == SaveResult::Ok)
        position_ = document_.AudioEnd();
    result_ = result;
}

// The source's trailing APEv2 tag, whole, after the audio.
bool FrameSaver::ApeTagCopy()
{
    for (int64_t at = document_.ApeTagStart(); at < document_.ApeTagEnd();) {
        const size_t want = static_cast<size_t>(std::min<int64_t>(document_.ApeTagEnd() - at, buffer_.size()));
        const size_t got = document_.ReadSource(at, std::span<uint8_t>(buffer_.data(), want));
        if (got != want || !output_.Write(buffer_.data(), got))
            return false;
        at += static_cast<int64_t>(got);
    }
    return true;
}

int FrameSaver::Percent() const
{
    const int32_t end = document_.AudioEnd();
    if (end <= 0)
        return 0;
    return static_cast<int>(std::clamp<int64_t>(int64_t { position_ } * 100 / end, 0, 100));
}

int FrameSaver::SyncErrors() const
{
    return document_.SyncErrors();
}

} // namespace mpegedit
