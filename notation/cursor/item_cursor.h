// ItemCursor: a position in one strand: the strand, a signed cell index (-1
// for no cell) and the strand's text-store link.
//
// A small value type that every walk over the music uses: operations copy it,
// move the copy and assign it back only when the walk succeeds. It owns
// nothing and stays meaningful while nobody else inserts or removes cells of
// its strand; the edits made through the cursor keep its own index on the
// cell it designated. Moves return whether they moved; seeks return the
// distance moved in stored steps through an output. Tests, queries and
// edits need a valid cursor (strand present, 0 <= index < count); on an
// invalid one they answer false, 0 or null and change nothing.
//
// The implementation is split by topic: item_cursor.cpp (construction, steps,
// seeks), item_cursor_cell_tests.cpp, item_cursor_context.cpp,
// item_cursor_bars.cpp, item_cursor_edits.cpp, item_cursor_multiplets.cpp.
//
// Not thread-safe: a cursor and its strand belong to one thread at a time.
#pragma once

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/jump_marks.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/music_time.h"
#include "notation/model/clef.h"
#include "notation/model/item_info.h"
#include "notation/model/key.h"
#include "notation/model/strand.h"
#include "notation/model/timesig.h"

#include <cstdint>

struct ItemContext {
    CLEF clef;
    KEY key = 0;
    TIMESIG time;
};

class ItemCursor {
public:
    // No strand, index -1.
    ItemCursor() = default;
    // Stores the strand and index, then corrects the index: no strand or an
    // empty strand gives -1, a negative index 0, an index of count or more
    // count - 1. The text-store link is copied from the strand.
    ItemCursor(Strand* strand, int index);

    bool operator==(const ItemCursor& other) const
    {
        return textStore_ == other.textStore_ && strand_ == other.strand_ && index_ == other.index_;
    }
    bool operator!=(const ItemCursor& other) const { return !(*this == other); }

    Strand* GetStrand() const { return strand_; }
    TextStore* GetTextStore() const { return textStore_; }
    int Index() const { return index_; }
    int StrandCellCount() const { return strand_ ? strand_->Count() : 0; }
    int LastIndex() const { return StrandCellCount() - 1; }

    // --- Position tests ----------------------------------------------------------------
    // No strand, or the index outside 0..count-1.
    bool IsOutside() const { return strand_ == nullptr || strand_->IsIndexOutside(index_); }
    bool IsValid() const { return !IsOutside(); }
    bool AtFirstCell() const { return StrandCellCount() > 0 && index_ == 0; }
    bool IsOnLastCell() const { return StrandCellCount() > 0 && index_ == StrandCellCount() - 1; }
    // The start-of-part item, or the first cell.
    bool AtStart() const;
    // The end-of-part item, or the last cell.
    bool AtEnd() const;

    // --- Single moves -----------------------------------------------------------------
    // index + 1 (may reach count); false when outside.
    bool Next();
    // index - 1 when 0 < index < count; else false.
    bool Prev();
    void Reset() { index_ = 0; }
    int SetToLast();
    bool MoveToLast();
    void SetIndexClamped(int i);
    // Sets the index unchecked (callers keep it inside the strand).
    void SetIndex(int i) { index_ = i; }

    // --- Cell access ---------------------------------------------------------------------
    // The cell at the index; null outside the strand.
    LNK* Cell() const { return strand_ ? strand_->CellAtChecked(index_) : nullptr; }
    LNK* CurrentCell() const { return Cell(); }
    LNK* GetCell() const { return Cell(); }
    LNK* NextCell() const { return strand_ ? strand_->CellAtChecked(index_ + 1) : nullptr; }
    LNK* PrevCell() const { return strand_ ? strand_->CellAtChecked(index_ - 1) : nullptr; }
    // A copy of the head item's info (the default record when outside).
    ItemInfo HeadItemInfo() const;
    // The first item of the current cell passing the test; null when none.
    ITM* FindItem(ItemTest test) const;
    ITM* FindCellItem(ItemTest test) const { return FindItem(test); }
    // A cell test on the current cell; 0 when outside.
    int TestCell(CellTest test) const;
    // The stored step of the current cell (0 at the start of the part) and
    // of the next cell (0 when none).
    int CellDuration() const;
    int NextCellDuration() const;

