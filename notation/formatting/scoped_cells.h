// A walk over the cells of a range strand by strand: for every strand the
// range's scope includes, a score cursor on that strand visits the cells from
// the start cursor's cell to the end cursor's cell of that strand (the
// end-of-part cell excluded), with the key, clef and stave of the position
// kept by the cursor. Not thread-safe beyond the range's score.
#pragma once

#include "notation/cursor/bloc.h"
#include "notation/cursor/strand_scope.h"

// Calls visit(strand, cursor) for every cell of every strand in scope; the
// visitor returns false to end the walk of that strand. Returns false when a
// visitor ended a walk.
template<class Visit> bool ForEachScopedCell(const BLOC& range, Visit visit)
{
    const StrandScope scope(range);
    bool whole = true;
    for (int strand = 0; strand < range.StaveCount(); ++strand) {
        if (!scope.Includes(strand))
            continue;
        STATE cursor = range.Start();
        cursor.SelectStrand(strand);
        const int last = range.End().StrandCellIndex(strand);
        while (cursor.CellIndex() <= last && cursor.Cell() != nullptr && !cursor.AtEndOfPart()) {
            if (!visit(strand, cursor)) {
                whole = false;
                break;
            }
            const int index = cursor.CellIndex();
            cursor.StepForward(MoveCurrentStrandOnly);
            if (cursor.CellIndex() == index)
                break;
        }
    }
    return whole;
}
