// STATE: the score cursor: one position in the whole score that moves through
// the music of every part at once.
//
// It keeps one time cursor (sub-position) per strand; the current strand's
// sub-position is moved by steps, seeks and queries, and the other strands
// follow it by time so that all stand at the same moment of the music.
// Beside them it keeps what a position needs and would be costly to
// recompute: the score line and bar reached, the key and time signature in
// force and the time from the start of the part. All bookkeeping follows the
// current strand and counts every cell it has moved beyond (the current cell
// too when an offset is pending).
//
// Moves take a flags word: 0x2000 or 0x4000 move the current strand only;
// 0x100 / 0x200 give the direction; seeks also read 0x2, 0x1C and 0x800.
// Moves return the time moved (0 when nothing moved). A STATE owns nothing:
// copies are plain member-by-member values (about 2 KB), so looking ahead is
// done on copies; the cursor stays meaningful while nobody else inserts or
// removes cells of the strands it walks.
//
// Implementation by topic: state.cpp (construction, steps, strands),
// state_moves.cpp, state_alignment.cpp, state_seeks.cpp, state_context.cpp,
// state_cell_tests.cpp, state_measures.cpp, state_queries.cpp,
// state_staves.cpp, state_items.cpp, state_accidentals.cpp,
// state_timing.cpp, state_space.cpp, state_space_sides.cpp,
// state_line_fill.cpp, state_events.cpp, state_multiplets.cpp,
// state_lyrics.cpp, state_ties.cpp, state_edits.cpp, state_edits_cells.cpp,
// state_beams.cpp, state_stems.cpp, state_beam_fit.cpp, state_hairpins.cpp,
// state_spans.cpp, state_resync.cpp.
//
// Not thread-safe: a cursor is used by the thread that owns its score.
#pragma once

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/cursor_position.h"
#include "notation/cursor/item_handle.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/position_kind.h"
#include "notation/cursor/text_context.h"
#include "notation/cursor/time_cursor.h"
#include "notation/score/tune_settings.h"
#include "notation/model/edit_result.h"
#include "notation/model/scale_state.h"
#include "notation/model/span.h"
#include "notation/model/tempo.h"
#include "notation/model/value_pair.h"

#include <array>
#include <cstdint>
#include <utility>

class ByteArray;
struct BeamRun;
struct SpaceWalk;
class LineSpace;
class PercussionMap;
class StaveGaps;
class Score;
class ScoreMusic;
class StringPool;
struct LineEntry;
struct LOGFONT;

class STATE {
public:
    static constexpr int kMaxStrands = 64;

    // A cursor on the score at the start of strand k (k outside the part
    // count: strand 0). With a null score nothing is bound and the cursor
    // must not be moved.
    explicit STATE(::Score* score = nullptr, int strand = 0);
    STATE(const STATE&) = default;
    STATE& operator=(const STATE&) = default;
    virtual ~STATE() = default;
    // Member-by-member copy; returns this cursor.
    STATE& CopyFrom(const STATE& other) { return *this = other; }

    // --- Strands ------------------------------------------------------------------------
    // Makes strand k current (false, nothing changed, outside the part
    // count). Time position and sub-positions never change; when the old
    // strand stands on a bar boundary that k has not reached yet, the
    // counters, key and time come from a copy stepped back over zero-step cells.
    virtual bool SelectStrand(int k);
    // Rules 1 first, 2 last, 17/18 lowest/highest of the current stave, 273/274
    // the same among strands without a pending offset. True when it changed.
    bool SelectStrandByRule(int rule);
    // The number of strands moved: the part count (at most 64).
    int StrandCount() const;
    // The stave of strand i's part (-1 when none).
    int StaveOfStrand(int i) const;
    // Strand i's part lies on the current stave.
    bool IsOnCurrentStave(int i) const;

    // --- Elementary moves --------------------------------------------------------------
    bool MoveToStart(int strand);
    bool Rewind() { return MoveToStart(current_); }
    // The last cell of the part; counters and time from the score's line table
    // and bar index. Returns the change of time position.
    int MoveToEnd(int flags);
    int StepForward(int flags);
    int StepBack(int flags);
    // Applies a cell's key, numerator and denominator changes to the kept key
    // and time signature; backward (0x100) undoes them.
    void ApplySignatureChanges(int direction, const LNK* cell);

    // --- Moves by time, cell and position -------------------------------------------
    int SetCellOffset(int offset, int flags);
    int MoveByTime(int delta, int flags);
    int MoveByTimeStopEarly(int delta, int flags);
    int MoveToTime(int time, int flags);
    int MoveToCell(int index, int flags);
    // MoveToCell without the alignment of the strands at the end; whether it
    // moved forward only.
    bool WalkToCell(int index, int flags);
    int GoTo(const CursorPosition& position);
    bool MoveToBar(int bar, int strand, int flags);
    bool MoveToLine(int line, int flags);
    bool MoveToCodaJump(int flags);
    bool MoveToCoda(int flags);
    CursorPosition Position() const { return CursorPosition { current_, CellIndex(), CellOffset() }; }

