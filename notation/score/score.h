// Score: the in-memory score: everything a score file stores (staves, parts,
// the music of every part, the start settings, the texts and their fonts,
// the bar numbering) plus the state that lays it out on a page and the two
// file names the document keeps with it. Built in three layers:
//  - ScoreMusic: the music and everything stored with it;
//  - ScoreLayout: adds the status flags, the page layout, the file and
//    saved-by versions and the saved view (temporary scores are of this type);
//  - Score: adds the MIDI file name and the backup file name.
//
// A score owns its structure, its 64 strands (strand i is part i; strands at
// and beyond the part count are empty) and every cell and item in them, its
// text store, swing arrays and formatting work list. Cursors only point at a
// score and must not outlive it. Scores are copied (undo, templates,
// duplicates) but never assigned or moved: every strand links to its own
// score's text store.
//
// Not thread-safe: a score is used by one thread at a time (the
// user-interface thread, or the import worker that builds it before handing
// it over).
#pragma once

#include "notation/score/chord_object_index.h"
#include "notation/score/bar_index.h"
#include "notation/score/caret_position.h"
#include "notation/score/format_work_list.h"
#include "notation/score/line_table.h"
#include "notation/score/page_settings.h"
#include "notation/score/score_page_layout.h"
#include "notation/score/score_structure.h"
#include "notation/score/text_store.h"
#include "notation/score/tune_settings.h"
#include "notation/model/byte_array.h"
#include "notation/model/chord_record.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"
#include "notation/model/strand.h"
#include "notation/model/tempo.h"
#include "notation/model/text_block.h"
#include "notation/model/timesig.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class ClipboardPort;
class FileLock;
struct FileStamp;
class Score;
struct ITM;
struct NewScoreSettings;
class PlaySchedule;

class ScoreMusic {
public:
    static constexpr int kStrandCount = 64;
    static constexpr int kTextBlockCount = 8;

    // Edit-mode word.
    static constexpr std::uint16_t kEditWrittenPitch = 0x0001;
    static constexpr std::uint16_t kEditSwing = 0x0002;
    static constexpr std::uint16_t kEditPlaying = 0x0004;
    static constexpr std::uint16_t kEditBroken = 0x8000;
    // Bits of the edit-mode word the score file stores.
    static constexpr std::uint16_t kEditStoredBits = 0x0003;
    // Tune flags.
    static constexpr std::uint16_t kTuneNumberLineStarts = 0x0002;
    static constexpr std::uint16_t kTuneClefOctaveMark = 0x0004;
    // Bar numbering values.
    enum Numbering : int {
        kRehearsalStart = 0,
        kFirstBarNumber = 1,
        kBarNumberInterval = 2,
        kFirstPageNumber = 3
    };

    // A new score: one stave and one part (channel: the application's
    // default), key 0, 4/4, crotchet = 120, every channel at the default
    // volume, edit-mode word 1, lyric font -1, bar numbering 0, 1, 0, 1, the
    // default fonts as ids 0 and 1, and the start music of every part (when it
    // cannot be built the strands stay empty and edit-mode bit 15 is set).
    ScoreMusic();
    // A copy: structure, settings, texts, blocks, numbering and chord index;
    // the cells of the parts below the part count (other strands empty); no
    // swing arrays, no work list; bar index and line table rebuilt.
    ScoreMusic(const ScoreMusic& other);
    ScoreMusic& operator=(const ScoreMusic&) = delete;
    // Empties every strand, deletes the work list, then the members.
    ~ScoreMusic();

    // --- Structure and music ----------------------------------------------------
    ScoreStructure& Structure() { return structure_; }
    const ScoreStructure& Structure() const { return structure_; }
    PartTable& Parts() { return structure_.Parts(); }
    const PartTable& Parts() const { return structure_.Parts(); }
    int PartCount() const { return structure_.PartCount(); }
    // Strand i (0 <= i < 64; callers keep the index in range).
    ::Strand& StrandAt(int i) { return strands_[static_cast<std::size_t>(i)]; }
    const ::Strand& StrandAt(int i) const { return strands_[static_cast<std::size_t>(i)]; }
    // Stave entry i, or null outside 0..63.
    ::StaveEntry* StaveEntry(int i) { return structure_.StaveEntryAt(i); }
    // Kind character of stave i.
    char StaveKind(int i) const { return structure_.StaveKind(i); }
    // The swing byte array of strand i (filled by the playback swing pass).
    ByteArray& SwingArray(int i) { return swing_[static_cast<std::size_t>(i)]; }
    const ByteArray& SwingArray(int i) const { return swing_[static_cast<std::size_t>(i)]; }

