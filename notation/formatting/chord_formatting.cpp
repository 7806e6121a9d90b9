// Chord formatting over a range.
#include "notation/formatting/chord_formatting.h"

#include "notation/cursor/strand_scope.h"
#include "notation/formatting/format_progress.h"
#include "notation/model/cell_walks.h"

namespace {

// One step of a walk on the current strand; false when it did not move.
bool StepOn(STATE& w)
{
    // The position before the step is compared with the one after it, by cell and by offset, so a
    // cursor that can go no further yields false and ends the walking loops below instead of
    // spinning in them.
    const int index = w.CellIndex();
    const int offset = w.CellOffset();
    w.StepForward(MoveCurrentStrandOnly);
    return w.CellIndex() != index || w.CellOffset() != offset;
}

} // namespace

bool FormatChords(BLOC& range)
{
    PassProgress progress(range, kChecklistChords);
    // The guard is taken before the scope is narrowed, since narrowing overwrites the scope bits
    // that have to come back at the end.
    StrandScopeGuard guard(&range);
    range.ScopeCurrentStrandOnly();
    bool changed = false;
    const int n = range.StaveCount();
    for (int i = 0; i < n && !progress.Cancelled(); ++i) {
        if (!guard.Includes(i))
            continue;
        range.SelectStrand(i);
        range.RewindWorking();
        const int e = range.End().CellIndex();
        if (progress.StartStrand("Formatting chords..."))
            break;
        // A cursor part-way into a cell steps on first, so a chord that began before the range is
        // left alone.
        STATE& w = range.Working();
        if (w.CellOffset() > 0)
            w.StepForward(MoveCurrentStrandOnly);
        while (w.CellIndex() < e) {
            // The |= runs the call even when changed is already true, so later chords are arranged
            // too.
            if (CellItemCount(w.Cell()) > 1)
                changed |= w.ArrangeChordAtCursor();
            if (!StepOn(w) || progress.Cells())
                break;
        }
    }
    range.RewindWorking();
    if (progress.Shown())
        ReportCellProgress(range, " ");
    guard.Release();
    progress.Finish();
    return changed;
}

bool FormatChordAccidentals(BLOC& range, bool apply)
{
    const StrandScope scope(range);
    const int current = range.CurrentStrand();
    bool changed = false;
    const int n = range.StaveCount();
    for (int i = 0; i < n; ++i) {
        if (!scope.Includes(i))
            continue;
        range.SelectStrand(i);
        range.RewindWorking();
        STATE& w = range.Working();
        if (w.CellOffset() > 0)
            w.StepForward(MoveCurrentStrandOnly);
        bool stop = false;
        // Unlike FormatChords, the end position itself is included here.
        while (!w.AtEndOfPart() && STATE::ComparePosition(w, range.End()) <= 0) {
            if (w.ArrangeChordNotes(apply)) {
                changed = true;
                if (!apply) {
                    // Leaves both loops by a flag rather than a return, so the current strand is
                    // still selected again below.
                    stop = true;
                    break;
                }
            }
            if (!StepOn(w))
                break;
        }
        if (stop)
            break;
    }
    range.SelectStrand(current);
    return changed;
}
