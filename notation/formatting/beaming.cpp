// Beaming over a range.
#include "notation/formatting/beaming.h"

#include "notation/cursor/beam_run.h"

#include "notation/formatting/format_progress.h"
#include "notation/formatting/range_context.h"
#include "notation/formatting/stem_directions.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_tests.h"

namespace {

// Called last by JoinTails and BreakTailJoin, so that the range's three positions take up the
// marks just changed in the cells.
void RefreshTailContexts(BLOC& range)
{
    range.Start().RefreshTailContext(MoveCurrentStrandOnly);
    range.End().RefreshTailContext(MoveCurrentStrandOnly);
    range.Working().RefreshTailContext(MoveCurrentStrandOnly);
}

} // namespace

// Walks the strands in scope one after another and returns whether any group differed from its
// beaming. Without apply it serves as a check and ends at the first difference.
bool FormatBeams(BLOC& range, bool apply, int option)
{
    const int stave = range.Start().StaveIndex();
    // The pass selects other strands as it goes; this one is selected again at the end.
    const int e = range.CurrentStrand();
    const int n = range.StaveCount();
    PassProgress progress(range, kChecklistBeams);
    range.Widen(1, 1);
    // If the first widening still leaves start and end at the same time, the range is widened
    // again.
    if (range.Start().TimePosition() == range.End().TimePosition())
        range.Widen(2, 1);
    const bool strandOnly = range.TestFlags(BLOC::kScopeStrand);
    const bool staveOnly = range.TestFlags(BLOC::kScopeStrand | BLOC::kScopeStave);
    bool differs = false;
    bool stop = false;
    // What the walk of a run's first group found serves its other groups.
    BeamRun run;
    for (int i = 0; i < n && !stop && !progress.Cancelled(); ++i) {
        if (strandOnly && i != e)
            continue;
        if (staveOnly && range.Start().StaveOfStrand(i) != stave)
            continue;
        range.SelectStrand(i);
        range.RewindWorking();
        // The run's findings belong to one strand and must not be carried into the next.
        run.Clear();
        if (progress.StartStrand("Beaming notes..."))
            break;
        // The walk steps the current strand alone: the grouping reads only
        // this strand, and moving every other strand with each step would
        // make the pass grow with the square of the strand count.
        StepUnlessEmpty(range, MoveCurrentStrandOnly);
        while (!range.WalkDone()) {
            const bool d = range.Working().BeamFromHere(apply, option != 0, &run);
            // The index is taken before the step, so that the test below can see whether the step
            // got anywhere.
            const int index = range.Working().CellIndex();
            const int moved = StepUnlessEmpty(range, MoveCurrentStrandOnly);
            const bool cancel = progress.Cells();
            if (d) {
                differs = true;
                // One difference settles the answer when nothing is to be changed.
                if (!apply) {
                    stop = true;
                    break;
                }
            }
            // A step that reports no movement and leaves the cell index as it was would repeat for
            // ever, so it ends this strand.
            if (cancel || (moved == 0 && range.Working().CellIndex() == index))
                break;
        }
    }
    progress.Finish();
    // Stem directions follow only a completed pass that applied its beams; a check or a cancelled
    // pass leaves them alone.
    if (apply && !stop && !progress.Cancelled()) {
        range.SelectStrand(e);
        range.RewindWorking();
        SetStemDirections(range, kStemRuleKeep, true);
    }
    // Repeated outside the branch, so the caller's strand is selected again after a check or a
    // cancel too.
    range.SelectStrand(e);
    return differs;
}

bool JoinTails(BLOC& range)
{
    if (range.Start().TimePosition() >= range.End().TimePosition())
        return false;
    ItemCursor c = range.Start().CurrentItemCursor();
    const int end = range.End().CellIndex();
    bool changed = false;
    // The cell at the end position is excluded: from cell 3 to cell 6, cells 3, 4 and 5 are
    // visited.
    while (c.IsValid() && c.Index() < end) {
        if (CellFindFirst(c.Cell(), ItemHasDuration) != 0) {
            CellSetTjn(c.Cell(), 1);
            changed = true;
        }
        if (!c.Next())
            break;
    }
    RefreshTailContexts(range);
    return changed;
}

// Clears the tail join mark around the working position in two walks, one back to the nearest
// pitched note and one forward over the rests before the next. True means the walks were made, not
// that a mark changed.
bool BreakTailJoin(BLOC& range)
{
    const STATE& w = range.Working();
    if (w.TailJoinState() == 3 && w.CellOffset() == 0 && w.HasPitchedNote())
        return false;
    const ItemCursor from = w.CurrentItemCursor();
    const int first = range.Start().CellIndex();
    // This walk includes the working cell. From the last cell of note, rest, rest it clears both
    // rests and then the note, where it stops.
    for (ItemCursor c = from; c.IsValid();) {
        if (c.HasNoteOrShownRest())
            CellSetTjn(c.Cell(), 0);
        // The test comes after the clearing, so the pitched note or the first cell of the range
        // that ends the walk is cleared as well.
        if (c.HasPitchedNote() || c.Index() <= first || c.AtStart() || !c.Prev())
            break;
    }
    const int last = range.End().CellIndex();
    // Next runs before the first test, so the working cell is not visited twice, and the range's
    // end cell is left out.
    for (ItemCursor c = from; c.Next() && c.IsValid() && c.Index() < last && !c.AtEnd();) {
        // Here the test comes before the clearing: the next pitched note keeps its mark.
        if (c.HasPitchedNote())
            break;
        if (c.HasVisibleRest())
            CellSetTjn(c.Cell(), 0);
    }
    RefreshTailContexts(range);
    return true;
}