    // --- Settings ---------------------------------------------------------------
    ::TuneSettings& TuneSettings() { return tune_; }
    const ::TuneSettings& TuneSettings() const { return tune_; }
    KEY StartKey() const { return tune_.Key(); }
    ::BarIndex& Bars() { return bars_; }
    const ::BarIndex& Bars() const { return bars_; }
    ::LineTable& Lines() { return lines_; }
    const ::LineTable& Lines() const { return lines_; }

    std::uint16_t EditMode() const { return editMode_; }
    void SetEditMode(std::uint16_t word) { editMode_ = word; }
    void EditModeSet(std::uint16_t mask) { editMode_ = static_cast<std::uint16_t>(editMode_ | mask); }
    void EditModeClear(std::uint16_t mask) { editMode_ = static_cast<std::uint16_t>(editMode_ & ~mask); }
    void EditModeToggle(std::uint16_t mask) { editMode_ = static_cast<std::uint16_t>(editMode_ ^ mask); }
    bool ShowsWrittenPitch() const { return (editMode_ & kEditWrittenPitch) != 0; }
    bool SwingIsOn() const { return (editMode_ & kEditSwing) != 0; }
    bool IsPlaying() const { return (editMode_ & kEditPlaying) != 0; }
    bool IsBroken() const { return (editMode_ & kEditBroken) != 0; }

    std::uint16_t TuneFlags() const { return tuneFlags_; }
    void SetTuneFlags(std::uint16_t word) { tuneFlags_ = word; }
    bool ShowsClefOctaveMark() const { return (tuneFlags_ & kTuneClefOctaveMark) != 0; }
    std::uint16_t FileWord() const { return fileWord_; }
    void SetFileWord(std::uint16_t word) { fileWord_ = word; }

    // Bar numbering value n (Numbering); 0 for any other n.
    std::int32_t NumberingValue(int n) const;
    void SetNumberingValue(int n, std::int32_t value);
    std::int32_t BarNumberInterval() const { return NumberingValue(kBarNumberInterval); }

    FormatWorkList* WorkList() const { return workList_.get(); }
    // Replaces the work list (the old one is deleted).
    void SetWorkList(std::unique_ptr<FormatWorkList> list) { workList_ = std::move(list); }

    // --- Rebuilds ---------------------------------------------------------------
    // The bar index from strand i (0 in practice); false for an empty strand.
    bool RebuildBarIndex(int strand = 0);
    // The line table from the music (through the installed score services).
    bool RebuildLineTable();
    // The chord object index over all strands (through the score services).
    void RebuildChordObjectIndex();
    // The start music of every part (clef by stave kind, the start key and
    // time signature) and the bar index; on failure every part's strand is
    // emptied and false returned.
    bool BuildStartMusic();
    // Deletes every marker item (0xF0001400..0xF0001402) of the parts'
    // strands, then removes the zombie cells; the number of markers deleted.
    int RemoveMarkers();
    // Removes the deleted (zombie) items of every part's strand: a cell
    // holding nothing else goes (its step is added to the cell after it, the
    // first cell always stays), other cells lose their zombie items. Linear in
    // the number of cells; the number of cells removed.
    int RemoveZombies();

    // In every part, every bar line with a line break loses its line-feed
    // and restart flags; the line table is cleared.
    void ClearLineBreaks();

