// TimedEntryList: reading the positions the score gives the list's events,
// rebuilding the list from every strand, and moving the cells of the score
// (or of a loose strand) to the list's positions.
#include "notation/cursor/bloc.h"
#include "notation/cursor/state.h"
#include "notation/cursor/timed_entry_list.h"
#include "notation/model/cell_tests.h"

namespace {

// Moves a cell by d on the position axis: a main bar line or the end grows
// its own step (every later cell moves with it), any other cell moves alone.
void MoveCell(Strand* strand, int index, int d, bool withFollowers)
{
    ItemCursor c(strand, index);
    if (withFollowers)
        c.AddToStoredStep(d);
    else
        c.ShiftNextBoundary(d);
}

// Multiplet markers sit at their notes' positions: an end marker hands its
// step on, a start marker takes the step of the cell after it.
bool SettleMultipletMarkers(Strand* strand, int first, int last)
{
    bool moved = false;
    for (int k = std::max(first, 0); k <= last && k < strand->Count(); ++k) {
        ItemCursor c(strand, k);
        const LNK* cell = c.Cell();
        // The last cell has no follower to hand its step to, so AtEnd leaves it alone. An end
        // marker of step 3 before a cell of step 5 turns the two into 0 and 8.
        if (CellHasMultipletEnd(cell) && c.CellDuration() != 0 && !c.AtEnd()) {
            c.ShiftNextBoundary(-c.CellDuration());
            moved = true;
        }
        if (CellHasMultipletStart(cell) && c.NextCell() != nullptr && c.NextCellDuration() != 0) {
            c.ShiftNextBoundary(c.NextCellDuration());
            moved = true;
        }
    }
    return moved;
}

} // namespace

// The first pass lets each strand overwrite what earlier strands stored; the second compares every
// strand with the final values. If one strand has an event at 40 and a later one has it at 42, the
// entry holds 42 and the check fails on the first. Positions stored by then stay in the list even
// when the result is false.
bool TimedEntryList::ReadScorePositions(const STATE& cursor, int excludedStrand)
{
    const int n = cursor.StrandCount();
    for (const bool check : { false, true }) {
        for (int i = 0; i < n; ++i) {
            if (i == excludedStrand)
                continue;
            STATE w = cursor;
            w.SelectStrand(i);
            const bool stepped = w.CellOffset() > 0;
            if (stepped)
                w.StepForward(MoveCurrentStrandOnly);
            // The bar line the walk starts on opens the bar and counts as time 0. After a step out
            // of a partly passed cell, a bar line is taken as the closing one and gets the time
            // reckoned backward.
            bool atBar = !stepped && w.AtMainBarline();
            const int firstIndex = w.CellIndex();
            for (;;) {
                const PositionKind kind = w.PositionKind();
                if (kind.IsSet()) {
                    const MusicTime time
                        = atBar ? MusicTime(0) : w.CurrentTimeCursor().TimePointAt(MoveBackward);
                    const int k = FindEntry(time, kind, true);
                    if (k >= 0) {
                        if (!check)
                            SetPositionAt(k, w.TimePosition());
                        else if (PositionAt(k) != w.TimePosition())
                            return false;
                    }
                }
                if (w.AtEndOfPart() || w.CurrentTimeCursor().AtEnd())
                    break;
                if (w.AtBarline() && (w.CellIndex() != firstIndex || stepped))
                    break;
                const int index = w.CellIndex();
                w.StepForward(MoveCurrentStrandOnly);
                if (w.CellIndex() == index)
                    break;
                atBar = false;
            }
        }
    }
    return true;
}

// No entries are added here: the strands' lists only widen distances between events this list
// already has. Since AlignTo moves an entry together with all that follow, room made for one
// strand is not lost when the next is aligned. barLength_ must be set beforehand, as it gives the
// end of the part its time.
bool TimedEntryList::RebuildFromStrands(const STATE& cursor)
{
    bool changed = EnforceMinimumGaps();
    const int n = cursor.StrandCount();
    for (int i = 0; i < n; ++i) {
        // Each strand is spaced with its own key and the kind of its own stave.
        TimedEntryList strandList;
        strandList.FromBar(cursor.StrandCursor(i), cursor.StaveKindOf(cursor.StaveOfStrand(i)),
            cursor.StrandKeyFor(MoveBackward, i), cursor.TimePosition(), barLength_);
        changed |= AlignTo(strandList);
    }
    return changed;
}

