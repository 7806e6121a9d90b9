// The walk of a range over its cells: for every strand of the range's scope
// the working cursor visits the cells from the start cursor to the end
// cursor's cell of that strand (the end of the part ending early); the strand
// that was current is selected again afterwards. Internal to notation/cursor.
#pragma once

#include "notation/cursor/bloc.h"
#include "notation/cursor/strand_scope.h"

template<class Visit> bool BLOC::Walk(Visit visit, int stepFlags, bool skipFirst, bool stopEarly)
{
    StrandScopeGuard guard(this);
    bool found = false;
    const int n = StaveCount();
    for (int strand = 0; strand < n && !found; ++strand) {
        if (!guard.Includes(strand))
            continue;
        SelectStrand(strand);
        working_ = start_;
        const int e = end_.CellIndex();
        if (working_.CellOffset() > 0 || skipFirst)
            working_.StepForward(stepFlags);
        while (
            !working_.AtEndOfPart() && (stopEarly ? working_.CellIndex() < e : working_.CellIndex() <= e)) {
            if (visit(working_)) {
                found = true;
                break;
            }
            const int index = working_.CellIndex();
            working_.StepForward(stepFlags);
            if (working_.CellIndex() == index)
                break;
        }
    }
    guard.RestoreStrand();
    return found;
}