    // --- Seeks (Part of every walk) -----------------------------------------------------
    // Moves to the nearest cell in the flags' direction that passes the test
    // (null: none), holds a bar line of the flags' classes, or (0x800) where
    // the position would advance. The bounding cell (start backward, end
    // forward) is never tested. timeMoved, when given, receives the distance.
    // Returns true.
    bool Seek(CellTest test, int flags, int* timeMoved = nullptr);
    // The same with "the cell holds an item with this code" (0: no test).
    bool SeekCode(std::uint32_t code, int flags, int* timeMoved = nullptr);
    // SeekCode with no code; all three bar-line classes when none are given.
    bool SeekClass(int flags);
    // Seek to a cell holding an item that is not an annotation.
    bool SeekNonMarkup(int flags) { return Seek(CellHasContent, flags); }
    // The sum of the steps from `from` to `to`; -1 when `to` lies before
    // `from` or cannot be reached.
    static int TimeBetween(const ItemCursor& from, const ItemCursor& to);

    bool SeekNote(int flags, int* timeMoved = nullptr) { return Seek(CellHasNote, flags, timeMoved); }
    bool SeekNoteOrShownRest(int flags, int* timeMoved = nullptr)
    {
        return Seek(CellHasNoteOrShownRest, flags, timeMoved);
    }
    bool SeekNoteOrRest(int flags, int* timeMoved = nullptr)
    {
        return Seek(CellHasNoteOrRest, flags, timeMoved);
    }
    bool SeekTimed(int flags, int* timeMoved = nullptr) { return Seek(CellHasTimedItem, flags, timeMoved); }
    bool SeekTimedOrGrace(int flags, int* timeMoved = nullptr)
    {
        return Seek(CellHasTimedOrGrace, flags, timeMoved);
    }
    // Whether the cell reached holds the marker.
    bool SeekBarsRestEnd(int flags);
    bool SeekBarsRestStart(int flags);
    // Seek on a copy; the cell reached (the cursor does not move).
    LNK* PeekSeek(CellTest test, int flags, int* timeMoved = nullptr) const;
    LNK* PeekNote(int flags) const { return PeekSeek(CellHasNote, flags); }
    LNK* PeekNoteOrChordSymbol(int flags) const { return PeekSeek(CellHasTimedItem, flags); }
    LNK* PeekNonMarkup(int flags) const { return PeekSeek(CellHasContent, flags); }

    // --- Cell tests (the current cell; false outside) ---------------------------------
    bool HasCode(std::uint32_t code) const;
    bool NextHasCode(std::uint32_t code) const;
    bool NextTestCell(CellTest test) const;
    bool TestCellOrAtEnd(CellTest test) const { return TestCell(test) || AtEnd(); }
    bool AtBarlineOrEnd() const { return AtBarline() || AtEnd(); }
    bool HasEventOrAtEnd() const { return HasEvent() || AtEnd(); }
    // The current cell's step, also at the start of the part.
    int StoredStep() const;
    // The duration of the cell's first timed item.
    int CellItemDuration() const;
    int CellPlayingDuration() const;

