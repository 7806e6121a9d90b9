// Writing a new file by frame copy: the whole file outside the cuts, the
// selection alone, or one stretch between two offsets (a part of split
// saving). Gain regions are applied to the copied frames; nothing is decoded.
//
// The saver works in rounds so that a window can drive it from a timer and
// show progress: Begin() creates the output, each Step() copies up to ten
// 62000-byte buffers, and the last step writes the ID3v1 tag (when kept) and
// renames the finished file into place. The source is never written: an output
// that is the source file itself (by device and inode, whatever its name) is
// refused before anything is created. One thread; the document must not be
// changed or closed while a save runs.
//
// When the file starts with an encoder information frame ("Xing" / "Info"),
// the copied information frame always declares the frames written: unless
// its frame and byte counts are those of the saved file already (all the
// frames of a sound file; gain changes only), it gets the frame count, byte
// count, seek table and LAME figures of the new file. So do cuts, a
// selection, a part, skipped damage and a damaged source whose frame counts
// more frames than it holds (or was never filled in). A selection or a part
// that starts after the information frame gets a copy of it first, as a cut
// does. The music CRC is only computed (from the written file) when the frame
// is rewritten.
//
// A trailing APEv2 tag of the source is copied after the audio, in front of
// the ID3v1 tag, like the ID3v1 tag itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/safe_file.h"
#include "mpegedit/frame_header.h"
#include "mpegedit/info_frame.h"

namespace mpegedit {

class AudioDocument;

enum class SaveResult {
    Ok,
    Running, // Begin() succeeded and Step() has more to do
    NoFile, // no file open
    NoSelection, // "There is no selection."
    SameAsSource, // "Output not possible.\r\nDestination file must not be source!"
    CannotCreate, // the output file could not be created
    WriteFailed, // writing, flushing or renaming failed; the target is untouched
    Cancelled, // stopped by the user; the frames written so far were kept
};

class FrameSaver {
public:
    static constexpr int kRoundsPerStep = 10;

    explicit FrameSaver(AudioDocument& document);
    FrameSaver(const FrameSaver&) = delete;
    FrameSaver& operator=(const FrameSaver&) = delete;

    // Starts writing `outputPath`: the whole file outside the cuts, or with
    // `selectionOnly` the selection (refused with NoSelection when its start
    // equals its end or nothing is selected). Returns Running, or the reason
    // nothing was started.
    SaveResult Begin(const std::string& outputPath, bool selectionOnly);
    // Starts writing the frames of [start, end) (split saving).
    SaveResult BeginRange(const std::string& outputPath, int32_t start, int32_t end);

    // Copies up to `rounds` buffers. Returns true when the save has ended;
    // Result() then tells how.
    bool Step(int rounds = kRoundsPerStep);
    // Runs Step() until the save ends and returns Result().
    SaveResult Finish();
    // Stops a running save and keeps the whole frames written so far at the
    // output path (the progress dialog's Cancel); returns the result.
    SaveResult Cancel();

    SaveResult Result() const { return result_; }
    bool Running() const { return result_ == SaveResult::Running; }
    // 100 × position / audio end.
    int Percent() const;
    // Sync errors met by this save (the document's counter, reset by Begin).
    int SyncErrors() const;

private:
    SaveResult Start(const std::string& outputPath, int32_t start, int32_t stop);
    void End(SaveResult result);
    void NoteFrames(int32_t bytes);
    bool InfoFrameUpdate(bool reachedStop);
    bool SourceInfoFrameCopy();
    bool MusicCrc(uint16_t& crc);
    bool ApeTagCopy();

    AudioDocument& document_;
    SafeFile output_;
    std::vector<uint8_t> buffer_;
    int32_t position_ = 0;
    int32_t start_ = 0;
    int32_t stop_ = 0;
    bool anyFrameWritten_ = false;
    // The information frame copied first, where it lies in the output, and
    // what follows it.
    std::vector<uint8_t> infoFrame_;
    InfoFrameLayout infoLayout_;
    int64_t infoAt_ = -1;
    std::vector<uint32_t> framePositions_; // from the information frame's start
    int64_t audioBytes_ = 0;
    SaveResult result_ = SaveResult::NoFile;
};

} // namespace mpegedit