    // --- A walk of one strand, kept small ------------------------------------------------
    // A cursor moved only with MoveCurrentStrandOnly since it was made on a
    // strand differs from a fresh cursor on that strand only in its current
    // sub-position and its counters, key, time and position: StrandWalk keeps
    // those (tens of bytes against the cursor's 2 KB).
    struct StrandWalk {
        TimeCursor position;
        int strand = 0;
        int stave = 0;
        int line = 0;
        int bar = 0;
        KEY key = 0;
        TIMESIG time;
        int timePosition = 0;
    };
    StrandWalk KeepStrandWalk() const;
    // Puts this cursor where a kept walk stood. The other strands keep their
    // places, so resume into a copy of a fresh cursor on the walk's strand.
    void ResumeStrandWalk(const StrandWalk& walk);

    // --- Alignment of the strands ------------------------------------------------------
    bool CompleteOffsets(int flags);
    bool AlignStrands();
    bool SeekAtSameTime(CellTest test);
    bool FindItemAtSameTime(ItemTest test);
    bool SkipZeroDurationCells(int rule);
    bool BackToPreviousCell(int flags);
    // Sign of a's cell index minus b's (then offsets) in a's current strand.
    static int ComparePosition(const STATE& a, const STATE& b);
    static bool SamePosition(const STATE& a, const STATE& b) { return ComparePosition(a, b) == 0; }

    // --- Seeks and walks -----------------------------------------------------------------
    int Seek(CellTest test, int flags);
    int SeekCode(std::uint32_t code, int flags);
    int SeekClass(int flags);
    int SeekLineBreak(int flags) { return Seek(nullptr, flags | MoveStopBreakBarline); }
    int SeekNoteOrRest(int flags) { return Seek(CellHasNoteOrRest, flags); }
    int SeekTimed(int flags) { return Seek(CellHasTimedItem, flags); }
    int SeekBarLevel(int flags) { return Seek(CellHasContextItem, flags); }
    bool AllStrandsToNextBarline(int flags);
    int StepToTailJoinEnd(int flags);
    int StepToTailJoinStart(int flags);
    int StepToMultipletEnd(int flags);
    int StepToMultipletStart(int flags);
    int MoveToBracketEnd(int flags);
    int MoveToBracketStart(int flags);
    bool MoveToBracketEndAhead(int flags);
    bool MoveToFirstSegno(int flags);
    int MoveToFirstGraceBehind();
    int MoveOverGhostRests(int flags);
    // The item cursor's note-group start at or after the position (the first
    // pitched cell, with the grace notes and ending bar line before it;
    // ItemCursor::MoveToNoteGroupStart), its report in out; the time position
    // before minus after (0 when nothing was found).
    int MoveToPitchedCell(NoteGroupStart* out, int flags);

    // --- Accessors ------------------------------------------------------------------------
    ::Score* GetScore() const { return score_; }
    int CurrentStrand() const { return current_; }
    int StaveIndex() const { return stave_; }
    int LineCounter() const { return lineCounter_; }
    int BarCounter() const { return barCounter_; }
    int TimePosition() const { return timePosition_; }
    TimeCursor& CurrentTimeCursor() { return sub_[static_cast<std::size_t>(current_)]; }
    const TimeCursor& CurrentTimeCursor() const { return sub_[static_cast<std::size_t>(current_)]; }
    // Sub-position i (no range check; callers pass 0..part count - 1).
    TimeCursor& StrandCursor(int i) { return sub_[static_cast<std::size_t>(i)]; }
    const TimeCursor& StrandCursor(int i) const { return sub_[static_cast<std::size_t>(i)]; }
    ItemCursor CurrentItemCursor() const { return CurrentTimeCursor(); }
    ItemCursor StrandItemCursor(int i) const { return StrandCursor(i); }
    int CellIndex() const { return CurrentTimeCursor().Index(); }
    int StrandCellIndex(int i) const { return StrandCursor(i).Index(); }
    int CellOffset() const { return CurrentTimeCursor().CellOffset(); }
    int StrandCellOffset(int i) const { return StrandCursor(i).CellOffset(); }
    LNK* Cell() const { return CurrentTimeCursor().Cell(); }
    LNK* CurrentCell() const { return Cell(); }
    LNK* StrandCell(int i) const { return StrandCursor(i).Cell(); }
    int CellDuration() const { return CurrentTimeCursor().CellDuration(); }
    int NextCellDuration() const { return CurrentTimeCursor().NextCellDuration(); }
    int TimeToNextCell() const { return NextCellDuration() - CellOffset(); }
    ::StringPool* StringPool() const;
    int MultipletState() const { return CurrentTimeCursor().MultipletState(); }
    int StrandMultipletState(int i) const { return StrandCursor(i).MultipletState(); }
    int TailJoinState() const { return CurrentTimeCursor().TailJoinState(); }
    int TimeInBar() const { return CurrentTimeCursor().TimeInBar(); }
    int CurrentTimeInBarAt(int direction) const { return CurrentTimeCursor().TimeInBarAt(direction); }
    int TimeInBarAt(int strand, int direction) const { return StrandCursor(strand).TimeInBarAt(direction); }
    const ITM* FindItemInCell(ItemTest test) const { return CurrentTimeCursor().FindItem(test); }
    // The word of the n-th item of the current cell (0 = head); the null item
    // when there is none.
    NOTE CellItemAt(int n) const;
    bool InMultiBarRest() const { return CurrentTimeCursor().InBarsRest(); }