    bool AtBarline() const { return TestCell(CellHasBarline); }
    bool AtMainBarline() const { return TestCell(CellHasMainBarline); }
    bool HasExtraBarline() const { return TestCell(LNK::FindExtraBarline); }
    bool AtLineBreak() const { return TestCell(LNK::FindBarlineWithBreak); }
    bool HasBarlineOfClass(int flags) const;
    bool HasRepeatStartBarline() const { return TestCell(CellHasRepeatStartBarline); }
    bool HasRepeatEndBarline() const { return TestCell(CellHasRepeatEndBarline); }
    bool HasToCodaBarline() const { return TestCell(CellHasToCodaBarline); }
    bool HasCodaBarline() const { return TestCell(CellHasCodaBarline); }
    bool HasSegnoBarline() const { return TestCell(CellHasSegnoBarline); }
    bool HasBracketBarline() const { return TestCell(CellHasBracketBarline); }
    bool HasBracketStartBarline() const { return TestCell(CellHasBracketStartBarline); }
    bool HasBracketEndBarline() const { return TestCell(CellHasBracketEndBarline); }
    bool HasClef() const { return TestCell(CellHasClef); }
    bool HasOpeningClef() const { return index_ < 3 && HasClef(); }
    bool HasClefOrClefChange() const { return TestCell(CellHasClefOrClefChange); }
    bool HasKeyOrClefChange() const { return TestCell(CellHasKeyOrClefChange); }
    bool AtKeyOrTimeChange() const { return TestCell(CellHasKeyOrTimeChange); }
    bool HasSignatureOrTempoChange() const { return TestCell(CellHasSignatureOrTempoChange); }
    bool HasTimeChange() const { return TestCell(CellHasTimeChange); }
    bool HasTimeSignature() const { return TestCell(CellHasTimeSignature); }
    bool HasTempoMarking() const { return TestCell(CellHasTempoMarking); }
    bool HasTempoChange() const { return TestCell(CellHasTempoChange); }
    bool HasTempo() const { return TestCell(CellHasTempo); }
    bool HasContextItem() const { return TestCell(CellHasContextItem); }
    bool HasDynamic() const { return TestCell(CellHasDynamicNotFz); }
    bool HasDynamicOrHairpin() const { return TestCell(CellHasDynamicOrHairpin); }
    bool HasHairpin() const { return TestCell(CellHasHairpin); }
    bool HasHairpinStart() const { return TestCell(CellHasHairpinStart); }
    bool HasHairpinEnd() const { return TestCell(CellHasHairpinEnd); }
    bool HasNoteOrRest() const { return TestCell(CellHasNoteOrRest); }
    bool HasPitchedNote() const { return TestCell(CellHasNote); }
    bool HasRest() const { return TestCell(CellHasRest); }
    bool HasGhostRest() const { return TestCell(CellHasGhostRest); }
    bool HoldsOnlyGhostRests() const { return TestCell(CellHoldsOnlyGhostRests); }
    bool HasNoteOrShownRest() const { return TestCell(CellHasNoteOrShownRest); }
    bool HasVisibleRest() const { return TestCell(CellHasVisibleRest); }
    // A note or rest, or a chord symbol that is not a chord name.
    bool HasNoteOrChordSymbol() const { return TestCell(CellHasTimedItem); }
    // A note (not a rest) or a chord symbol.
    bool HasPitchedNoteOrChord() const { return TestCell(CellHasNoteOrChordSymbol); }
    bool HoldsOnlyMarkup() const { return TestCell(CellHoldsOnlyMarkup); }
    bool HasTimedItem() const { return TestCell(CellHasTimedItem); }
    bool HasGrace() const { return TestCell(CellHasGrace); }
    // A note, and the nearest earlier cell holding anything but annotations
    // holds a grace note.
    bool HasGracesBefore() const;
    bool HasAcciaccatura() const { return TestCell(CellHasAcciaccatura); }
    bool HasGraceWithSty1() const { return TestCell(CellHasGraceWithSty1); }
    bool HasGraceWithSty3() const { return TestCell(CellHasGraceWithSty3); }
    bool HasGraceWithoutSty3() const { return TestCell(CellHasGraceWithoutSty3); }
    // A note or rest, or a grace note (the score cursor's test of this name
    // leaves rests out).
    bool HasNoteOrGrace() const { return TestCell(CellHasNoteRestOrGrace); }
    bool HasNoteRestOrGrace() const { return TestCell(CellHasNoteRestOrGrace); }
    bool HasTimedOrGrace() const { return TestCell(CellHasTimedOrGrace); }
    bool HasNoteRestGraceOrBarline() const { return TestCell(CellHasStepItem); }
    bool HasPitchedItem() const { return TestCell(CellHasPitchedItem); }
    bool HasLyric() const { return TestCell(CellHasLyric); }
    bool HasLyricOnLine(int line) const;
    bool HasContent() const { return TestCell(CellHasContent); }
    bool HasEvent() const { return TestCell(CellHasEvent); }
    bool AtMultipletStart() const { return TestCell(CellHasMultipletStart); }
    bool AtMultipletEnd() const { return TestCell(CellHasMultipletEnd); }
    bool HasMultipletBoundary() const { return TestCell(CellHasMultipletBoundary); }
    bool HasBarsRestStart() const { return TestCell(CellHasBarsRestStart); }
    bool HasBarsRestEnd() const { return TestCell(CellHasBarsRestEnd); }
    bool HasBarsRestMarker() const { return TestCell(CellHasBarsRestMarker); }
    bool HasWholeBarRest() const { return TestCell(CellHasWholeBarRest); }
    bool HasRepeatBar() const { return TestCell(CellHasRepeatBar); }
    bool HasDeletedItem() const { return TestCell(CellHasDeletedItem); }
    bool HoldsOnlyDeletedItems() const { return TestCell(CellHoldsOnlyDeletedItems); }
    bool HasDeletedItem6() const { return TestCell(CellHasDeletedItem6); }
    bool HasDeletedItem7() const { return TestCell(CellHasDeletedItem7); }
    bool HasDeletedItem8() const { return TestCell(CellHasDeletedItem8); }
    bool HasDeletedHairpinItem() const { return TestCell(CellHasDeletedHairpinItem); }
    bool HasBarMarker() const { return TestCell(CellHasBarMarker); }
    bool HasMiscMarker() const { return TestCell(CellHasMiscMarker); }
    bool HasEndMarker() const { return TestCell(CellHasEndMarker); }
    bool HasCellMark() const { return TestCell(CellHasCellMark); }
    bool IsPhraseFirst() const;
    bool IsPhraseLast() const;
    // AtEnd and the current cell's stored step is 0.
    bool AtTimelessEnd() const;
    // Every cell after the cursor up to the end has a stored step of 0.
    bool NoTimeFollows() const;
    // The tail-join (beaming) code 0-3 of the current cell from the tail-join
    // flags of its first timed item and of the previous cell holding a note,
    // rest or chord symbol: bit 0 joins forward, bit 1 a joined tail arrives.
    int TieJoinState() const;

