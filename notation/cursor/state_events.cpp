// STATE: visiting the cells of all strands in time order (events: a cell of
// any strand; the cells of one moment in strand order), the named seeks that
// move to a found cell and the neighbouring note cells.
#include "notation/cursor/state.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_tests.h"

#include <climits>

namespace {

bool OnPartEnd(const TimeCursor& c)
{
    return c.IsOutside() || c.AtEnd();
}

bool OnPartStart(const TimeCursor& c)
{
    // A position inside the first cell is not the start, since there is still time to go back
    // over.
    return c.IsOutside() || (c.CellOffset() == 0 && c.AtStart());
}

} // namespace

// Looks for the next event without moving this state. The order is: further cells of the same
// moment in this strand, then later strands that have a cell at this moment, then the strand whose
// next cell comes soonest. Either output pointer may be null.
bool STATE::FindNextEvent(int* cell, int* strand, bool staveOnly) const
{
    const int c = current_;
    const int n = StrandCount();
    const TimeCursor& here = CurrentTimeCursor();
    const auto found = [&](int s, int k) {
        if (cell)
            *cell = k;
        if (strand)
            *strand = s;
        return true;
    };
    // With the stave filter on and no stave selected (stave_ below 0), no strand qualifies and the
    // single-strand case below applies.
    const auto included = [&](int i) { return !staveOnly || (stave_ >= 0 && StaveOfStrand(i) == stave_); };
    int onStave = 0;
    for (int i = 0; i < n && staveOnly; ++i)
        onStave += included(i) ? 1 : 0;
    if (n < 2 || (staveOnly && onStave < 2)) {
        if (OnPartEnd(here))
            return false;
        return found(c, here.Index() + 1);
    }
    if (!OnPartEnd(here) && StrandTimeToNext(c) == 0)
        return found(c, here.Index() + 1);
    for (int i = c + 1; i < n; ++i) {
        if (!included(i) || StrandCellOffset(i) != 0)
            continue;
        ItemCursor k = StrandItemCursor(i);
        // A cell of duration 0 shares its moment with the cell before it, so this goes back to the
        // first cell of the moment. With durations 4, 0, 0 and the cursor on the third cell, it
        // stops on the one with 4.
        while (!k.AtStart() && k.CellDuration() == 0) {
            if (!k.Prev())
                break;
        }
        return found(i, k.Index());
    }
    if (OnPartEnd(here))
        return false;
    STATE copy = *this;
    // Cells of the current moment have had their turn, so the copy passes them before times are
    // compared.
    copy.SkipZeroDurationCells(0);
    int best = -1;
    int bestTime = INT_MAX;
    for (int i = 0; i < n; ++i) {
        if (!included(i) || copy.StrandCursor(i).NextCell() == nullptr)
            continue;
        const int t = copy.StrandTimeToNext(i);
        // The strict comparison lets the lowest strand win a tie: times 6, 4, 4 select strand 1.
        if (t < bestTime) {
            bestTime = t;
            best = i;
        }
    }
    if (best < 0)
        return false;
    return found(best, copy.StrandCellIndex(best) + 1);
}

int STATE::StepToNextEvent(bool staveOnly)
{
    int cell = 0;
    int strand = 0;
    // The result is -1 when there is no further event, while 0 is a real step to another cell of
    // the same moment.
    if (!FindNextEvent(&cell, &strand, staveOnly))
        return -1;
    const int before = timePosition_;
    // The cell index belongs to the strand that was found, so that strand must be selected before
    // the move.
    SelectStrand(strand);
    MoveToCell(cell, 0);
    return timePosition_ - before;
}

int STATE::CompareWithCell(int strand, int cell) const
{
    const int d = StrandCellIndex(strand) - cell;
    if (d != 0)
        return d;
    // Equal indexes are ordered by strand relative to the current one: with strand 1 current,
    // strand 0 gives 1, strand 1 gives 0 and strand 2 gives -1.
    if (strand < current_)
        return 1;
    return strand > current_ ? -1 : 0;
}

