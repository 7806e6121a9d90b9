// The open MPEG audio file and the frame engine that works on it.
//
// AudioDocument holds everything the editor knows about the one open file: the
// read-only handle, its length and audio end (before a trailing ID3v1 tag), the
// first frame, the current position, the measured average bit rate and VBR
// flag, the header of the frame parsed last, the ID3 tag state, the edit
// regions with the selection, and the 62000-byte frame buffer. Its engine
// finds frames from any offset, measures the stream when it is opened and
// copies whole frames into a buffer while skipping cuts and rewriting the gain
// of frames inside gain regions. The source file is only ever read.
//
// Offsets are signed 32-bit file offsets; files of 2 GiB or more are refused.
// One thread uses a document at a time (the user-interface thread); nothing is
// locked.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "mpegedit/edit_regions.h"
#include "mpegedit/frame_header.h"

namespace mpegedit {

// What a stretch of a file holds of formats other than the stream the file
// was opened on: a file whose format changes part-way (joined from pieces
// recorded or encoded differently). Only the frames of the first format can
// be saved into one file; the others are left out.
struct FormatChange {
    int32_t at = -1; // where the first run of frames of another format starts; -1: none
    FrameHeader other; // the header of that run's first frame
    double atSeconds = 0; // the playing time of the stretch's frames in front of it
    double keptSeconds = 0; // the playing time of the stream's own frames
    double leftOutSeconds = 0; // the playing time of the frames of other formats
    int64_t leftOutBytes = 0; // the bytes of the runs of other formats

    bool Found() const { return at >= 0; }
};

class AudioDocument {
public:
    static constexpr int32_t kFrameBufferSize = 62000;
    static constexpr int32_t kLookaheadSize = 3584;
    // The step of the first-frame search and of a copy's resynchronisation.
    static constexpr int32_t kSearchStep = kMaxFrameLength;
    // The largest file that is opened (offsets stay well inside 32 bits).
    static constexpr int64_t kMaxFileLength = 0x7FF00000;
    // Region index reported by FrameBufferFill when no region was met.
    static constexpr int kNoRegion = 255;
    // Frames in a row that must agree (version, layer, sample rate, mono or
    // not) before the engine locks onto a stream with no stream known yet.
    static constexpr int kLockFrames = 4;

    // Play modes (set by playback, read by the frame copy).
    static constexpr int kPlayNormal = 0;
    static constexpr int kPlayAroundSelection = 1;
    static constexpr int kPlaySelectionEnds = 2;
    static constexpr int kPlaySelectionSecondEnd = 3;

    AudioDocument();
    ~AudioDocument();
    AudioDocument(const AudioDocument&) = delete;
    AudioDocument& operator=(const AudioDocument&) = delete;

    // ---- Opening and closing ------------------------------------------------

    // level >= 1 clears the frame buffer, regions, selection, history, ID3v1
    // buffer, header, ID3v2-found flag, position, first frame, audio end, VBR
    // flag, average bit rate and the playing flag and play mode; level >= 2
    // also clears the file name. (The program's level 3 resets its settings,
    // which live outside the document.) The file handle stays as it is.
    void DocumentReset(int level);

    // Opens FileName() as MPEG audio: the previous handle is closed, the tags
    // are probed (a trailing ID3v1 tag moves the audio end, a leading ID3v2 tag
    // is skipped by its declared size) and the stream is measured (AudioScan).
    // On success the recent name becomes the file name. Returns false when the
    // name is empty, the file is not a readable regular file below 2 GiB or no
    // MPEG audio stream is found; the document is then closed and reset (the
    // file name is kept for the caller's message).
    bool AudioFileOpen();
    // Sets the file name, then AudioFileOpen().
    bool AudioFileOpen(const std::string& path);

    // Closes the handle and resets the document with level 2 (the caller stops
    // playback first).
    void FileClose();

    bool IsOpen() const { return fd_ >= 0; }

    // True when `path` names the open file itself (same device and inode,
    // whatever the name: hard links and symbolic links included).
    bool IsSameFile(const std::string& path) const;

    // ---- The frame engine ---------------------------------------------------