    // --- Key, time signature and clef ----------------------------------------------------
    KEY StoredKey() const { return key_; }
    KEY KeyAt(int direction) const;
    KEY Key() const;
    KEY KeyFor(int direction) const;
    KEY StrandKeyFor(int direction, int strand) const;
    KEY KeyOrNone() const;
    KEY WrittenKey() const { return StrandWrittenKey(MoveBackward, current_); }
    KEY StrandWrittenKey(int direction, int strand) const;
    bool KeyChangeAt(int strand, KEY* after, KEY* before) const;
    ValuePair KeyValue() const { return KeyValueFor(MoveBackward); }
    ValuePair KeyValueFor(int direction) const;
    ValuePair StrandTransposition(int strand) const;
    ValuePair Transposition() const { return StrandTransposition(current_); }
    bool KeyModeFlag() const;
    const TIMESIG& TimeSignature() const { return time_; }
    TIMESIG TimeSignatureAt(int direction) const;
    void ResetTimeSignature();
    CLEF ClefAt(int direction) const { return CurrentTimeCursor().ClefAt(direction); }
    CLEF ClefBeforeCell() const { return ClefAt(MoveBackward); }
    CLEF StrandClefAt(int direction, int strand) const { return StrandCursor(strand).ClefAt(direction); }
    CLEF CurrentClef(int direction) const;
    bool OnPercussionClef() const { return ClefIsPercussion(ClefBeforeCell()); }
    bool StrandOnPercussionClef(int direction, int strand) const
    {
        return ClefIsPercussion(StrandClefAt(direction, strand));
    }
    std::int32_t PartSecondValue() const;
    int CodaContext(CLEF* clef, KEY* key, TIMESIG* time) const;
    int CodaDisplayContext(CLEF* clef, KEY* key, TIMESIG* time) const;
    void StampClefs(int flags);
    void StampKeys();
    int FirstFlaggedBar() const;