    // --- Context: clef, key, time signature -------------------------------------------
    // The clef, key and time in force at the cell (before its own changes),
    // read from the nearest bar line's stored context and the changes after
    // it; outputs may be null. False, outputs untouched, when no bar line,
    // start or end was reached.
    bool ContextAt(CLEF* clef, KEY* key, TIMESIG* time) const;
    // ContextAt, plus the current cell's own changes looking forward (512).
    bool ContextInDirection(int direction, CLEF* clef, KEY* key, TIMESIG* time) const;
    // ContextAt at the first To Coda or coda mark of the strand.
    bool ContextAtCodaJump(CLEF* clef, KEY* key, TIMESIG* time) const;
    // Stores the running context into every bar line (and start and end
    // item) from the cursor to the end; the bar number of the first cell
    // where a stored value changed, or -1.
    int StoreContextInBars(ItemContext& context) const;
    // t with the current cell's time change applied.
    TIMESIG ApplyTimeChange(const TIMESIG& t) const;
    // The clef of the first clef item before the first bar line; no clef
    // when none.
    CLEF StartClef() const;
    bool MoveToStartClef();
    // The clef in force before the cursor's cell (see the context rules).
    CLEF ClefBefore(bool skipNone) const;
    // The value (-3..+3) of the nearest earlier shift item; 0 at the start.
    int ShiftValueBefore() const;

