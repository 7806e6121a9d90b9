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
// state_cell_tests.cpp, state_measures.cpp.
//
// Not thread-safe: a cursor is used by the thread that owns its score.
#pragma once

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/cursor_position.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/text_context.h"
#include "notation/cursor/time_cursor.h"
#include "notation/model/value_pair.h"

#include <array>
#include <cstdint>

class Score;
class StringPool;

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
    int GoTo(const CursorPosition& position);
    bool MoveToBar(int bar, int strand, int flags);
    bool MoveToLine(int line, int flags);
    int CopyAndSeekClass(const STATE& other);
    bool MoveToCodaJump(int flags);
    bool MoveToCoda(int flags);
    CursorPosition Position() const { return CursorPosition { current_, CellIndex(), CellOffset() }; }

    // --- Alignment of the strands ------------------------------------------------------
    bool CompleteOffsets(int flags);
    bool AlignStrands();
    bool SeekAtSameTime(CellTest test);
    bool FindItemAtSameTime(ItemTest test);
    bool SkipZeroDurationCells(int rule);
    bool LeaveMultipletMarker();
    bool BackToPreviousCell(int flags);
    bool BackStrandsAheadInBar();
    // Sign of a's cell index minus b's (then offsets) in a's current strand.
    static int ComparePosition(const STATE& a, const STATE& b);
    static bool SamePosition(const STATE& a, const STATE& b) { return ComparePosition(a, b) == 0; }

    // --- Seeks and walks -----------------------------------------------------------------
    int Seek(CellTest test, int flags);
    int SeekCode(std::uint32_t code, int flags);
    int SeekClass(int flags);
    int SeekLineBreak(int flags) { return Seek(nullptr, flags | MoveStopBreakBarline); }
    int SeekGhostRest(int flags) { return Seek(CellHasGhostRest, flags); }
    int SeekNoteOrRest(int flags) { return Seek(CellHasNoteOrRest, flags); }
    int SeekTimed(int flags) { return Seek(CellHasTimedItem, flags); }
    bool SeekClef(int flags);
    int SeekEndMarker(int flags) { return SeekCode(kEndMarker, flags); }
    int SeekMusicCell(int flags) { return Seek(CellHasMusicCellItem, flags); }
    int SeekBarLevel(int flags) { return Seek(CellHasContextItem, flags); }
    bool AllStrandsToNextBarline(int flags);
    int StepToTailJoinEnd(int flags);
    int StepToTailJoinStart(int flags);
    int StepToTailRunStart(int flags);
    int StepToMultipletEnd(int flags);
    int StepToMultipletStart(int flags);
    bool NoteBeforeInBar();
    int MoveToBracketEnd(int flags);
    int MoveToBracketStart(int flags);
    bool MoveToBracketEndAhead(int flags);
    bool MoveToFirstSegno(int flags);
    int MoveToLastGraceAhead();
    int MoveToFirstGraceBehind();
    int MoveOverGhostRests(int flags);
    int MoveToWholeBar(int flags);
    int MoveToWholeBarRest(int flags);

    // --- Accessors ------------------------------------------------------------------------
    ::Score* GetScore() const { return score_; }
    ::Score* ScoreOf() const { return score_; }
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
    LNK* CurrentCellNode() const { return Cell(); }
    LNK* StrandCell(int i) const { return StrandCursor(i).Cell(); }
    LNK* StrandCurrentCell(int i) const { return StrandCell(i); }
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
    const ITM* FindCellItem(ItemTest test) const { return FindItemInCell(test); }
    const ITM* StrandFindItem(ItemTest test, int i) const { return StrandCursor(i).FindItem(test); }
    const ITM* StrandFindCellItem(ItemTest test, int i) const { return StrandFindItem(test, i); }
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
    KEY WrittenKeyFor(int direction) const { return StrandWrittenKey(direction, current_); }
    KEY StrandWrittenKey(int direction, int strand) const;
    KEY KeyWithCellChange(int direction) const;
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
    CLEF PartClef() const { return StrandPartClef(current_); }
    CLEF StrandPartClef(int strand) const;
    std::int32_t PartSecondValue() const;
    int CodaContext(CLEF* clef, KEY* key, TIMESIG* time) const;
    int CodaDisplayContext(CLEF* clef, KEY* key, TIMESIG* time) const;
    void StampClefs(int flags);
    void StampKeys();
    void StampTimeSignatures();
    int FirstFlaggedBar() const;
    bool NoPitchedNoteAhead() const;
    bool NoMainBarlineAhead(int flags) const;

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
    bool AtMainBarlineOrStart() const { return TestCell(CellHasMainBarlineOrStart); }
    bool HasBarlineClass(int classes) const;
    bool AtBarsRestMarker() const { return TestCell(CellHasBarsRestMarker); }
    bool AtBarsRestStart() const { return TestCell(CellHasBarsRestStart); }
    bool AtBarsRestEnd() const { return TestCell(CellHasBarsRestEnd); }
    bool AtBracketBarline() const { return TestCell(CellHasBracketBarline); }
    bool AtBracketStart() const { return TestCell(CellHasBracketStartBarline); }
    bool AtBracketEnd() const { return TestCell(CellHasBracketEndBarline); }
    bool HasSignatureChange() const { return TestCell(CellHasSignatureChange); }
    bool HasKeyChange() const { return TestCell(CellHasKeyChange); }
    bool HasTimeChange() const { return TestCell(CellHasTimeChange); }
    bool HasKeyOrTimeChange() const { return TestCell(CellHasKeyOrTimeChange); }
    bool HasTimeNumeratorChange() const { return TestCell(CellHasTimeNumeratorChange); }
    bool HasTimeDenominatorChange() const { return TestCell(CellHasTimeDenominatorChange); }
    bool HasChordSymbol() const { return TestCell(CellHasChordSymbol); }
    bool HasClef() const { return TestCell(CellHasClef); }
    bool AtClefChange() const { return TestCell(CellHasClefChange); }
    bool HasClefOrClefChange() const { return TestCell(CellHasClefOrClefChange); }
    bool AtCodaBarline() const { return TestCell(CellHasCodaBarline); }
    bool HasNoteWithSty1() const { return TestCell(CellHasNoteWithSty1); }
    // The end-of-part (start-of-part) item itself; the last (first) cell does not count.
    bool AtEndOfPart() const { return TestCell(CellHasEndOfPart); }
    bool AtStartOfPart() const { return TestCell(CellHasStartOfPart); }
    bool HasGhost() const { return TestCell(CellHasGhostRest); }
    bool HasGrace() const { return TestCell(CellHasGrace); }
    bool HasPlainGrace() const { return TestCell(CellHasPlainGrace); }
    bool HasGraceWithoutSty1() const { return TestCell(CellHasGraceWithoutSty1); }
    bool HasPlainGraceNoTjn() const { return TestCell(CellHasPlainGraceNoTjn); }
    bool HasHairpin() const { return TestCell(CellHasHairpin); }
    bool HasHairpinStart() const { return TestCell(CellHasHairpinStart); }
    bool HasHairpinEnd() const { return TestCell(CellHasHairpinEnd); }
    bool AtLineBreak() const { return TestCell(LNK::FindBarlineWithBreak); }
    bool AtBarlineBit5() const { return TestCell(CellHasBarlineBit5); }
    bool AtPlainLineBreak() const { return TestCell(CellHasPlainLineBreak); }
    bool HasMarkerStart() const { return TestCell(CellHasBarMarker); }
    bool HasEndMarker() const { return TestCell(CellHasEndMarker); }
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
    bool CellHasPhraseMark() const;
    bool HasMarkedBarline() const { return TestCell(CellHasMarkedBarline); }
    bool HasVisibleRest() const { return TestCell(CellHasVisibleRest); }
    bool HasRest() const { return TestCell(CellHasRest); }
    bool HasNoteOrShownRest() const { return TestCell(CellHasNoteOrShownRest); }
    bool HasVisibleTimedItem() const { return TestCell(CellHasVisibleTimedItem); }
    bool HasNoteOrRest() const { return TestCell(CellHasNoteOrRest); }
    bool HasNoteOrChordSymbol() const { return TestCell(CellHasTimedItem); }
    bool HasGraceOrTimed() const { return TestCell(CellHasGraceOrTimed); }
    bool HasRepeatBarline() const { return TestCell(CellHasRepeatBarline); }
    bool HasRepeatEndBarline() const { return TestCell(CellHasRepeatEndBarline); }
    bool HasRepeatStart() const { return TestCell(CellHasRepeatStartBarline); }
    bool HasRepeatBar() const { return TestCell(CellHasRepeatBar); }
    bool HasPlacedSymbol() const { return TestCell(CellHasPlacedSymbol); }
    bool HasAnnotation() const { return TestCell(CellHasAnnotation); }
    bool HasMusicItem() const { return TestCell(CellHasContent); }
    bool AtHeadClef() const { return CellIndex() < 3 && HasClef(); }
    bool HasStartClefOrTime() const { return TestCell(CellHasStartClefOrTime); }
    bool HasTimeSignature() const { return TestCell(CellHasTimeSignature); }
    bool HasRestartTimeSignature() const { return TestCell(CellHasRestartTimeSignature); }
    bool HasBarLevelItem() const { return TestCell(CellHasBarLevelItem); }
    bool HasClefOrBarLevel() const { return TestCell(CellHasContextItem); }
    bool HasTempoChange() const { return TestCell(CellHasTempoChange); }
    bool HasTempoMark() const { return TestCell(CellHasTempoMarking); }
    bool HasText() const { return TestCell(CellHasText); }
    bool HasMarking() const { return TestCell(CellHasMarking); }
    bool HasBeamBreakItem() const { return TestCell(CellHasBeamBreakItem); }
    bool HasNonGhostTimed() const { return TestCell(CellHasNonGhostTimed); }
    bool HasWholeBar() const { return TestCell(CellHasWholeBar); }
    bool HasWholeBarVisibleRest() const { return TestCell(CellHasWholeBarVisibleRest); }
    bool HasYpitchItem() const { return TestCell(CellHasYpitchItem); }
    // Tests of strand i's current cell.
    bool StrandHasCode(std::uint32_t code, int strand) const { return StrandCursor(strand).HasCode(code); }
    bool StrandTestCell(CellTest test, int strand) const { return StrandCursor(strand).TestCell(test) != 0; }
    bool StrandAtClefChange(int strand) const { return StrandTestCell(CellHasClefChange, strand); }
    bool StrandAtEndOfPart(int strand) const { return StrandTestCell(CellHasEndOfPart, strand); }
    bool StrandHasHairpinEnd(int strand) const { return StrandTestCell(CellHasHairpinEnd, strand); }
    bool StrandHasHairpinStart(int strand) const { return StrandTestCell(CellHasHairpinStart, strand); }
    bool StrandHasMusicItem(int strand) const { return StrandTestCell(CellHasContent, strand); }
    bool StrandHasTempoChange(int strand) const { return StrandTestCell(CellHasTempoChange, strand); }
    bool StrandHasEndOrMusicItem(int strand) const { return StrandTestCell(CellHasEndOrMusicItem, strand); }
    bool AnyStrandAtSignatureChange() const;
    bool AnyStrandHasKeyOrClefChange() const;
    // Tail-join context tests.
    bool AtTailJoinEnd() const { return TailJoinState() == 2; }
    bool AtTailJoinStart() const { return TailJoinState() == 1; }
    bool AtTailJoinEdge(bool start) const { return TailJoinState() == (start ? 1 : 2); }
    bool TailRunEnds() const;
    bool TailRunStarts() const;
    bool HairpinOpensHere() const;
    bool PhraseOpensHere() const;
    bool AtNumberedLineBreak() const;
    int CellAttribute() const;
    // The lyric item of the current cell on a lyric line, or null.
    const ITM* FindLyric(int line) const;
    bool OffEvenNoteGridBehind() const;

    // --- Lines, bar position and distances -----------------------------------------------
    int LineIndex(int direction) const;
    bool RecountLines();
    int TimeInBarFor(int direction) const;
    int NoteGridPhase(int direction) const;
    int MaxTimeInBarStrand(int flags, int* strand) const;
    int MinTimeInBarStrand(int flags, int* strand) const;
    int BarCentreOffset() const;
    bool AtBarCentre() const;
    bool MoveToBarCentre();
    int CellSpanFor(int direction, int strand) const;
    int StrandCellDuration(int strand) const { return StrandCursor(strand).CellDuration(); }
    int StrandNextCellDuration(int strand) const { return StrandCursor(strand).NextCellDuration(); }
    int StrandTimeToNext(int strand) const;
    int StrandTimeIntoCell(int strand) const;
    int TimeToBoundary(int direction, LNK** cell, int strand) const;
    int NearestBoundary(int direction, int baseDirection, LNK** cell, int strand) const;
    int DistanceToMusic(int direction, LNK** cell, int strand) const;
    int NearestMusic(int direction, int baseDirection, LNK** cell, int strand) const;
    int NearestMusicAround(int baseDirection, bool* noTimed) const;
    LNK* StrandCellAt(int strand) const { return StrandCell(strand); }
    LNK* StrandNextCell(int strand) const { return StrandCursor(strand).NextCell(); }
    LNK* StrandPrevCell(int strand) const { return StrandCursor(strand).PrevCell(); }
    LNK* CellForDirection(int direction, int baseDirection, int strand) const;
    int MainNoteStep() const;
    int HighestNoteStep() const;
    int LowestNoteStep() const;
    TextContext GetTextContext() const;
    TextContext TextContextFor(int direction) const;
    TextContext StrandTextContextFor(int direction, int strand) const;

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