    // --- Tests of the current cell (false when the index lies outside) ----------------
    bool HasCode(std::uint32_t code) const { return CurrentTimeCursor().HasCode(code); }
    int CellFind(ItemTest test) const;
    bool TestCell(CellTest test) const { return CurrentTimeCursor().TestCell(test) != 0; }
    bool HasAcciaccatura() const { return TestCell(CellHasAcciaccatura); }
    bool HasGraceWithSty1() const { return TestCell(CellHasGraceWithSty1); }
    bool AtBarline() const { return TestCell(CellHasBarline); }
    bool AtBarlineBit6() const { return TestCell(CellHasBarlineBit6); }
    bool AtMainBarline() const { return TestCell(CellHasMainBarline); }
    bool AtMainBarlineOrEnd() const { return TestCell(CellHasMainBarlineOrEnd); }
    bool HasBarlineClass(int classes) const;
    bool AtBarsRestMarker() const { return TestCell(CellHasBarsRestMarker); }
    bool AtBarsRestStart() const { return TestCell(CellHasBarsRestStart); }
    bool AtBarsRestEnd() const { return TestCell(CellHasBarsRestEnd); }
    bool AtBracketStart() const { return TestCell(CellHasBracketStartBarline); }
    bool AtBracketEnd() const { return TestCell(CellHasBracketEndBarline); }
    bool HasSignatureChange() const { return TestCell(CellHasSignatureChange); }
    bool HasKeyChange() const { return TestCell(CellHasKeyChange); }
    bool HasTimeChange() const { return TestCell(CellHasTimeChange); }
    bool HasKeyOrTimeChange() const { return TestCell(CellHasKeyOrTimeChange); }
    bool HasChordSymbol() const { return TestCell(CellHasChordSymbol); }
    bool HasClef() const { return TestCell(CellHasClef); }
    bool AtClefChange() const { return TestCell(CellHasClefChange); }
    bool HasClefOrClefChange() const { return TestCell(CellHasClefOrClefChange); }
    bool HasNoteWithSty1() const { return TestCell(CellHasNoteWithSty1); }
    // The end-of-part (start-of-part) item itself; the last (first) cell does not count.
    bool AtEndOfPart() const { return TestCell(CellHasEndOfPart); }
    bool AtStartOfPart() const { return TestCell(CellHasStartOfPart); }
    bool HasGhost() const { return TestCell(CellHasGhostRest); }
    bool HasGrace() const { return TestCell(CellHasGrace); }
    bool HasPlainGrace() const { return TestCell(CellHasPlainGrace); }
    bool HasPlainGraceNoTjn() const { return TestCell(CellHasPlainGraceNoTjn); }
    bool HasHairpin() const { return TestCell(CellHasHairpin); }
    bool HasHairpinStart() const { return TestCell(CellHasHairpinStart); }
    bool HasHairpinEnd() const { return TestCell(CellHasHairpinEnd); }
    bool AtLineBreak() const { return TestCell(LNK::FindBarlineWithBreak); }
    bool AtBarlineBit5() const { return TestCell(CellHasBarlineBit5); }
    bool AtPlainLineBreak() const { return TestCell(CellHasPlainLineBreak); }
    bool HasExtraBarline() const { return TestCell(LNK::FindExtraBarline); }
    // A pitched item: note, chord symbol or grace note.
    bool HasNoteChordOrGrace() const { return TestCell(CellHasPitchedItem); }
    bool HasPitchedNote() const { return TestCell(CellHasNote); }
    bool HasPitchedNoteOrChord() const { return TestCell(CellHasNoteOrChordSymbol); }
    // A note or grace note (rests do not count, unlike the item cursor's test).
    bool HasNoteOrGrace() const { return TestCell(CellHasNoteOrGrace); }
    bool HasNoteOrGraceBy(bool graces) const { return graces ? HasGrace() : HasPitchedNote(); }
    bool AtMultipletEnd() const { return TestCell(CellHasMultipletEnd); }
    bool AtMultipletStart() const { return TestCell(CellHasMultipletStart); }
    bool AtMultipletBoundary() const { return TestCell(CellHasMultipletBoundary); }
    bool CellIsPhraseLast() const;
    bool CellIsPhraseFirst() const;
    bool HasMarkedBarline() const { return TestCell(CellHasMarkedBarline); }
    bool HasVisibleRest() const { return TestCell(CellHasVisibleRest); }
    bool HasRest() const { return TestCell(CellHasRest); }
    bool HasNoteOrShownRest() const { return TestCell(CellHasNoteOrShownRest); }
    bool HasVisibleTimedItem() const { return TestCell(CellHasVisibleTimedItem); }
    bool HasNoteOrRest() const { return TestCell(CellHasNoteOrRest); }
    bool HasNoteOrChordSymbol() const { return TestCell(CellHasTimedItem); }
    bool HasRepeatEndBarline() const { return TestCell(CellHasRepeatEndBarline); }
    bool HasRepeatStart() const { return TestCell(CellHasRepeatStartBarline); }
    bool HasRepeatBar() const { return TestCell(CellHasRepeatBar); }
    bool HasMusicItem() const { return TestCell(CellHasContent); }
    bool AtHeadClef() const { return CellIndex() < 3 && HasClef(); }
    bool HasTimeSignature() const { return TestCell(CellHasTimeSignature); }
    bool HasRestartTimeSignature() const { return TestCell(CellHasRestartTimeSignature); }
    bool HasTempoChange() const { return TestCell(CellHasTempoChange); }
    bool HasTempoMark() const { return TestCell(CellHasTempoMarking); }
    bool HasText() const { return TestCell(CellHasText); }
    bool HasMarking() const { return TestCell(CellHasMarking); }
    bool HasWholeBarVisibleRest() const { return TestCell(CellHasWholeBarVisibleRest); }
    // Tests of strand i's current cell.
    bool StrandTestCell(CellTest test, int strand) const { return StrandCursor(strand).TestCell(test) != 0; }
    bool StrandAtEndOfPart(int strand) const { return StrandTestCell(CellHasEndOfPart, strand); }
    bool StrandHasEndOrMusicItem(int strand) const { return StrandTestCell(CellHasEndOrMusicItem, strand); }
    bool AnyStrandAtSignatureChange() const;
    bool AnyStrandHasKeyOrClefChange() const;
    // Tail-join context tests.
    bool AtTailJoinEnd() const { return TailJoinState() == 2; }
    bool AtTailJoinEdge(bool start) const { return TailJoinState() == (start ? 1 : 2); }
    int CellAttribute() const;
    // The lyric item of the current cell on a lyric line, or null.
    const ITM* FindLyric(int line) const;

    // --- Lines, bar position and distances -----------------------------------------------
    int LineIndex(int direction) const;
    bool RecountLines();
    int TimeInBarFor(int direction) const;
    int MaxTimeInBarStrand(int flags, int* strand) const;
    int MinTimeInBarStrand(int flags, int* strand) const;
    int BarCentreOffset() const;
    bool AtBarCentre() const;
    bool MoveToBarCentre();
    int CellSpanFor(int direction, int strand) const;
    int StrandCellDuration(int strand) const { return StrandCursor(strand).CellDuration(); }
    int StrandNextCellDuration(int strand) const { return StrandCursor(strand).NextCellDuration(); }
    int StrandTimeToNext(int strand) const;
    int TimeToBoundary(int direction, LNK** cell, int strand) const;
    int NearestBoundary(int direction, int baseDirection, LNK** cell, int strand) const;
    int DistanceToMusic(int direction, LNK** cell, int strand) const;
    int NearestMusic(int direction, int baseDirection, LNK** cell, int strand) const;
    int NearestMusicAround(int baseDirection, bool* noTimed) const;
    // The room a strand's neighbouring cells need (ItemCursor::RoomNeeded under
    // the strand's text context): -1 for strand code 71, 0 looking forward at
    // the end of the part.
    int StrandRoomNeeded(int direction, int strand) const;
    // The stored step of the strand's cell in the direction less the room its
    // cells need (0 looking forward onto music or the end, or without a cell);
    // strand code 71: the smallest over all strands.
    int SpareRoom(int direction, int strand) const;
    // The smaller of the spare room and the distance between the nearest
    // boundaries on both sides; over all strands (71, two or more strands)
    // also the room between the nearest music on both sides.
    int NearestDistance(int direction, int strand) const;
    LNK* StrandPrevCell(int strand) const { return StrandCursor(strand).PrevCell(); }
    LNK* CellForDirection(int direction, int baseDirection, int strand) const;
    int MainNoteStep() const;
    int HighestNoteStep() const;
    int LowestNoteStep() const;
    TextContext GetTextContext() const;
    TextContext StrandTextContextFor(int direction, int strand) const;