    // --- Bars, lines and time within the bar ------------------------------------------
    int BarIndex(int direction) const;
    int TimeSinceBarline(int direction) const;
    int BarLength(int direction) const;
    MusicTime TimePointFrom(const ItemCursor& start, MusicTime t) const;
    int LineBreaksAhead() const;
    bool LineBreakBefore() const;
    bool IsFirstOnLine() const;
    bool IsLastOnLine() const;
    int PhraseDirectionAhead() const;
    int LineGap() const;
    bool MoveToAdjacentBarline(int stepFirst, short* direction);
    bool SkipPartHeader();
    int FirstMusicIndex() const;
    int FirstTimeSignatureIndex() const;
    bool MatchesRhythm(const ItemCursor& other, int n) const;
    bool DynamicLevelUpTo(int* level, int index) const;
    int DynamicLevelBefore() const;

    // --- Jump marks and ending brackets ------------------------------------------------
    bool MoveToFirstCodaMark();
    bool MoveToFirstCoda();
    bool MoveToFirstSegno();
    void ScanJumpMarks(JumpMarks& marks, int strand) const;
    bool SeekBracketEndBarline(int flags);
    bool SeekBracketStartBarline(int flags);
    bool SeekNthBracket(int flags, int n);
    int BracketEndIndex() const;
    int BracketContext(int direction) const;
    // The BARINFO of the first bar line of the current cell, or null.
    BARINFO* BarInfo() const;

    // --- Edits through the cursor ------------------------------------------------------
    // Inserts copies of source cells first..first+count-1 (negative first: 0;
    // negative or too large count: to the end) before the current cell; the
    // cursor stays on its cell. Returns the number inserted (0 outside).
    int InsertCellsFrom(const Strand& source, int first, int count);
    int InsertCell(const LNK& cell);
    // Removes the current cell (never the first), stepping back onto the
    // previous one; with addToNext the following cell takes its step.
    bool RemoveCell(bool addToNext, int* removedStep = nullptr);
    void RemoveCellsAfter(int n);
    bool RemoveDeletedCell(bool addToNext, int* removedStep = nullptr);
    bool RemoveDeletedCellAddingStep(int* removedStep = nullptr)
    {
        return RemoveDeletedCell(true, removedStep);
    }
    bool RemoveDeletedHairpinPair(int* index, int* removedStep);
    int SetStoredStep(int step);
    int AddToStoredStep(int delta);
    void ShiftNextBoundary(int t);
    bool SetCellMark(int role);
    bool SetPhraseRoleAndDirection(int role, int direction);
    bool SetPhraseDirection(int direction);
    void SetDrAc(int value);
    bool SetTieLength(int n);
    void SetHeadTextInfo(std::uint32_t textObject);
    bool SetCellItem(bool add, std::uint32_t code);
    bool SetTimeChange(const TIMESIG& before, const TIMESIG& after, bool force);
    bool RemoveBracket();
    int ClearNextNoteTies();
    bool FillBarWithWholeBarRest(int value, bool hide, bool replace);
    // Deletes (turns into zombies) the current cell's items that pass the
    // test, or every item when none is given; a bar line's bracket marks are
    // cleared first when bar lines are concerned. True when something was
    // deleted.
    bool DeleteItems(ItemTest test, int flags);

    // --- Multiplets -------------------------------------------------------------------
    int MultipletStartCell() const;
    int MultipletRealSpan(int which) const;
    int MultipletTimeSoFar() const;
    bool MoveToMultipletStart();
    bool MoveToMultipletEnd();
    bool MultipletIsEmpty() const;
    int MultipletTimedCount() const;
    int PullMultipletEndBack();

protected:
    Strand* strand_ = nullptr;
    int index_ = -1;
    TextStore* textStore_ = nullptr;
};

// LNK step helper: adds delta within the 16-bit step and returns the new
// signed value.
int CellAddToStoredStep(LNK* cell, int delta);