bool TimedEntryList::ApplyToScore(const STATE& cursor, bool fitBar)
{
    if (entries_.empty() || cursor.GetScore() == nullptr)
        return false;
    BLOC range(cursor);
    STATE& start = range.Start();
    STATE& end = range.End();
    start.SeekAtSameTime(CellHasBarlineOrStart);
    end = start;
    end.AllStrandsToNextBarline(MoveStepFirst);
    if (fitBar) {
        // The bar is only widened here, never narrowed: a list spanning 130 over a bar of 100
        // gives d = 30, while a span of 90 leaves the bar as it is.
        const int d = PositionSpan() - (end.TimePosition() - start.TimePosition());
        if (d > 0) {
            end.ChangeSpace(d, MoveBackward);
            end.SeekClass(MoveForward | MoveInclusive);
        }
    }
    bool moved = false;
    bool barMoved = false;
    const int n = cursor.StrandCount();
    for (int i = 0; i < n; ++i) {
        range.SelectStrand(i);
        STATE& w = range.Working();
        w = start;
        if (w.CellOffset() > 0)
            w.StepForward(MoveCurrentStrandOnly);
        for (bool first = true;; first = false) {
            const bool endCell = w.TestCell(CellHasEndOfPart);
            MusicTime time;
            // A strand may already stand on the closing bar line, which must not count as time 0;
            // the comparison with end tells the two apart.
            if (first && (w.AtBarline() || w.AtStartOfPart()) && STATE::ComparePosition(w, end) < 0)
                time = MusicTime(0);
            else if (endCell)
                time = MusicTime(barLength_);
            else
                time = w.CurrentTimeCursor().TimePointAt(MoveBackward);
            // PositionOf gives 0 for an event the list does not hold, so 0 here means that the
            // cell stays where it is.
            const int m = PositionOf(time, w.PositionKind());
            const int here = w.TimePosition();
            if (m != 0 && m != here && w.CellIndex() > 0) {
                const bool withFollowers = w.AtMainBarline() || endCell;
                Strand* strand = w.CurrentTimeCursor().GetStrand();
                const int index = w.CellIndex();
                // The walk steps back before the stored step changes and forward again after it,
                // so that w's own position takes in the new step.
                w.StepBack(MoveCurrentStrandOnly);
                MoveCell(strand, index, m - here, withFollowers);
                w.StepForward(MoveCurrentStrandOnly);
                moved = true;
                barMoved |= withFollowers;
            }
            if (range.WalkDone())
                break;
            const int index = w.CellIndex();
            w.StepForward(MoveCurrentStrandOnly);
            if (w.CellIndex() == index)
                break;
        }
    }
    range.SelectStrand(cursor.CurrentStrand());
    if (barMoved) {
        STATE tables = cursor;
        tables.RebuildBarAndLineTables();
    }
    // Markers are settled after the walk, since moving the cells can leave steps on them.
    // FixNegativeSteps comes last because these shifts can take more from a following cell than it
    // has.
    for (int i = 0; i < n; ++i) {
        Strand* strand = start.StrandCursor(i).GetStrand();
        if (strand != nullptr)
            moved |= SettleMultipletMarkers(strand, start.StrandCellIndex(i), end.StrandCellIndex(i));
    }
    range.ScopeAllStrands();
    moved |= range.FixNegativeSteps();
    return moved;
}

bool TimedEntryList::ApplyToLooseStrand(Strand& strand, int position, const MusicTime& startTime)
{
    if (entries_.empty() || strand.Count() == 0)
        return false;
    bool moved = false;
    MusicTime time = startTime;
    int p = position;
    for (int k = 0; k < strand.Count(); ++k) {
        const LNK* cell = &strand.CellAt(k);
        if (k > 0)
            p += CellStoredDuration(cell);
        const PositionKind kind = CellPositionKind(cell);
        if (kind.IsSet()) {
            const int m = PositionOf(time, kind);
            if (m != 0 && m != p) {
                MoveCell(&strand, k, m - p, false);
                // MoveCell takes the same amount from the next cell's step, so p must follow. With
                // p = 20, m = 24 and a next step of 10, that step becomes 6 and the next cell is
                // still met at 30.
                p = m;
                moved = true;
            }
        }
        time.Advance(cell);
    }
    moved |= SettleMultipletMarkers(&strand, 0, strand.Count() - 1);
    // Negative steps left behind go to the following cell.
    for (int k = 1; k < strand.Count(); ++k) {
        LNK* cell = &strand.CellAt(k);
        const int step = CellStoredDuration(cell);
        // Going left to right lets a shortage pass through several cells: steps of -3 and 10
        // become 0 and 7, with the total unchanged. Notes, rests, bar lines and the end are not
        // evened out here.
        if (step < 0 && !CellHasNoteOrRest(cell) && !CellHasBarline(cell) && !CellHasEndOfPart(cell)) {
            ItemCursor(&strand, k).ShiftNextBoundary(-step);
            moved = true;
        }
    }
    return moved;
}

bool TimedEntryList::Resync(const STATE& cursor)
{
    // The list must already hold the bar's events. The result tells only whether cells moved; a
    // change to the list alone is not reported.
    RebuildFromStrands(cursor);
    return ApplyToScore(cursor, true);
}
