/*
 * Shifts negative stored steps between neighbouring cells of one strand in two passes. The forward
 * pass pushes deficits on towards the music, and the backward pass then hands back what a
 * preceding marking can take. The bounds are clamped first, and both passes leave the cell at
 * first untouched.
 */
#include "notation/cursor/strand_negative_steps.h"

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/item_cursor.h"
#include "notation/model/cell_tests.h"
#include "notation/model/lnk.h"
#include "notation/model/strand.h"

namespace {

// Cells whose stored step is the music's own and stays where it is.
bool NegativeStepsKeepStep(const LNK* cell)
{
    return CellHasNoteOrRest(cell) || CellHasBarline(cell) || CellHasEndOfPart(cell);
}

} // namespace

bool StrandFixNegativeDurations(Strand& strand, int first, int last)
{
    const int n = strand.Count();
    if (n < 2)
        return false;
    if (last < 0 || last >= n)
        last = n - 1;
    if (first < 0)
        first = 0;
    bool changed = false;
    for (int k = first + 1; k <= last; ++k) {
        LNK* cell = &strand.CellAt(k);
        const int step = CellStoredDuration(cell);
        if (step >= 0 || NegativeStepsKeepStep(cell))
            continue;
        CellAddToStoredStep(cell, -step);
        // The strand's last cell has no follower, so its deficit is dropped; elsewhere the sum of
        // the two steps stays the same.
        if (k + 1 < n)
            CellAddToStoredStep(&strand.CellAt(k + 1), step);
        changed = true;
    }
    // Going backwards lets a cell made negative here pass its deficit to the cell before it in the
    // next turn.
    for (int k = last - 1; k > first; --k) {
        LNK* cell = &strand.CellAt(k);
        if (NegativeStepsKeepStep(cell) || CellHasMultipletBoundary(cell))
            continue;
        LNK* next = &strand.CellAt(k + 1);
        const int deficit = CellStoredDuration(next);
        if (deficit >= 0)
            continue;
        CellAddToStoredStep(cell, deficit);
        CellAddToStoredStep(next, -deficit);
        changed = true;
    }
    return changed;
}