    // --- Score-wide queries (parts, music, lyric lines) ----------------------------
    // Exactly one of the two staves has a percussion map, or both have maps
    // that differ.
    bool PercussionMapsDiffer(int staveA, int staveB) const;
    // The first part with cells that (unless the id is negative) lies on the
    // stave with that id; -1 when none.
    int FirstPartWithMusic(std::int32_t staveId) const;
    // Part i exists and its strand has a cell holding a note.
    bool PartHasNotes(int i) const;
    // Some part on stave i has notes.
    bool StaveHasNotes(int i) const;
    // Some part's strand has a cell holding the special code / passing the
    // cell test.
    bool AnyPartHasCode(std::uint32_t code) const;
    // The first cell of the strand holds an item passing the test.
    bool StartCellHasItem(int strand, ItemTest test) const;
    // The key as shown for a part: 0 on a percussion stave; with written
    // pitch shown, the key less the fifths of the part's transposition key;
    // at concert pitch the key itself. PartStartKey: the start key so.
    KEY KeyForPart(KEY key, int part) const;
    KEY PartStartKey(int part) const { return KeyForPart(StartKey(), part); }
    // In every part, the first cell holding a note loses its notes' ties.
    void ClearFirstTies();
    // The lyric-line map rebuilt from the lyric items of every part: each
    // line goes to the part whose strand holds its items (new lines below
    // the part's lowest), lines without items are dropped, positions made
    // contiguous and the stave counts stored.
    void RebuildLyricLineMap();
    // The first part whose first cell holds a lyric item of the line; -1.
    int PartOfLyricLine(std::int16_t line) const;
    // That part has a note, rest or grace note after its first cell.
    bool LyricLineHasNotes(std::int16_t line) const;
    // The stave's lyric line at the next position below / above the given
    // one, passing over lines without notes unless includeEmpty is set; the
    // lowest line (or the first going up from it that has notes) and the top
    // line (or the first going down from it). -1 (0xFFFF) when none.
    std::int16_t LyricLineBelow(int stave, int position, bool includeEmpty) const;
    std::int16_t LyricLineAbove(int stave, int position, bool includeEmpty) const;
    std::int16_t LowestLyricLine(int stave, bool includeEmpty) const;
    std::int16_t TopLyricLine(int stave, bool includeEmpty) const;

    // Index of the last line, counted from the line breaks of strand 0.
    int LastLineIndex() const;
    int LineCount() const { return LastLineIndex() + 1; }

    // --- Texts (the text store, text blocks and the lyric font) ----------------
    TextStore& Texts() { return texts_; }
    const TextStore& Texts() const { return texts_; }
    std::int16_t LyricFontId() const { return lyricFontId_; }
    void SetLyricFontId(std::int16_t id) { lyricFontId_ = id; }
    bool FontTableLookup(int id, LOGFONT& out) const { return texts_.FontLookup(id, out); }
    // Copies the pooled string into the buffer (at most length characters).
    char* PoolText(int handle, char* buffer, std::size_t length) const;
    // The pooled string itself, or null.
    const char* PoolTextPointer(int handle) const { return texts_.Pool().StringAt(handle); }
    // The lyric font (the default face at height 10 when the score has none)
    // with weight 700 / 400 and the italic byte set as asked.
    void LyricLogFont(LOGFONT& out, bool bold, bool italic) const;
    void BoldLyricLogFont(LOGFONT& out) const { LyricLogFont(out, true, false); }
    // Releases the old lyric font and stores the new one; true.
    bool SetLyricFont(const LOGFONT& font);

    // The block of a kind (1 title, 2 credit, 3 index, 4 header, 5 footer,
    // 8 copyright) and page (0 first page, other: following pages); the
    // title block for an unknown kind / null.
    TextBlock& TextBlockAt(int kind, int page);
    const TextBlock& TextBlockAt(int kind, int page) const;
    TextBlock* TextBlockOrNull(int kind, int page);
    // The block's text; empty when it has none.
    std::string TextBlockText(int kind, int page) const;
    // The block's font, or the kind's default font; true only when the block
    // had a font of its own.
    bool TextBlockFont(LOGFONT& out, int kind, int page) const;
    bool TextBlockInUse(int kind, int page) const;
    // Stores the text and font and points the block at them, releasing what it
    // held (a null or empty text keeps the old text, a null font the old font).
    void SetTextBlock(const char* text, const LOGFONT* font, int kind, int page);
    // Releases the block's text and font and clears its in-use flag.
    void RemoveTextBlock(int kind, int page);
    void ClearTextBlockInUse(int kind, int page);
    void SetTextBlockInUse(int kind, int page);
    // which = 1: the program's own notice (string 17000); otherwise the
    // copyright block's text.
    std::string CopyrightText(int which) const;
    // Copies the source's block of the kind and page into this score when this
    // score's block is in use; 0 when it is not, else 1.
    int CopyTextBlockFrom(const ScoreMusic& source, int kind, int page);