// Moves to the neighbouring event and returns the time of the steps taken. Within one moment
// forward order goes up through the strands and backward order goes down, so a 0 may mean a move
// inside the moment as well as no move at all.
int STATE::StepEvent(int direction)
{
    if (score_ == nullptr)
        return 0;
    const int c = current_;
    const int n = StrandCount();
    // Steps strand i off a cell it stands inside that ends now (adding the
    // time to t); whether the strand then stands at a cell start, selected.
    const auto selectAtCellStart = [this](int i, int& t) {
        if (StrandCellOffset(i) > 0 && StrandTimeToNext(i) == 0) {
            SelectStrand(i);
            t += StepForward(MoveCurrentStrandOnly);
        }
        if (StrandCellOffset(i) != 0)
            return false;
        SelectStrand(i);
        return true;
    };
    if (direction == MoveForward) {
        if (OnPartEnd(CurrentTimeCursor()) && c == n - 1)
            return 0;
        if (!OnPartEnd(CurrentTimeCursor()) && TimeToNeighbour(MoveForward, nullptr) == 0)
            return StepForward(0);
        for (int i = c + 1; i < n; ++i) {
            int t = 0;
            if (!selectAtCellStart(i, t))
                continue;
            while (!OnPartStart(CurrentTimeCursor()) && CellDuration() == 0) {
                const int index = CellIndex();
                t -= StepBack(MoveCurrentStrandOnly);
                // An unchanged index shows that the step had no effect; without this exit the loop
                // would not end.
                if (CellIndex() == index)
                    break;
            }
            return t;
        }
        SkipZeroDurationCells(0);
        int best = -1;
        int bestTime = INT_MAX;
        for (int i = 0; i < n; ++i) {
            if (StrandCursor(i).NextCell() == nullptr || StrandCursor(i).AtEnd())
                continue;
            const int t = StrandTimeToNext(i);
            if (t < bestTime) {
                bestTime = t;
                best = i;
            }
        }
        if (best < 0)
            return 0;
        SelectStrand(best);
        return StepForward(0);
    }
    if (direction != MoveBackward)
        return 0;
    if (OnPartStart(CurrentTimeCursor()) && c == 0)
        return 0;
    if (CellOffset() == 0 && CellDuration() == 0 && !OnPartStart(CurrentTimeCursor()))
        return StepBack(0);
    for (int i = c - 1; i >= 0; --i) {
        int t = 0;
        if (!selectAtCellStart(i, t))
            continue;
        // Going back, a strand is entered at the last cell of the moment, so it moves on while the
        // next cell has duration 0. The forward branch enters at the first.
        while (!OnPartEnd(CurrentTimeCursor()) && NextCellDuration() == 0) {
            const int index = CellIndex();
            t += StepForward(MoveCurrentStrandOnly);
            if (CellIndex() == index)
                break;
        }
        return t;
    }
    // The mirror of skipping the zero-duration cells: every strand goes back
    // to the first cell of its moment, so that no later cell of the moment
    // is taken for an earlier event.
    for (int i = 0; i < n; ++i) {
        TimeCursor& s = StrandCursor(i);
        while (s.CellOffset() == 0 && s.CellDuration() == 0 && !OnPartStart(s)) {
            const int index = s.Index();
            // The current strand steps through the state's own StepBack, while the others move
            // their cursors directly.
            if (i == current_)
                StepBack(MoveCurrentStrandOnly);
            else
                s.StepBack();
            if (s.Index() == index)
                break;
        }
    }
    int best = -1;
    int bestTime = INT_MAX;
    // Counting down with a strict comparison gives ties to the highest strand, the reverse of the
    // forward order.
    for (int i = n - 1; i >= 0; --i) {
        const TimeCursor& s = StrandCursor(i);
        if (OnPartStart(s))
            continue;
        // The way back is the offset already covered inside the cell, or the cell's whole duration
        // when standing at offset 0.
        const int t = s.CellOffset() > 0 ? s.CellOffset() : s.CellDuration();
        if (t < bestTime) {
            bestTime = t;
            best = i;
        }
    }
    if (best < 0)
        return 0;
    SelectStrand(best);
    return StepBack(0);
}

int STATE::NeighbourNoteCell(int direction, int mode) const
{
    if (CellOffset() == 0 && !HasPitchedNoteOrChord() && !HasMarking() && !HasGrace())
        return -1;
    ItemCursor c = CurrentItemCursor();
    if (MoveFlagsForward(direction))
        return c.MoveToNextNote(mode) ? c.Index() : -1;
    // The backward seek steps before it tests. From inside a cell, moving on by one first makes
    // the cell just left the first one tested.
    if (CellOffset() > 0)
        c.Next();
    c.Seek(CellHasNoteOrChordSymbol, MoveBackward | MoveStepFirst);
    // The hit must lie behind the position: index 5 is allowed from inside cell 5 but not from its
    // start, where 4 is the highest.
    if (!c.HasPitchedNoteOrChord() || c.Index() >= CellIndex() + (CellOffset() > 0 ? 1 : 0))
        return -1;
    NoteGroupStart group;
    return c.MoveToNoteGroupStart(&group) ? c.Index() : -1;
}

bool STATE::MoveToFound(int direction, int mode)
{
    const int target = NeighbourNoteCell(direction, mode);
    if (target < 0)
        return false;
    // Only the low 16 bits of direction are handed on as move flags.
    MoveToCell(target, direction & 0xFFFF);
    return true;
}

bool STATE::SeekRepeatStart(int direction, bool anyRepeat)
{
    Seek(anyRepeat ? CellHasRepeatBarline : CellHasRepeatStartBarline, direction);
    if (HasRepeatStart())
        return true;
    // Going backward, reaching the start of the part counts as finding a repeat start, even
    // without a bar line there.
    if (MoveFlagsForward(direction) || !OnPartStart(CurrentTimeCursor()))
        return false;
    const int upbeat = UpbeatLength();
    if (upbeat > 0) {
        // With an upbeat the repeat begins after it, so the position moves on until the time in
        // the bar reaches the upbeat's length. The index test ends the loop if a step doesn't
        // move.
        while (!OnPartEnd(CurrentTimeCursor()) && CurrentTimeInBarAt(MoveBackward) < upbeat) {
            const int index = CellIndex();
            StepForward(0);
            if (CellIndex() == index)
                break;
        }
    }
    return true;
}
