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
// seeks), cursor_cell_tests.cpp, item_cursor_context.cpp,
// item_cursor_bars.cpp, item_cursor_edits.cpp, item_cursor_multiplets.cpp,
// item_cursor_graces.cpp, item_cursor_ties.cpp, item_cursor_marks.cpp.
//
// Not thread-safe: a cursor and its strand belong to one thread at a time.
#pragma once

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/jump_marks.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/music_time.h"
#include "notation/cursor/position_kind.h"
#include "notation/cursor/text_context.h"
#include "notation/model/clef.h"
#include "notation/model/id_allocator.h"
#include "notation/model/item_info.h"
#include "notation/model/item_ref.h"
#include "notation/model/key.h"
#include "notation/model/scale_state.h"
#include "notation/model/strand.h"
#include "notation/model/timesig.h"

#include <cstdint>
#include <utility>

// The report of ItemCursor::MoveToNoteGroupStart: whether a bar line stopped
// the walk back, the steps between the group start and its pitched cell (or
// twice them at an ending bracket), the bar-line offset and the grace cells.
struct NoteGroupStart {
    int stoppedAtBarline = 0;
    int steps = 0;
    int barlineOffset = 0;
    int graces = 0;
};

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
    LNK* NextCell() const { return strand_ ? strand_->CellAtChecked(index_ + 1) : nullptr; }
    LNK* PrevCell() const { return strand_ ? strand_->CellAtChecked(index_ - 1) : nullptr; }
    // The first item of the current cell passing the test; null when none.
    ITM* FindItem(ItemTest test) const;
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
    bool SeekNoteOrRest(int flags, int* timeMoved = nullptr)
    {
        return Seek(CellHasNoteOrRest, flags, timeMoved);
    }
    bool SeekTimed(int flags, int* timeMoved = nullptr) { return Seek(CellHasTimedItem, flags, timeMoved); }
    bool SeekTimedOrGrace(int flags, int* timeMoved = nullptr)
    {
        return Seek(CellHasTimedOrGrace, flags, timeMoved);
    }
    // Seek on a copy; the cell reached (the cursor does not move).
    LNK* PeekSeek(CellTest test, int flags, int* timeMoved = nullptr) const;
    LNK* PeekNote(int flags) const { return PeekSeek(CellHasNote, flags); }
    LNK* PeekNonMarkup(int flags) const { return PeekSeek(CellHasContent, flags); }

    // --- Cell tests (the current cell; false outside) ---------------------------------
    bool HasCode(std::uint32_t code) const;
    bool NextHasCode(std::uint32_t code) const;
    bool NextTestCell(CellTest test) const;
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
    bool HasBracketBarline() const { return TestCell(CellHasBracketBarline); }
    bool HasBracketStartBarline() const { return TestCell(CellHasBracketStartBarline); }
    bool HasBracketEndBarline() const { return TestCell(CellHasBracketEndBarline); }
    bool HasClef() const { return TestCell(CellHasClef); }
    bool HasOpeningClef() const { return index_ < 3 && HasClef(); }
    bool HasClefOrClefChange() const { return TestCell(CellHasClefOrClefChange); }
    bool HasKeyOrClefChange() const { return TestCell(CellHasKeyOrClefChange); }
    bool AtKeyOrTimeChange() const { return TestCell(CellHasKeyOrTimeChange); }
    bool HasTimeChange() const { return TestCell(CellHasTimeChange); }
    bool HasTimeSignature() const { return TestCell(CellHasTimeSignature); }
    bool HasTempoMarking() const { return TestCell(CellHasTempoMarking); }
    bool HasTempoChange() const { return TestCell(CellHasTempoChange); }
    bool HasContextItem() const { return TestCell(CellHasContextItem); }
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
    bool HasAcciaccatura() const { return TestCell(CellHasAcciaccatura); }
    bool HasGraceWithSty1() const { return TestCell(CellHasGraceWithSty1); }
    // A note or rest, or a grace note (the score cursor's test of this name
    // leaves rests out).
    bool HasNoteOrGrace() const { return TestCell(CellHasNoteRestOrGrace); }
    bool HasNoteRestOrGrace() const { return TestCell(CellHasNoteRestOrGrace); }
    bool HasTimedOrGrace() const { return TestCell(CellHasTimedOrGrace); }
    bool HasPitchedItem() const { return TestCell(CellHasPitchedItem); }
    bool HasContent() const { return TestCell(CellHasContent); }
    bool HasEvent() const { return TestCell(CellHasEvent); }
    bool AtMultipletStart() const { return TestCell(CellHasMultipletStart); }
    bool AtMultipletEnd() const { return TestCell(CellHasMultipletEnd); }
    bool HasBarsRestStart() const { return TestCell(CellHasBarsRestStart); }
    bool HasBarsRestEnd() const { return TestCell(CellHasBarsRestEnd); }
    bool HasBarsRestMarker() const { return TestCell(CellHasBarsRestMarker); }
    bool HasWholeBarRest() const { return TestCell(CellHasWholeBarRest); }
    bool HasRepeatBar() const { return TestCell(CellHasRepeatBar); }
    bool HasDeletedItem() const { return TestCell(CellHasDeletedItem); }
    bool HoldsOnlyDeletedItems() const { return TestCell(CellHoldsOnlyDeletedItems); }
    bool IsPhraseFirst() const;
    bool IsPhraseLast() const;

    // --- Context: clef, key, time signature -------------------------------------------
    // The clef, key and time in force at the cell (before its own changes),
    // read from the nearest bar line's stored context and the changes after
    // it; outputs may be null. False, outputs untouched, when no bar line,
    // start or end was reached.
    bool ContextAt(CLEF* clef, KEY* key, TIMESIG* time) const;
    // The time signature of ContextAt, plus the current cell's own time
    // change looking forward (512).
    bool ContextInDirection(int direction, TIMESIG* time) const;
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
    bool SkipPartHeader();
    int FirstMusicIndex() const;
    int FirstTimeSignatureIndex() const;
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
    // Removes the current cell (never the first), stepping back onto the
    // previous one; with addToNext the following cell takes its step.
    bool RemoveCell(bool addToNext, int* removedStep = nullptr);
    bool RemoveDeletedCell(bool addToNext, int* removedStep = nullptr);
    bool RemoveDeletedCellAddingStep(int* removedStep = nullptr)
    {
        return RemoveDeletedCell(true, removedStep);
    }
    int AddToStoredStep(int delta);
    void ShiftNextBoundary(int t);
    bool SetCellMark(int role);
    bool SetPhraseRoleAndDirection(int role, int direction);
    bool SetPhraseDirection(int direction);
    bool SetCellItem(bool add, std::uint32_t code);
    bool SetTimeChange(const TIMESIG& before, const TIMESIG& after, bool force);
    bool RemoveBracket();
    bool FillBarWithWholeBarRest(int value, bool hide, bool replace);
    // Deletes (turns into zombies) the current cell's items that pass the
    // test, or every item when none is given (DeleteMatchingItems with the
    // deletion flags); a bar line's bracket marks are cleared first when bar
    // lines are concerned. Deleted lyrics keep their text objects (the cursor
    // has no object store). True when something was deleted.
    bool DeleteItems(ItemTest test, int flags);
    // The current cell's accents (CellSetAccents); nothing without a cell.
    void SetAccents(int value);
    // The current cell's lyric on a line (CellSetLyric, the texts in the
    // score's object store); false without a cell or when it carries no lyric.
    bool SetLyric(
        int line, const char* text, int length, int offset, bool bold, bool italic, IdAllocator* objects);
    // Applies a tie code to the current cell's notes (CellApplyTieCode).
    bool SetTieCode(int code);
    // An item reference to the current cell's head (null outside).
    ItemRef HeadRef() const;
    ItemRef CellRef() const { return HeadRef(); }
    // ItemRef::TiePattern of that reference (0 outside).
    int CellRefLookup() const;
    // ItemRef::SetStemDirection on that reference.
    bool SetStemDirection(int value);

    // --- Grace notes (item_cursor_graces.cpp) ------------------------------------------
    // Starting with the own cell, each cell holding a grace note (the on-beat
    // form: with `sty3` clear) counts and becomes the position; the walk stops
    // after a step onto the last (first) cell, a note or rest, or a bar line
    // (the on-beat form also onto a grace played before the beat). 0 on the
    // last (first) cell.
    int CountGracesAfter();
    int CountGracesBefore();
    int CountOnBeatGracesBefore();
    // From the next cell to a timed item, an on-beat grace or the end: the
    // cells holding a grace played before the beat, and the playing duration
    // of the first of them (0 when none).
    int CountFollowingGraces() const;
    int FirstFollowingGraceDuration() const;
    // From the previous cell back to a timed item, a grace played before the
    // beat or the start: the cells holding an on-beat grace, and the playing
    // duration of the first met (0 when none).
    int CountPrecedingGraces() const;
    int LastPrecedingGraceDuration() const;
    // The grace notes before the current note get max(5, v + 1), at most 7,
    // where v is the note's value (SetPrecedingGraceValues with style 1); 0
    // without a note.
    int FormatGraceNotes();
    // Gives the grace cells before the current note the value (an
    // appoggiatura takes the note's value plus one and ends the walk; an
    // acciaccatura keeps its own) and the style as playing duration. Whether
    // a value was set.
    bool SetPrecedingGraceValues(int value, int style);
    // Moves to the grace notes before the next note or to that note; false,
    // unmoved, when neither comes.
    bool SnapToNote();
    // Moves to the far end of the ghost rests next to the position (looking
    // back first, then forward, over annotations); whether it moved.
    bool MoveOverGhostRests();

    // --- Tail joins (item_cursor_tail_join.cpp) ------------------------------------------
    // The tail-join (beaming) state 0-3 of the cell: bit 0 its tail joins
    // the next one, bit 1 a joined tail arrives from the previous cell that
    // holds a group member (a note, a rest that is not a ghost rest, or a
    // shown chord symbol; found by a seek back, stepping first). A cell
    // without a member passes the joined tail on: 3 when one arrives, else
    // 0. This is the one rule: the time cursor carries the same state from
    // cell to cell with TailJoinStateOnCell (a TimeCursor's TailJoinState is
    // that carried value; both always agree).
    int TailJoinState() const;
    // Whether no note or chord symbol follows (precedes) the cell on its line:
    // the next (previous) one lies beyond a bar line with a line or page
    // break, or there is none.
    bool IsLastNoteBeforeBreak() const;
    bool IsFirstNoteAfterBreak() const;
    // Whether the cell is the last (first) of its beam group on its line,
    // from a tail-join state.
    bool EndsGroupOnLine(int state) const;
    bool StartsGroupOnLine(int state) const;
    bool EndsGroupHere() const { return EndsGroupOnLine(ItemCursor::TailJoinState()); }
    // Only at a cell holding an item with a duration: the previous cell with
    // a pitched note or chord symbol takes the join flag on its grace and
    // timed items when it holds a visible timed item, and so do the shown
    // rests from it up to this cell. Whether a previous note was marked.
    bool MarkTailJoin(int flag);

    // --- Ties, accidentals and beaming (item_cursor_ties.cpp) --------------------------
    // Whether the cell (backward: the current one; forward: the next cell
    // holding a grace or timed item) holds a tied note or chord symbol; false
    // at the end.
    bool TieAt(int direction, bool skipToTimed) const;
    bool HasSameNote(const NOTE* note, bool withOctave) const;
    bool HasSameNoteWithAccidental(const NOTE* note, bool withOctave) const;
    // Back to the previous main bar line or the start: bit 0 a note of the
    // same step and accidental in the same octave, bit 1 in another octave.
    int AccidentalStateBefore(const NOTE* note, int flags) const;
    // Whether the note of the current cell needs an accidental against the
    // bar's scale state, its own chord and the notes tied into it.
    bool NeedsAccidental(const ItemRef& note, const ScaleState& state, bool checkOtherOctaves) const;
    int PitchedCount() const;
    // The start of the note group at or after the position: the first cell
    // holding a pitched item, or the first of the grace notes before it, or
    // (with an ending bracket bar line before it) the note before the
    // bracket. Moves there; false, unmoved, when there is none.
    bool MoveToNoteGroupStart(NoteGroupStart* out);
    // 1 for a chord symbol; else 3 with 0xF4 when the group start has as many
    // pitched items (more than one) and 4 when both have more than one; 0
    // without pitched items or group start.
    int ChordTieShape() const;
    // CellTieCode of the current cell against its group start; 0 without one.
    int TieShapeBetween() const;
    // Sets the ties of the current cell from its shape against its group
    // start; false when the group starts on an acciaccatura (unless kept).
    bool SetTieDirections(bool keepAcciaccaturas);
    // Back along the notes tied into the cursor's note: the first cell whose
    // note (same top pitch, tied) carries a trill; false when the chain ends.
    bool TrillOverTie(LNK** cell) const;
    // Whether the nearest cell in the direction that is not made only of the
    // allowed classes (CellAllItemsAllowed) holds a timed note with tails.
    bool NeighbourHasTails(int direction, int allowedClasses) const;
    // Moves to the next cell holding a note or chord symbol over markup and
    // grace cells and bar lines (into the bracket-th ending when above 0);
    // false, unmoved, otherwise.
    bool MoveToNextNote(int bracket);

    // --- Spacing (item_cursor_marks.cpp) ----------------------------------------------------
    // The minimum gap between the cells of two cursors (CellGap).
    static int CellsSpacingNeed(const ItemCursor& a, const ItemCursor& b, const TextContext& context);
    // The room the neighbouring cells need in the direction (0x100 the
    // previous and current cell, 0x200 the current and next), also across
    // annotation-only cells; 0 when below 1, at the start backward and at
    // the end forward.
    int RoomNeeded(int direction, const TextContext& context) const;

    // --- Hairpins, phrase marks, bars and lyrics (item_cursor_marks.cpp) ----------------
    // Moves from a hairpin start to its end or back; whether found.
    bool MoveToHairpinPartner();
    // 1 at a hairpin start, 2 at an end, 4 inside one, else 0.
    int HairpinRole() const;
    // 1 first cell of a phrase mark, 2 last, 4 inside, else 0.
    int PhraseStateAt() const;
    bool BarHasNoNote() const;
    bool InRepeatBarBar() const;
    bool InWholeBarRestBar(int* ghost) const;
    // Whether the cursor stands in a bars rest; extent receives the indices of
    // its start and end markers (-1 when not found).
    bool BarsRestExtent(std::pair<int, int>* extent) const;
    // The lyric item of the current cell on a line, or null.
    ITM* FindLyric(int line) const;
    // From the cursor (the next cell when this one holds a hairpin start)
    // forward to a cell holding a hairpin item: true when it holds a hairpin
    // end, whose item, placed info and the time stepped are written to the
    // outputs that are given.
    bool FindHairpinEndAhead(ITM* item, ItemInfo* info, int* time) const;
    // The cell's position kind; at an extra bar line the count of bar-line
    // cells met stepping back to a timed cell, a main bar line or the start.
    ::PositionKind PositionKind() const;
    // Walk forward to the next lyric of the line that has text (true); empty
    // lyrics on tied notes are passed, on bar lines deleted; false at a note
    // without one, another empty lyric or the last cell.
    bool NextLyricOnLine(int line);
    // The same walk, ending with true at a note without a lyric on the line;
    // empty lyrics on tied notes are deleted when asked, elsewhere end it.
    bool NextLyricOnLineOrNote(int line, bool deleteEmpty);
    // Walking back from the own cell, the first chord word (the null item
    // when none); barPassed tells whether a main bar line came first.
    ITM PreviousChordWord(bool* barPassed) const;
    // Whether a new bar started since the previous chord word (always at the
    // start of the part) and whether it names the same chord. True.
    bool ChordRelation(const NOTE* chord, int* newBar, int* equal) const;

    // --- Multiplets -------------------------------------------------------------------
    int MultipletStartCell() const;
    int MultipletRealSpan(int which) const;
    int MultipletTimeSoFar() const;
    bool MoveToMultipletStart();
    bool MoveToMultipletEnd();
    bool MultipletIsEmpty() const;
    int MultipletTimedCount() const;

protected:
    Strand* strand_ = nullptr;
    int index_ = -1;
    TextStore* textStore_ = nullptr;
};

// LNK step helper: adds delta within the 16-bit step and returns the new
// signed value.
int CellAddToStoredStep(LNK* cell, int delta);

// The tail-join state of a cell when a joined tail does (joinArrives) or
// does not arrive from the group member before it: the one rule behind
// ItemCursor::TailJoinState and the time cursor's carried state.
int TailJoinStateOnCell(const LNK* cell, bool joinArrives);
// A cell's beam-group member: its first note, rest other than a ghost rest
// or shown chord symbol, else its grace note (a run of grace notes is
// beamed by their own joins); null without one.
const ITM* CellTailJoinMember(const LNK* cell);
int CellHasTailJoinMember(const LNK* cell);
// Whether a cell's group member has its tail-join flag set; false without one.
bool CellMemberJoinsOn(const LNK* cell);