    // Copies one text (when outHandle is given) and one font (when outFontId
    // is given) from another score into this one: the font, or when the source
    // lacks it the default title font (textBlock set) or the default font.
    void ImportTextRef(
        int* outHandle, int* outFontId, const ScoreMusic& source, int handle, int fontId, bool textBlock);
    // For every text item of every part (the first text item of each cell),
    // copies its text and font from the source; the number of items.
    int ImportTextItems(const ScoreMusic& source);
    // For every lyric item of every part, registers its lyric object (looked
    // up in the source) in this score and stores the new id; the number of items.
    int ImportLyricObjects(const ScoreMusic& source);
    // One lyric item: its object id replaced by that of a copy of the owner's
    // object registered here; false for an item that is not a lyric.
    bool RegisterLyricObject(ITM& item, const ScoreMusic& owner);

    // The full score this music belongs to (null for plain music and plain
    // layouts); services that walk the music with the score cursor need it.
    Score* MusicOfScore() const { return musicOfScore_; }

protected:
    void SetMusicOfScore(Score* score) { musicOfScore_ = score; }

private:
    Score* musicOfScore_ = nullptr;
    void LinkStrands();
    int TextBlockIndex(int kind, int page) const;

    ScoreStructure structure_;
    ::TuneSettings tune_;
    ::BarIndex bars_;
    ::LineTable lines_;
    std::uint16_t editMode_ = kEditWrittenPitch;
    std::uint16_t tuneFlags_ = 0;
    std::uint16_t fileWord_ = 0;
    std::int16_t lyricFontId_ = -1;
    TextStore texts_;
    std::array<::Strand, kStrandCount> strands_;
    std::array<ByteArray, kStrandCount> swing_;
    std::array<TextBlock, kTextBlockCount> textBlocks_;
    std::array<std::int32_t, 4> numbering_ { 0, 1, 0, 1 };
    ChordObjectIndex chordObjects_;
    std::unique_ptr<FormatWorkList> workList_;
};

class ScoreLayout : public ScoreMusic {
public:
    // Status flags.
    static constexpr std::uint32_t kStatusUnusable = 0x8000;
    static constexpr std::uint32_t kStatusCancelled = 0x10000;
    static constexpr std::uint32_t kStatusEmptyFile = 0x20000;
    static constexpr std::uint32_t kStatusCannotOpen = 0x40000;

    // A new score laid out for the application's printer (the page layout
    // the score services create), file version of the application, saved-by
    // version stamped; status 0x8000 when the start music failed.
    ScoreLayout();
    // A copy with status 0, the source's page layout rebound to the copy,
    // file and saved-by versions copied, the saved view cleared.
    ScoreLayout(const ScoreLayout& other);
    ~ScoreLayout();

    // The Score this layout is the base of; null for a plain layout (a
    // temporary score read for its page layout alone).
    Score* AsScore() const { return asScore_; }

    std::uint32_t Status() const { return status_; }
    void SetStatus(std::uint32_t status) { status_ = status; }
    void AddStatus(std::uint32_t bits) { status_ |= bits; }
    // Printer capabilities, page metrics and drawer; null without a renderer.
    ScorePageLayout* PageLayout() const { return pageLayout_.get(); }
    void SetPageLayout(std::unique_ptr<ScorePageLayout> layout) { pageLayout_ = std::move(layout); }

    std::uint16_t FileVersion() const { return fileVersion_; }
    void SetFileVersion(std::uint16_t version) { fileVersion_ = version; }
    void SavedByVersion(std::uint16_t out[4]) const;
    void SetSavedByVersion(int major, int minor, int build, int revision);
    // Stamps the program's own version.
    void StampSavedByVersion();

    const CaretPosition& SavedCaret() const { return savedCaret_; }
    void SetSavedCaret(const CaretPosition& caret) { savedCaret_ = caret; }
    std::int32_t ViewFontId() const { return viewFontId_; }
    void SetViewFontId(std::int32_t id) { viewFontId_ = id; }
    std::int32_t ViewScaleX() const { return viewScaleX_; }
    std::int32_t ViewScaleY() const { return viewScaleY_; }
    void SetViewScale(std::int32_t x, std::int32_t y);