    // The offset of the next valid frame at or after `offset` (raised to the
    // first frame): a frame whose header parses, which is followed by another
    // sync, and which belongs to the same stream as the current header. When
    // the current header is not valid (no stream known yet) the frame must
    // also start a run of kLockFrames consistent frames (or a shorter run that
    // ends at the audio end), so a few frame-like bytes in front of the stream
    // are never taken for it. Returns -1 when no file is open or nothing is found in the
    // 3584 bytes looked at, and the audio end when the offset lies within two
    // frame lengths of it. Leaves the found frame's header current.
    int32_t FrameSyncFind(int32_t offset);

    // Measures the open file: first frame, average bit rate (the first 100000
    // bytes from the first frame, or up to 2000000 bytes for VBR streams) and
    // VBR flag. Returns true
    // when an MPEG audio stream was found; position := first frame.
    bool AudioScan();

    // Copies whole frames from `offset` into the frame buffer: `count` frames,
    // or as many as fit when count is 0. Cuts are skipped (the call returns
    // early with the offset at the cut's end: call again from there), frames in
    // gain regions get their gain rewritten. Every frame copied belongs to
    // the stream the file was opened on (Stream()): garbage, headers that do
    // not parse, headers of another stream and frames whose length runs over
    // the next frame are damage, skipped by a search for the stream's own next
    // frame (each skip counted in SyncErrors()), so no undamaged frame after
    // a damaged place is lost. A truncated last frame and anything from the
    // audio end on are never copied. `offset` is updated to where copying goes
    // on; `regionOut`, when given, receives the index of the last region met or
    // kNoRegion. Returns the bytes placed in the buffer. A call that returns 0
    // bytes has always moved the offset on or reached the audio end.
    int32_t FrameBufferFill(int count, int32_t& offset, int* regionOut = nullptr);

    // FrameBufferFill into a caller's buffer, stopping before the frame that
    // starts at or after `stop` (the offset then stays at that frame), with
    // the given play mode. Saving uses it with its own buffer.
    int32_t CopyFrames(
        std::span<uint8_t> buffer, int count, int32_t& offset, int* regionOut, int32_t stop, int playMode);

    // The gain step region `regionIndex` gives at `offset` (0 for an index out
    // of range).
    int FadeGain(int32_t offset, int regionIndex) const;

    // Walks the frames of [start, stop) outside the cuts and reports the runs
    // of frames of another format among them (a run of kLockFrames frames
    // that agree with each other and not with Stream()), with the playing
    // time kept and left out. A copy leaves such runs out whole (it never
    // searches them for frames of the stream), so saving keeps the frames of
    // the first format only; the editor asks before it saves.
    FormatChange FindFormatChange(int32_t start, int32_t stop);

    // Reads raw source bytes (tag display, the ID3v2 copy). Returns bytes read.
    size_t ReadSource(int64_t offset, std::span<uint8_t> out) const;

    // ---- State --------------------------------------------------------------

    const FrameHeader& Header() const { return header_; }
    // The header of the stream's first frame, kept from the opening scan (not
    // valid when nothing is open): the stream every copied frame belongs to.
    const FrameHeader& Stream() const { return stream_; }
    FrameHeader& Header() { return header_; }
    int64_t FileLength() const { return fileLength_; }
    int32_t AudioEnd() const { return audioEnd_; }
    int32_t FirstFrame() const { return firstFrame_; }
    int32_t Position() const { return position_; }
    void SetPosition(int32_t position) { position_ = position; }
    // Average bit rate in bit/s, 0 when nothing is open.
    float AverageBitrate() const { return averageBitrate_; }
    bool IsVbr() const { return vbr_; }
    int SyncErrors() const { return syncErrors_; }
    // Source bytes the copies since the last reset passed over (cuts,
    // garbage or damaged frames skipped by a resynchronisation, runs of
    // another format), and the source offset where the last frame copied
    // ended (-1 when none was).
    int64_t CopySkippedBytes() const { return skippedBytes_; }
    int32_t LastCopiedEnd() const { return lastCopiedEnd_; }
    // Source bytes of frames of another format the copies left out (not sync
    // errors: whole frames, only of a format this stream cannot hold).
    int64_t OtherFormatBytes() const { return otherFormatBytes_; }
    // Clears the sync-error counter and the three figures above.
    void ResetSyncErrors()
    {
        syncErrors_ = 0;
        skippedBytes_ = 0;
        otherFormatBytes_ = 0;
        lastCopiedEnd_ = -1;
    }
    int PlayMode() const { return playMode_; }
    void SetPlayMode(int mode) { playMode_ = mode; }
    bool Playing() const { return playing_; }
    void SetPlaying(bool playing) { playing_ = playing; }

