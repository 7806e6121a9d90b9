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

    // The kept ID3v2 tag: every byte in front of the first frame, whatever its
    // size.
    if (document_.UseId3v2() && document_.Id3v2Found()) {
        for (int64_t at = 0; at < document_.FirstFrame();) {
            const size_t want
                = static_cast<size_t>(std::min<int64_t>(document_.FirstFrame() - at, buffer_.size()));
            const size_t got = document_.ReadSource(at, std::span<uint8_t>(buffer_.data(), want));
            if (got != want || !output_.Write(buffer_.data(), got)) {
                output_.Discard();
                return result_ = SaveResult::WriteFailed;
            }
            at += static_cast<int64_t>(got);
        }
    }
    position_ = start;
    stop_ = std::min(stop, document_.AudioEnd());
    document_.ResetSyncErrors();
    return result_ = SaveResult::Running;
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
        if (bytes > 0 && !output_.Write(buffer_.data(), static_cast<size_t>(bytes))) {
            End(SaveResult::WriteFailed);
            return true;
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
        result_ = output_.Commit() ? SaveResult::Cancelled : SaveResult::WriteFailed;
    return result_;
}

void FrameSaver::End(SaveResult result)
{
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
