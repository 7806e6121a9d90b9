// A walk over the cells of a range: every cell from the range's start to its
// end in every strand of the range's scope (a start inside a cell steps off
// it first). The range's working cursor, scope and current strand are put
// back afterwards. User-interface thread only.
#pragma once

#include "notation/cursor/bloc.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"
#include "notation/cursor/strand_scope.h"
#include "notation/model/lnk.h"

// visit(STATE& cursor, LNK* cell) for each cell; the cursor stands on the cell.
template <class Visit> void ForEachRangeCell(BLOC& range, Visit&& visit)
{
    StrandScopeGuard guard(&range);
    const int n = range.StaveCount();
    for (int i = 0; i < n; ++i) {
        if (!guard.Includes(i))
            continue;
        range.SelectStrand(i);
        range.RewindWorking();
        STATE& w = range.Working();
        if (w.CellOffset() != 0)
            w.StepForward(MoveCurrentStrandOnly);
        while (!range.WorkingPastEnd()) {
            if (LNK* cell = w.Cell())
                visit(w, cell);
            const int before = w.CellIndex();
            w.StepForward(MoveCurrentStrandOnly);
            if (w.CellIndex() == before)
                break;
        }
    }
    range.RewindWorking();
    guard.Release();
}