    EditRegions& Edits() { return edits_; }
    const EditRegions& Edits() const { return edits_; }

    std::span<uint8_t> FrameBuffer() { return frameBuffer_; }

    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& name) { fileName_ = name; }
    const std::string& RecentName() const { return recentName_; }
    // The name of the project file or cue sheet last opened or saved.
    const std::string& ProjectName() const { return projectName_; }
    void SetProjectName(const std::string& name) { projectName_ = name; }

    // ---- Tags ---------------------------------------------------------------

    // The 128-byte ID3v1 tag read from the end of the file (all zero when none),
    // written after the audio of a saved file while UseId3v1() is set.
    const std::array<uint8_t, 128>& Id3v1() const { return id3v1_; }
    void SetId3v1(const std::array<uint8_t, 128>& tag) { id3v1_ = tag; }
    bool UseId3v1() const { return useId3v1_; }
    void SetUseId3v1(bool use) { useId3v1_ = use; }
    // While UseId3v2() and Id3v2Found() are both set, a saved file starts with
    // the ID3v2 tag: the size it declares, else every byte before the first frame.
    bool UseId3v2() const { return useId3v2_; }
    void SetUseId3v2(bool use) { useId3v2_ = use; }
    bool Id3v2Found() const { return id3v2Found_; }
    // The end of the leading ID3v2 tag as its header declares it (0 when none).
    int32_t Id3v2End() const { return id3v2End_; }
    // The trailing APEv2 tag (start = end = 0 when none): after the audio end,
    // in front of an ID3v1 tag. A saved file gets it after its audio.
    int32_t ApeTagStart() const { return apeTagStart_; }
    int32_t ApeTagEnd() const { return apeTagEnd_; }

    // Why the last AudioFileOpen failed, one or two sentences for the user
    // ("" after a success or an empty name).
    const std::string& OpenError() const { return openError_; }
    void SetOpenError(std::string text) { openError_ = std::move(text); }

private:
    void TagProbe();
    // When a file holds no stream the engine reads: a run of frames of a kind
    // it leaves alone (MPEG 2.5, Layer I, free format, frames under 50
    // bytes) in the file's first 64 KB after the tag, said in a sentence; ""
    // when there is none.
    std::string UnsupportedStreamReason() const;
    int32_t ReadInto(std::span<uint8_t> buffer, int32_t offset, int32_t pos, int count, bool fill);
    int32_t StreamFrameFrom(int32_t from, const FrameHeader& stream);
    // The end of the run of frames of another format than `stream` that
    // starts at `at` (kLockFrames frames that agree, or fewer reaching the
    // audio end); -1 when none starts there. `header` gets its first frame's
    // header; `seconds`, when given, grows by the run's playing time up to `stop`.
    int32_t OtherFormatRunAt(int32_t at, const FrameHeader& stream, FrameHeader& header, double* seconds = nullptr,
        int32_t stop = -1);
    // The first offset of [from, limit) where such a run starts; -1 when none.
    int32_t OtherFormatRunFrom(int32_t from, int32_t limit, const FrameHeader& stream);
    int32_t FrameSyncSearch(int32_t offset, int runFrames);
    bool FrameRunHolds(int32_t at, const FrameHeader& first, int frames) const;

    int fd_ = -1;
    int64_t fileLength_ = 0;
    int32_t audioEnd_ = 0;
    int32_t firstFrame_ = 0;
    int32_t position_ = 0;
    float averageBitrate_ = 0.0f;
    bool vbr_ = false;
    int syncErrors_ = 0;
    int64_t skippedBytes_ = 0;
    int64_t otherFormatBytes_ = 0;
    int32_t lastCopiedEnd_ = -1;
    int playMode_ = kPlayNormal;
    bool playing_ = false;

    FrameHeader header_;
    FrameHeader stream_;
    EditRegions edits_;
    std::vector<uint8_t> frameBuffer_;
    std::vector<uint8_t> lookahead_;

    std::string fileName_;
    std::string recentName_;
    std::string openError_;
    std::string projectName_;

    std::array<uint8_t, 128> id3v1_ {};
    bool useId3v1_ = false;
    bool useId3v2_ = false;
    bool id3v2Found_ = false;
    int32_t id3v2End_ = 0;
    int32_t apeTagStart_ = 0;
    int32_t apeTagEnd_ = 0;
};

} // namespace mpegedit