    // ====================================================================================
    // Operations asked of one strand, the first strand or every strand (strand
    // code 71); they work on copies of the strands' item cursors unless said.
    // ====================================================================================
    // Strand i's next cell passes the test (false outside the strand).
    bool StrandNextTestCell(CellTest test, int strand) const;
    // TimeCursor::CellRemoved on strand i's sub-position.
    bool StrandCellRemoved(int removedIndex, int strand, int removedStep);
    // The lowest strand whose next cell passes the test; -1 when none.
    int FirstStrandNextTestCell(CellTest test) const;
    // Adds an item with the special code to strand s's current cell, or
    // removes every item with it (ItemCursor::SetCellItem); 71: every
    // strand, true when any changed.
    bool SetCellItemOnStrand(bool add, std::uint32_t code, int strand);
    bool SetCellItem(bool add, std::uint32_t code) { return SetCellItemOnStrand(add, code, current_); }
    // Context bits 11-13 (8-10) of strand s's sub-position set to its item
    // cursor's hairpin role (phrase state); 71: every strand.
    void RefreshHairpinState(int strand);
    void RefreshPhraseState(int strand);
    // The bar questions of strand s (stepping off a main bar line with a
    // pending offset first). 71: the current strand, then the others: every
    // strand must agree for BarHasNoNote, the first yes decides the others.
    bool BarHasNoNote(int strand) const;
    bool BarHasNoNote() const { return BarHasNoNote(current_); }
    bool InRepeatBarBar(int strand) const;
    bool InRepeatBarBar() const { return InRepeatBarBar(current_); }
    bool InWholeBarRestBar(int strand, int* ghost) const;
    bool InWholeBarRestBar(int* ghost) const { return InWholeBarRestBar(current_, ghost); }

    // --- Queries of the current cell and its strand (state_queries.cpp) ---------------
    // TimeToBoundary of the current strand.
    int TimeToNeighbour(int direction, LNK** cell) const { return TimeToBoundary(direction, cell, current_); }
    // The bar-line cell at the position: this cell, else the nearest bar line
    // back, else forward; -1 when none.
    int CellIndexNearBarline() const;
    // A pending offset in the end-of-part cell.
    bool OffsetInEndCell() const;
    int CountFollowingGraces() const { return CurrentItemCursor().CountFollowingGraces(); }
    int FirstFollowingGraceDuration() const { return CurrentItemCursor().FirstFollowingGraceDuration(); }
    // Whether an item of this kind at the position belongs to the part's
    // header (before the first time signature, or before the end of the
    // start cells for items that are neither placed symbols nor texts; a
    // tempo marking also in a cell holding one).
    bool InPartHeader(NOTE item) const;
    // No strand holds a visible timed item or a signature change in the bar
    // of the position.
    bool BarIsEmpty() const;
    // Every strand's last bar holds only a ghost rest up to the end.
    bool EveryStrandEndsWithGhostBar() const;
    // Some strand's last content cell before its final cell holds a ghost rest.
    bool AnyStrandEndsWithGhostRest() const;
    bool LineBreakBefore() const { return CurrentItemCursor().LineBreakBefore(); }
    CLEF StartClef() const { return StrandStartClef(current_); }
    CLEF StrandStartClef(int strand) const;
    int CellItemCount() const;
    // The current cell's mark bits under the current stave's percussion map.
    int CellMarkBits(bool force) const;
    // Part i's MIDI channel byte; 255 for no part.
    int StrandMidiChannel(int strand) const;
    // The start patch of the current strand's channel (255 above 15), of a
    // channel, and a channel's volume (the score's tune settings).
    int StrandPatch() const;
    int ChannelPatch(int channel) const;
    int ChannelVolume(int channel) const;
    bool ShowsConcertPitch() const { return !KeyModeFlag(); }
    // -1, 0 or +1: the octave of strand i's transposition shown by a clef's
    // '8' (written pitch shown, the option on, a transposition by octaves).
    int WrittenOctaveShift(int strand) const;
    // The clef, key and time signature to display for a strand and direction
    // (the Coda context looking forward from a Coda bar line); 1, or the Coda
    // context's result.
    int DisplayContext(CLEF* clef, KEY* key, TIMESIG* time, int strand, int direction) const;
    // Denominator 5 or more and a numerator divisible by 3.
    bool IsCompoundTime() const;

