// BLOC: the range context: a stretch of the score between a start and an
// end score cursor, a working cursor that walks it, and a flag word that
// says which strands the range concerns, whether it is a block selection,
// which portion changed, whether its highlight is shown and whether an
// operation on it was aborted.
//
// Walks over a range visit, for every strand of the range's scope, the cells
// from the start cursor to the end cursor's cell of that strand (the end of
// the part ending early), with the working cursor; the strand that was
// current is selected again afterwards. The scope bits (0x2000, 0x4000) also
// act as move flags for the range's cursors.
//
// Implementation: bloc.cpp (data, flags, scopes, snapshots), bloc_walks.cpp
// (walks, queries and the moves of the range's ends), bloc_edits.cpp (edits
// over the range's cells), bloc_hairpins.cpp, state_spans.cpp (time spans).
// Not thread-safe: a range is used by the thread that owns its score.
#pragma once

#include "notation/score/chord_object_index.h"
#include "notation/cursor/state.h"
#include "notation/model/edit_result.h"

#include <cstdint>
#include <utility>

class RangeSnapshot;

class BLOC {
public:
    // Flag word bits.
    static constexpr std::uint32_t kChangedToWorking = 0x10;
    static constexpr std::uint32_t kChangedFromWorking = 0x20;
    static constexpr std::uint32_t kChangedAll = 0x30;
    static constexpr std::uint32_t kHighlightWanted = 0x40;
    static constexpr std::uint32_t kHighlightDrawn = 0x80;
    static constexpr std::uint32_t kNoLineDrawing = 0x100;
    static constexpr std::uint32_t kBlockSelected = 0x200;
    static constexpr std::uint32_t kMovesEnd = 0x400;
    static constexpr std::uint32_t kMovesStart = 0x800;
    static constexpr std::uint32_t kScopeStrand = 0x2000;
    static constexpr std::uint32_t kScopeStave = 0x4000;
    static constexpr std::uint32_t kAborted = 0x80000000u;

    // All three cursors copies of the cursor; redraw options -1, -1; flags
    // and progress lines 0.
    explicit BLOC(const STATE& cursor);
    // A copy: cursors, redraw options and flags; progress lines 0; without
    // keepSelection the copy's block-selection bit 0x200 is cleared.
    BLOC(const BLOC& other, bool keepSelection = true);
    BLOC& operator=(const BLOC& other) = default;
    ~BLOC() = default;

    STATE& Start() { return start_; }
    STATE& Working() { return working_; }
    STATE& End() { return end_; }
    const STATE& Start() const { return start_; }
    const STATE& Working() const { return working_; }
    const STATE& End() const { return end_; }

    void SetAllCursors(const STATE& cursor);
    void RewindWorking() { working_ = start_; }
    STATE& WorkingToEnd()
    {
        working_ = end_;
        return working_;
    }
    // The whole part of a strand: start at its start, end at its end.
    void SpanWholePart(int strand);

    std::pair<int, int> RedrawOptions() const { return redraw_; }
    std::pair<int, int> SetRedrawOptions(std::pair<int, int> options)
    {
        return std::exchange(redraw_, options);
    }
    int ProgressLine(int i) const { return i == 0 ? progress_.first : progress_.second; }
    void SetProgressLines(int first, int second) { progress_ = { first, second }; }
    bool ShowsProgress() const { return progress_.first > 0 || progress_.second > 0; }

    // --- Flag word ---------------------------------------------------------------------
    std::uint32_t Flags() const { return flags_; }
    bool TestFlags(std::uint32_t mask) const { return (flags_ & mask) != 0; }
    std::uint32_t SetFlags(std::uint32_t mask) { return std::exchange(flags_, flags_ | mask); }
    std::uint32_t ClearFlags(std::uint32_t mask) { return std::exchange(flags_, flags_ & ~mask); }
    std::uint32_t SetFlagWord(std::uint32_t word) { return std::exchange(flags_, word); }
    bool IsBlockSelected() const { return TestFlags(kBlockSelected); }
    bool IsHighlightDrawn() const { return TestFlags(kHighlightDrawn); }
    bool IsAborted() const { return TestFlags(kAborted); }
    bool IsOneStrandMove() const { return TestFlags(kScopeStrand); }
    bool MovesOneStrand() const { return TestFlags(kScopeStrand | kScopeStave); }
    bool MovesAllStrands() const { return !MovesOneStrand(); }
    // 0x30 without a block selection; else the bits 0x30, or 0x30 when both are clear.
    std::uint32_t ChangedPortion() const;

    // --- Scopes ------------------------------------------------------------------------
    void ScopeAllStrands() { ClearFlags(kScopeStrand | kScopeStave); }
    void ScopeCurrentStrandOnly() { SetFlags(kScopeStrand | kScopeStave); }
    // Sets 0x4000 and clears 0x2000; the old low 16 bits.
    int ScopeCurrentStave();
    // The move flags the range's walks pass to their steps.
    int ScopeMoveFlags() const;

