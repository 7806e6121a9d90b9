// BLOC: walks over the range's cells, summaries, comparisons of its cursors
// and the moves of its ends.
#include "notation/cursor/bloc.h"

#include "notation/cursor/internal/bloc_walk.h"
#include "notation/cursor/strand_scope.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"

#include <algorithm>

// Answers questions about the range held between start_ and end_, and moves those two ends. The
// cell searches, the chord collection and the hide summary hand Walk a visitor that is given a
// STATE for a cell; returning true reports a hit, returning false lets the walk go on. The later
// comparisons read start_, end_ and the working_ cursor as they stand at the time of the call.
bool BLOC::AnyCellHasCode(std::uint32_t code)
{
    return Walk([code](const STATE& w) { return w.HasCode(code); }, 0);
}

bool BLOC::AnyCell(ItemTest test)
{
    return Walk([test](const STATE& w) { return w.CellFind(test) != 0; }, 0);
}

bool BLOC::AnyCellMatches(CellTest test, bool skipFirst, bool stopEarly)
{
    return Walk([test](const STATE& w) { return w.TestCell(test); }, 0, skipFirst, stopEarly);
}

namespace {

int CellHasPlainChordWord(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsChordWordPlain);
}


} // namespace

bool BLOC::AnyPlainChordWord()
{
    return AnyCellMatches(CellHasPlainChordWord, true, true);
}

// The index is emptied first and never left empty: a range without chord symbol words gets one
// default record under start_'s stored key, so the result is at least 1.
int BLOC::CollectChordObjects(ChordObjectIndex& index)
{
    index.RemoveAll();
    int added = 0;
    Walk(
        [&](const STATE& w) {
            for (const CPT* node = w.Cell(); node != nullptr; node = node->next) {
                if (ItemIsChordSymbolWord(&node->item.word)) {
                    index.Add(0, ChordRecordInit(node->item.word, w.KeyAt(MoveBackward)));
                    ++added;
                }
            }
            return false;
        },
        0);
    if (added == 0) {
        index.Add(0, ChordRecordInit(NOTE(kDefaultChordWord), start_.StoredKey()));
        added = 1;
    }
    return added;
}

// Merges the cells' values: 0x2000 survives only if every visited cell has it, and 0x4000 replaces
// the low bits once cells disagree. Cells 0x2001 and 0x2003 give 0x6000; two cells of 0x2001 give
// 0x2001.
int BLOC::HideSummary()
{
    bool first = true;
    bool mixed = false;
    bool allAuto = true;
    int low = 0;
    Walk(
        [&](const STATE& w) {
            const int v = CellHideSummary(w.Cell());
            allAuto = allAuto && (v & 0x2000) != 0;
            if (first) {
                low = v & ~0x2000;
                mixed = (v & 0x4000) != 0;
                first = false;
            } else if ((v & 0x4000) || (v & 7) != (low & 7)) {
                mixed = true;
            }
            // Neither flag can change back after this, so further cells could not alter the
            // result.
            return mixed && !allAuto;
        },
        0);
    // Without this, a walk that visits no cell would return 0x2000, because allAuto starts true.
    if (first)
        return 0;
    return (mixed ? 0x4000 : low) | (allAuto ? 0x2000 : 0);
}

// Returns 1 if the notes found are all up, 0 if all down, and 2 if they are mixed, there are none,
// or the start cursor is outside. One note speaks for each cell.
int BLOC::StemDirection()
{
    const TimeCursor& from = start_.CurrentTimeCursor();
    if (from.IsOutside())
        return 2;
    int up = 0;
    int down = 0;
    // The end cell is included, but clamped to the strand's last cell so that CellAt stays in
    // range.
    const int last = std::min(end_.CellIndex(), from.StrandCellCount() - 1);
    for (int i = from.Index(); i <= last && !(up && down); ++i) {
        const ITM* note = CellFindItem(&from.GetStrand()->CellAt(i), ItemIsNote);
        if (note == nullptr)
            continue;
        if (ItemInfoTDrnClear(&note->info))
            ++up;
        else
            ++down;
    }
    if (up && !down)
        return 1;
    if (down && !up)
        return 0;
    return 2;
}

bool BLOC::ExtendEnd(int kind)
{
    const int scope = ScopeMoveFlags();
    if (kind == 1)
        end_.Seek(CellHasKeyOrTimeChange, MoveForward | MoveStepFirst | scope);
    else if (kind == 2)
        end_.SeekClass(MoveForward | MoveStepFirst | scope);
    else
        end_.MoveToEnd(0);
    return true;
}

// True only if both ends were sought and landed on a hairpin's start and end. An end may have
// moved even when the result is false.
bool BLOC::ExtendToHairpin()
{
    bool startSought = false;
    bool endSought = false;
    if (start_.CurrentTimeCursor().HairpinState() != 0) {
        start_.Seek(CellHasHairpinStart, MoveBackward | MoveInclusive);
        startSought = true;
    }
    if (end_.CurrentTimeCursor().HairpinState() != 0) {
        end_.Seek(CellHasHairpinEnd, MoveForward | MoveInclusive);
        endSought = true;
    }
    return startSought && endSought && start_.HasHairpinStart() && end_.HasHairpinEnd();
}

bool BLOC::MoveEndsToTimes(int startTime, int endTime)
{
    // Kept as separate statements so that end_ moves even when start_ misses its exact time; a
    // single && would skip it.
    const bool startExact = start_.MoveToTime(startTime, 0) == startTime;
    const bool endExact = end_.MoveToTime(endTime, 0) == endTime;
    return startExact && endExact;
}

bool BLOC::WalkDone() const
{
    return working_.AtEndOfPart() || STATE::ComparePosition(end_, working_) <= 0;
}

// Differs from WalkDone only when working_ stands level with end_: that is done, but not yet past.
bool BLOC::WorkingPastEnd() const
{
    return working_.AtEndOfPart() || STATE::ComparePosition(end_, working_) < 0;
}

bool BLOC::SpansCells() const
{
    const StrandScope scope(*this);
    const int n = StaveCount();
    for (int i = 0; i < n; ++i) {
        if (!scope.Includes(i))
            continue;
        // A start partway into a cell counts from the next one: index 3 with an offset gives 4, so
        // an end at index 4 spans nothing and one at 5 does.
        const int from = start_.StrandCellIndex(i) + (start_.StrandCellOffset(i) > 0 ? 1 : 0);
        if (from < end_.StrandCellIndex(i))
            return true;
    }
    return false;
}

std::pair<int, int> BLOC::ChangedLines() const
{
    switch (ChangedPortion()) {
    case kChangedToWorking:
        return { start_.LineCounter(), working_.LineCounter() };
    case kChangedFromWorking:
        return { working_.LineCounter(), end_.LineCounter() };
    default:
        return { start_.LineCounter(), end_.LineCounter() };
    }
}

int BLOC::BarSpan() const
{
    return end_.BarNumberAt(MoveForward) - start_.BarNumberAt(MoveForward);
}

bool BLOC::SpansMoreThanABar() const
{
    // Unlike BarSpan, the start's bar is read backward. A difference of 1 therefore counts only
    // when start_ is at the very start of the part or strand; 2 or more always counts.
    const int d = end_.BarNumberAt(MoveForward) - start_.BarNumberAt(MoveBackward);
    const bool atStart
        = start_.CellOffset() == 0 && (start_.AtStartOfPart() || start_.CurrentTimeCursor().AtStart());
    return d > 1 || (d == 1 && atStart);
}