    // --- Queries of the current stave (state_staves.cpp) -----------------------------
    // A strand on no stave answers 0, '\0', false or null.
    int StaveTableCount() const;
    std::int32_t StaveIdOfCurrent() const { return StrandStaveId(current_); }
    std::int32_t StrandStaveId(int strand) const;
    // The first part on stave i; -1 when none.
    int FirstPartOfStave(int stave) const;
    char StaveType() const { return StaveKindOf(stave_); }
    char StaveKindOf(int stave) const;
    bool OnChordStave() const;
    bool OnStandardStave() const;
    // A chord-symbol stave with flag 0x200.
    bool IsFlaggedTypeCStave() const;
    std::uint32_t StaveFlags() const;
    int StaveLineCount() const { return StaveLineCountOf(stave_); }
    int StaveLineCountOf(int stave) const;
    int StaveStrands() const;
    // The current stave's extent around its centre line (ScoreStructure::StaveExtent).
    std::pair<int, int> StaveExtent(const StaveGaps& gaps) const;
    bool BarLineJoinsPrevious(int stave) const;
    std::uint32_t PartStaveFlags() const;
    const PercussionMap* StavePercussionMap() const;
    ByteArray* StrandSwingArray(int strand) const;
    ByteArray* CurrentSwingArray() const { return StrandSwingArray(current_); }
    // The flags word of part i's record (bit 7: on a percussion or chord stave).
    std::uint32_t PartWord(int strand) const;
    std::uint32_t CurrentPartWord() const { return PartWord(current_); }
    bool FontEntry(int id, LOGFONT& out) const;
    // Copies the pooled string into the buffer (at most length characters).
    char* PoolText(int handle, char* buffer, std::size_t length) const;
    // The item inspector on the current cell of the current (given) strand,
    // through the installed cursor services; whether it was shown.
    bool ShowItemInspector(const char* caption, void* parent) const;
    bool ShowStrandItemInspector(const char* caption, int strand, void* parent) const;

    // --- Item references and item handles (state_items.cpp) --------------------------
    ItemRef CellRef() const { return CurrentItemCursor().HeadRef(); }
    ItemRef AsRef() const { return CellRef(); }
    bool FlipHeads(bool apply);
    bool SetStemDirection(int direction);
    bool SetStemLength(int n);
    bool SetFreeStemLength(int n);
    NOTE PitchWord() const;
    const NOTE* PitchItem() const;
    int PitchedCount() const;
    int StemUp() const;
    int StemLength() const;
    int SignedStemLength() const;
    // The note at the stem's tip of the current chord; null without one.
    const ITM* StemTipItem() const;
    int CellMainItemOffset() const;
    // Stave steps of the current cell's notes under the clef and key in force.
    int CellStaveStepSum() const;
    Span CellStaveStepRange() const;
    // The mean stave step of the notes and grace notes among n words; 0 when none.
    int AverageStaveStep(const NOTE* items, int n) const;
    // The highest note's step for an up stem, else the lowest's.
    int StemEndNoteStep() const;
    // The item handle of the position (reference: the current cell's head).
    ItemHandle MakeState() const;
    // The same built from the current strand's item cursor and the text store's pool.
    ItemHandle MakeStateFromScore() const;
    // Either handle moved to its main item.
    ItemHandle FirstItemState() const;
    // The stave step (height) of the i-th item of the current cell; 0 without one.
    int StaveStepAt(int i) const;
    int ItemHeightAt(int i) const;

    // --- Accidentals in force (state_accidentals.cpp) ---------------------------------
    // The accidentals of the chords sounding at the cursor's moment on the
    // current stave.
    ScaleState AccidentalsAtTime() const;
    // The accidentals in force in the bar (0x100 before the position, 0x200
    // including the current cell).
    ScaleState BarAccidentalsAt(int direction) const;
    // A crotchet at stave step s with the accidental the bar carries there.
    NOTE PitchedNoteAt(int step, int direction) const;
    // Whether the note, placed at the cursor, must show its accidental.
    bool NeedsAccidental(const NOTE& note, bool cautionary) const;
    // The accidental display of the current cell from the bar's state,
    // leaving the cursor where it was.
    bool RefreshAccidentals();
    bool ArrangeChordAtCursor();
    bool ArrangeChordNotes(bool apply);
    bool ArrangeChordAccidentals();
    bool FlipNoteHead(int item, bool apply);
    bool CellArrangeHeads(bool flip);
    bool CellRemoveUnisons(bool apply);