    // --- Pages and page fitting (through the page layout; without one the
    // page figures are 0 and the setters do nothing) ---------------------------------
    // The number of pages: the page of the last line (counted from the line
    // breaks of strand 0) + 1.
    int CountPages() const;
    // CountPages / LineCount stored in the drawer and the page metrics; the count.
    int UpdatePageCount();
    int UpdateLineCount();
    // SetStaveLabelSize with the structure's label column size; true.
    bool FitStaveLabels();
    bool SetStaveLabelSize(int width, int height);
    // The largest music size at which a system fits the page, never below the
    // smallest size a musician reads (a system still deeper is printed in
    // parts), taken when smaller than the present size; whether it was.
    bool FitMusicSizeToPage();
    // Fits the layout of an imported score to the page: a smaller music size
    // when the systems do not fit (FitMusicSizeToPage), the label column parts, the lines per
    // page and the extra space, the drawer re-derived.
    void FitLayoutToPage();
    // Heights between the screen and the printer: drawer size x value x
    // screen ppi / (printer ppi x 2) and back; the value is left when a
    // divisor is 0.
    void ScreenToPrinterHeight(int& value) const;
    void PrinterToScreenHeight(int& value) const;
    // (drawer size x 576 + 72) / printer ppi; 0 without a printer ppi.
    int DrawerSizeInEighthPoints() const;
    // Takes the layout of a score file (a template): its music font, page
    // metrics and justification; the fonts of its title, credit, header and
    // footer blocks when they have their own (their texts stay); its index
    // block with text and font (an empty one removes this score's). False,
    // nothing changed, for an empty name or a file that cannot be read.
    bool ApplyLayoutFrom(const std::string& path);

    // The page layout values the score file carries (see PageSettings).
    ::PageSettings& PageSettings() { return pageSettings_; }
    const ::PageSettings& PageSettings() const { return pageSettings_; }

    // --- The score file (".sx" files, ".sxt" templates, the clipboard format and
    // backups; all one format, version 25) ---------------------------------------------
    // Reads the named file into this score, which the caller has just
    // constructed. Returns the file's version, or 0 on failure: a file that
    // cannot be opened shows message 15027 and sets status 0x48000; an empty
    // file sets status 0x20000 without a message; a file that cannot be read
    // is reported (a message box) and sets status 0x8000, so the caller
    // discards the partly filled score. Shows "Reading File" in the status
    // bar meanwhile. User-interface or import thread.
    // `read`, when given, gets the stamp of the bytes read.
    std::uint16_t ReadScoreFile(const std::string& path, FileStamp* read = nullptr);
    // The whole load from the bytes of a score file (the clipboard reads its
    // data this way); name is the file name the messages show. The same
    // results as ReadScoreFile.
    std::uint16_t LoadFromBytes(std::span<const std::uint8_t> bytes, const std::string& name);
    // Appends the complete score file (header and body, version 25) to out.
    // Takes the caret, music font and scale of the active score view when the
    // score services name one, and the renderer's current page layout.
    // Always succeeds (the image is built in memory).
    bool WriteScoreFile(std::vector<std::uint8_t>& out);
    // The file of a copy of this score tidied for a template; false when the
    // copy is unusable.
    bool WriteCopy(std::vector<std::uint8_t>& out) const;
    // Writes the score to the path: refuses more than 64 staves (message
    // 12013), renumbers the staves, builds the file and writes it through a
    // temporary file beside the file the path's links lead to, renamed over
    // it only when every write succeeded (a link stays a link). A path that
    // is no plain file is refused. A failure shows its message (the folder
    // that cannot be written or does not exist, the path that is no file,
    // 12014 the file cannot be created, 15104 a write failed) and leaves any
    // previous file as it was. True on success; `written`, when given, is
    // then the stamp of the file written.
    bool SaveToFile(const std::string& path, FileStamp* written = nullptr);
    // The save-template command: as SaveToFile, but the file written is that
    // of a copy of the score tidied for a template (WriteCopy). The same
    // messages and guarantees.
    bool SaveTemplate(const std::string& path);