    // --- Strands -----------------------------------------------------------------------
    // Selects the strand in the start, end and working cursor; the start
    // cursor's current strand.
    int SelectStrand(int strand);
    int CurrentStrand() const { return start_.CurrentStrand(); }
    int StaveCount() const { return start_.StrandCount(); }
    ::Score* GetScore() const { return start_.GetScore(); }

    // --- Walks and queries ---------------------------------------------------------------
    bool AnyCellHasCode(std::uint32_t code);
    bool AnyCell(ItemTest test);
    // skipFirst: the walk steps off the start cell before testing; stopEarly:
    // the range's end cell is left out.
    bool AnyCellMatches(CellTest test, bool skipFirst, bool stopEarly);
    bool AnyPlainChordWord();
    // Empties the index and adds every chord symbol of the range with the key
    // in force at it (one default record when there is none); the number of
    // records added.
    int CollectChordObjects(ChordObjectIndex& index);
    int HideSummary();
    int StemDirection();
    bool ExtendEnd(int kind);
    bool ExtendToHairpin();
    bool MoveEndsToTimes(int startTime, int endTime);
    bool IsEmpty() const { return STATE::SamePosition(working_, end_); }
    bool WalkDone() const;
    bool WorkingPastEnd() const;
    bool SpansCells() const;
    // The line counters (first, second) of the changed portion.
    std::pair<int, int> ChangedLines() const;

    // --- Range ends ------------------------------------------------------------------------
    // Start seeks back to the start flags' bar-line classes (0x14 when none),
    // end forward to the end flags' classes (0x04 when none); the sum moved.
    int Widen(int startFlags, int endFlags);
    int WidenDefault() { return Widen(2, 1); }
    // Walks the ends out of tail-joined groups; the time walked.
    int AdjustEnds(int stepFlags);
    // Moves start, end and working cursor back to a snapshot's positions.
    void Restore(const RangeSnapshot& snapshot);
    // The start cursor's time point looking back.
    MusicTime TimePointBack(MusicTime* out) const;
    // STATE::SkipStepRun on the end cursor.
    int EndSkipStepRun(int step) { return end_.SkipStepRun(step); }
    // The end's bar number minus the start's, both looking forward.
    int BarSpan() const;
    // The end's bar number (forward) minus the start's (back) is above 1, or
    // is 1 with the start on the start of the part.
    bool SpansMoreThanABar() const;

    // --- Edits over the range (bloc_edits.cpp) -------------------------------------------
    // Every chord symbol of the range replaced by STATE::AdjustChordSymbol at
    // the working cursor (steps with 0x2000); the working cursor is rewound.
    // The number of chord symbols replaced.
    int UpdateChordSymbols();
    // Removes the zombie items of the scoped strands' cells from the start to
    // the end; a cell holding nothing else goes (its step to the next cell,
    // the first cell of a strand always stays); the cursors are kept on their
    // moments. The number of cells removed.
    int RemoveZombies();
    // The one-strand re-beaming step: clears the beam counts of the rests
    // around the working cursor and refreshes the tail-join context bits;
    // false (nothing done) inside a group on a pitched note.
    bool ClearStaleTailJoins();
    // Deletes the items passing the test from the scoped strands' cells
    // between the start and end (ItemCursor::DeleteItems).
    EditResult DeleteItemsWhere(ItemTest test, int flags);
    // Clears negative stored steps of the scoped strands' cells in the range;
    // whether any step changed.
    bool FixNegativeSteps();
    // Places (or, without apply, checks) the bracket of every multiplet that
    // ends in the range; whether some bracket changed (would change).
    bool PlaceMultipletBrackets(bool apply);

    // --- Hairpins (bloc_hairpins.cpp) --------------------------------------------------
    // Inserts a hairpin start at the start cursor and its end at the end
    // cursor; true when both were inserted.
    bool CreateHairpin(int shape, int startLevel, int endLevel, int height);
    // Makes the levels of the hairpin from the start cell to the end cell fit
    // its shape; false when either item is missing or the shape is unknown.
    bool NormaliseHairpinLevels();
    // Removes the hairpin halves of the scoped strands that have no partner;
    // whether any item was removed.
    bool RemoveUnpairedHairpins();
    bool IsSingleHairpin();
    bool TouchesHairpin(bool startStart, bool endEnd);
    // The dynamic level before the start (4 when none) and the level reached
    // walking to the end.
    void DynamicLevels(int* before, int* after) const;
    // The extreme note height of the range's note cells (largest for
    // direction 1, smallest otherwise); 0 when none.
    int ExtremeNoteHeight(int direction);
    int HairpinHeight(int startHeight, int endHeight, int direction);

    // True at once with fewer than 2 strands; else STATE::MoveIntoSpan on
    // the start cursor with TimePointBack.
    bool MoveIntoCommonSpan(int mode);

private:
    template<class Visit>
    bool Walk(Visit visit, int stepFlags, bool skipFirst = false, bool stopEarly = false);

    STATE start_;
    STATE working_;
    STATE end_;
    std::pair<int, int> redraw_ { -1, -1 };
    std::uint32_t flags_ = 0;
    std::pair<int, int> progress_ { 0, 0 };
};