    // --- Tempo, bar numbers, bar index and line table (state_timing.cpp) -------------
    TEMPO StartTempo() const;
    TEMPO TempoAt(int direction) const;
    // The bar counter, plus 1 looking forward from a main bar line.
    int BarNumberAt(int direction) const;
    // The bar number shown (first bar number, upbeat taken into account).
    int DisplayBarNumber() const;
    bool AtPieceStart() const;
    // No key, time or clef change between the position and the previous main
    // bar line (false in bar 0).
    bool BarWithoutContextChange(int direction) const;
    int BarLength() const { return TimeSigBarLength(time_); }
    int BarLengthAt(int direction) const;
    // To the next bar line or the end of the strand; whether the end was
    // reached (length: the bar's real length then, else BarLength).
    bool StrandBarEnd(int strand, int* length) const;
    bool CurrentBarEnd(int* length) const { return StrandBarEnd(current_, length); }
    bool BarHasRoomFor(int t) const;
    int BarStartTime() const;
    int BarLengthFromIndex() const;
    int NextBarStartTime() const;
    int TimeSinceBarStart() const { return timePosition_ - BarStartTime(); }
    int LastBarNumber() const;
    int LineFirstBar() const { return LineFirstBarOf(lineCounter_); }
    int LineFirstBarOf(int line) const;
    // The line-table entry of a line starting at the position.
    LineEntry LineEntryHere() const;
    // Rebuilds the bar index and line table from the position to the end.
    void RebuildBarAndLineTables();
    // The automatic bar numbers by the score's interval; the bar lines visited.
    int ApplyBarNumberInterval();
    // The score's common upbeat length; 0 when there is none.
    int UpbeatLength() const;

    // --- Inserting and removing time (state_space.cpp) -------------------------------
    // amount > 0 inserts time at the cursor, < 0 removes up to -amount; the
    // time inserted (positive) or removed (negative). With `walk` (kept by a
    // pass that inserts along its way, space_walk.h) the cursor's walk after
    // an insertion goes on from where the last one ended.
    int ChangeSpace(int amount, int direction, SpaceWalk* walk = nullptr);
    int RemoveSpace(int amount, int direction);
    int InsertSpace(int amount, int direction, SpaceWalk* walk = nullptr);
    int SpareSpace(int direction, bool remove);
    int MissingSpace(int direction, int strand, bool insert, SpaceWalk* walk = nullptr);
    int MissingSpaceHere(int direction, bool insert, SpaceWalk* walk = nullptr)
    {
        return MissingSpace(direction, current_, insert, walk);
    }
    bool InsertCells(int direction, const Strand& source, int first, int count, int flags);
    int InsertCellsWithSpace(
        int direction, const Strand& source, int first, int count, int before, int after, int flags);
    // One new cell holding the item; the item when inserted, else the null item.
    ITM InsertCellItems(int direction, const ITM& item, int flags);
    int InsertItemCellWithSpace(int direction, const ITM& item, int before, int after, int flags);
    // Gives every strand the side (0x100 / 0x200) of the cells at the moment
    // on which new time goes, moving strands among those cells.
    void ChooseSpaceSides(int direction, std::array<int, kMaxStrands>& sides);
    int StrandSideNear(int direction, int strand, CellTest test) const;

    // --- Filling a score line (state_line_fill.cpp) ----------------------------------
    // Walks to the end of the line; the side of the break made (0 none).
    int FillLine(const LineSpace& space);
    int BreakLineHere();
    int ContinueLineHere();
    int LineEndAllowance(int* startAllowance) const;
    int LineStartAllowance(bool skip) const;
    int BarlineClearance() const;
    int SpaceToNextBarline() const;
    // The strand's start-of-line signature width (+2 for a repeat start or
    // time change here), and the widest over all strands.
    int SignatureWidthAt(int strand) const;
    int MaxSignatureWidth() const;

    // --- Moves across strands (state_events.cpp) ---------------------------------------
    bool FindNextEvent(int* cell, int* strand, bool staveOnly) const;
    int StepToNextEvent(bool staveOnly);
    int CompareWithCell(int strand, int cell) const;
    int StepEvent(int direction);
    int NeighbourNoteCell(int direction, int mode) const;
    bool MoveToFound(int direction, int mode);
    bool SeekRepeatStart(int direction, bool anyRepeat);
    // The position kind of the current strand's cell.
    ::PositionKind PositionKind() const { return CurrentItemCursor().PositionKind(); }

    // --- Multiplets, lyric extensions and ties (state_multiplets.cpp, state_lyrics.cpp,
    // state_ties.cpp) ----------------------------------------------------------------------
    bool MultipletInfoAt(MPLTINFO* out) const;
    int MultipletBracketAbove() const;
    int MultipletEndPlacement() const;
    bool MultipletHasRoomFor(int t) const;
    bool MultipletIsEmptyHere(bool* empty) const;
    // Places the bracket of the multiplet that ends at the current cell along
    // the extreme notes of its chords; whether a stored height changed (would
    // change without apply). False off a multiplet end.
    bool PlaceMultipletBracket(bool apply = true);
    bool RemoveExtender(int line);
    int DeleteExtensionItems(int line);
    bool AddExtender(int line);
    int FillExtender(int line);
    bool RemoveContinuation(int line);
    int DeleteContinuationItems(int line);
    bool AddContinuation(int line);
    int FillContinuation(int line);
    int MoveToNearestLyric(int line);
    bool TieAt(int direction, bool skipToTimed) const
    {
        return CurrentItemCursor().TieAt(direction, skipToTimed);
    }
    bool ClearTiesOfNextNote();
    // What the tied partner must share with the handle's note.
    enum class TiePartner { AnyNote, SameStaveStep, SameKey };
    bool TiedPartnerMatches(int direction, const ItemHandle& handle, TiePartner kind) const;
    EditResult ShiftCellItems(int steps, bool keepHairpin);