    // --- The clipboard (the private format "Scorix32Data") ------------------------
    // Builds this score's file and only then replaces the clipboard with it;
    // false (clipboard unchanged) when the format is not registered or the
    // clipboard cannot be taken.
    bool CopyToClipboard(ClipboardPort& clipboard);
    // Reads the clipboard's music into this (just constructed) score; false
    // when the format is not registered, there is no data or it is empty, or
    // the data cannot be read (the status flags then show it).
    bool ReadClipboard(const ClipboardPort& clipboard);

protected:
    void SetAsScore(Score* score)
    {
        asScore_ = score;
        SetMusicOfScore(score);
    }

private:
    Score* asScore_ = nullptr;
    std::uint32_t status_ = 0;
    std::unique_ptr<ScorePageLayout> pageLayout_;
    std::uint16_t fileVersion_ = 25;
    std::array<std::uint16_t, 4> savedBy_ {};
    CaretPosition savedCaret_;
    std::int32_t viewFontId_ = 0;
    std::int32_t viewScaleX_ = 0;
    std::int32_t viewScaleY_ = 0;
    ::PageSettings pageSettings_;
};

class Score : public ScoreLayout {
public:
    Score() { SetAsScore(this); }
    Score(const Score& other)
        : ScoreLayout(other)
        , midiFileName_(other.midiFileName_)
        , backupFileName_(other.backupFileName_)
    {
        SetAsScore(this);
        // The music's copy built its line table before it knew its score.
        RebuildLineTable();
    }
    ~Score() = default;

    const std::string& MidiFileName() const { return midiFileName_; }
    void SetMidiFileName(std::string name) { midiFileName_ = std::move(name); }
    const std::string& BackupFileName() const { return backupFileName_; }
    void SetBackupFileName(std::string name) { backupFileName_ = std::move(name); }

    // --- Recently used chord symbols (this session; not stored in the file) --
    // Adds the record at the end of the list; an earlier record of the same
    // name leaves the list first, so each chord appears once, the latest last.
    void AddRecentChord(const ChordRecord& record);
    const std::vector<ChordRecord>& RecentChords() const { return recentChords_; }

    // --- Backup copies ------------------------------------------------------------
    // Writes the score to the backup `name` as SaveToFile does, without a
    // message, readable by the user only and never through a link at the
    // name; `lock`, when given, then holds the new file locked (see
    // BackupKeeper). On success the backup file name becomes name and the
    // previous backup file is deleted when its name differed (without regard
    // to case). The result of the save.
    bool SaveAsBackup(const std::string& name, FileLock* lock = nullptr);
    // SaveAsBackup on the backup file name; false when there is none.
    bool SaveBackupAgain(FileLock* lock = nullptr);
    // Deletes the backup file and empties the name; true when there was
    // nothing to delete, else whether the deletion succeeded.
    bool DeleteBackup();

    // --- Creation (see score_creation.h) ----------------------------------------------
    // The New Score build: from the template the settings name, else from the
    // settings alone. False when the start music or the template failed.
    bool BuildFromSettings(const NewScoreSettings& settings);
    // The build without a template: the saved view on cell 1 of strand 0 with
    // font 0 and scale (6, 2); staves and parts from the stave count, key and
    // the default MIDI channel, bar lines joined; the start key, time
    // signature and tempo; every part's start music. On failure the strands
    // are emptied and the score marked broken (edit-mode bit 15, status
    // 0x8000). Then the page fitting of the score services; on success the
    // entry state is reset. The fitting's result (false after a failed start).
    bool BuildFromNewSettings(
        int staveCount, KEY key, const TIMESIG& time, const TEMPO& tempo, bool showTempoMarking);
    // The build from the settings' template: message 15027 when it cannot be
    // opened; an empty template builds one stave from the settings; otherwise
    // the template is read (a template that cannot be read changes nothing)
    // and takes the settings' start key, time signature and tempo. True when
    // the template was read.
    bool BuildFromTemplate(const NewScoreSettings& settings);
    // Hands the score's defaults to the main frame's note entry (through the
    // score services): a crotchet-position note word of the start time
    // signature's beat value, the start key and the chord style.
    void ResetEntryState() const;

    // --- Play schedule ----------------------------------------------------------------
    // The schedule the MIDI generator records (see the formatting layer's
    // play_schedule.h, which creates, fills and reads it); null when none.
    // Copies of a score get none.
    PlaySchedule* GetPlaySchedule() const { return playSchedule_.get(); }
    void SetPlaySchedule(std::shared_ptr<PlaySchedule> schedule) { playSchedule_ = std::move(schedule); }

private:
    std::string midiFileName_;
    std::string backupFileName_;
    std::shared_ptr<PlaySchedule> playSchedule_;
    std::vector<ChordRecord> recentChords_;
};