    // --- Edits at the position (state_edits.cpp, state_edits_cells.cpp) ---------------
    bool TieGraceRun();
    bool SetBarlineBreakAll(int lineBreak);
    bool ApplyStemRule(int rule, bool apply);
    // 1 on a grace note cell; else the current part's stem rule for the sum.
    int PartStemRule(int stepSum) const;
    int StemRuleForItems(const NOTE* items, int count) const;
    ITM AdjustChordSymbol(const ITM& item) const;
    ITM PreviousChordWord(bool* barPassed) const;
    bool RecomputeClefs(int flags);
    bool SetTimeStyleAtSameTime(int style);
    bool RewriteTimeChange(const TIMESIG& before, const TIMESIG& after, bool force);
    bool NextTimedHasStep(int flags, int step) const;
    int SkipStepRun(int step);
    bool RemoveBarLevelCell(int flags);
    int TrimTrailingCells();
    bool GhostRestAround() const;
    // Removes the time-change items of the scoped strands at the moment.
    bool RemoveTimeChangeAtSameTime();

    // --- Beam groups and tail joins (state_beams.cpp) --------------------------------
    // With `run` (kept by a pass that beams the strand from start to end),
    // the groups after the first of a run of notes are cut from what the
    // first one's walk found, so the pass is linear in the run's notes.
    bool BeamFromHere(bool apply, bool restsInside, BeamRun* run = nullptr);
    bool BeamMultiplet(bool apply);
    void SplitBeamGroup(STATE& end, int& count);
    void StepBackToTimed(int& count, int& endTime);
    void RefreshTailContext(int flags);
    bool ReformatBeamAt();

    // --- Stem directions and beam fitting (state_stems.cpp, state_beam_fit.cpp) ------
    int GroupStemValue() const;
    int GroupStepRuleUp(int fallback) const;
    int GroupStepRuleDown(int fallback) const;
    int PartGroupRule() const;
    bool SetGroupStems(int rule, bool apply);
    bool ApplyGroupDirection(int direction, int stepFlags, bool apply);
    bool FitBeam(int direction, bool apply);
    NOTE RestProxyNote(const NOTE& rest) const;

    // --- Hairpins (state_hairpins.cpp) -------------------------------------------------
    int HairpinEndHeight() const;
    bool PlaceHairpin(int strand, int startHeight, int endHeight, int rule);

    // --- Time-point spans and resynchronisation (state_spans.cpp, state_resync.cpp) --
    bool SpanAtTimePoint(const MusicTime& point, Span* span, int strand) const;
    bool MoveIntoSpan(const MusicTime& point, int mode);
    bool ResyncHere();
    bool WalkWithProgress(int progressLine, int* cancelled);
    bool AlignBarLevelItems(int progress);

protected:
    // Accounts for a cell the current strand moved beyond (forward) or back
    // onto (backward): signature changes, bar and line counters, Coda rule.
    void AccountCell(const LNK* cell, int direction);
    // The Coda rule: key and time signature from a copy moved to the coda
    // jump (forward) or the first coda (backward).
    void ApplyCodaContext(int direction);
    // Every other strand moves by t (unless the flags keep them).
    void MoveOthers(int t, int flags);
    int MoveByTimeBody(int delta, int flags, bool passOver);
    template<class Stop> int SeekBody(Stop stop, int flags);
    // Moves the cursor to the cell an item-cursor search found.
    int MoveToFound(const ItemCursor& found, int flags, bool zeroOffset);
    bool StrandIncluded(int i, int scopeFlags) const;

    ::Score* score_ = nullptr;
    int lineCounter_ = 0;
    int stave_ = 0;
    int current_ = 0;
    int barCounter_ = 0;
    KEY key_ = 0;
    TIMESIG time_;
    int timePosition_ = 0;
    std::array<TimeCursor, kMaxStrands> sub_ {};
};

// Marks which notes of the item cursor's cell show an accidental (`drAc` 1)
// against the bar's accidental state; a note tied over from a note on the
// same step and octave shows one only when its spelling differs. Whether a
// mark changed. Not thread-safe beyond the cell's score.
bool AccidentalDisplayFromState(const ItemCursor& cursor, const ScaleState& state);
// The length of the first bar when it is an upbeat common to all strands
// (every strand's first bar is shorter than the start time signature's bar
// and all are equally long), else 0. STATE::UpbeatLength asks it.
int ScoreUpbeatLength(const ScoreMusic& music);
