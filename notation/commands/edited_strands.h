// The strands a range edit touches: those of the range's scope (every
// part's strand up to STATE::kMaxStrands, the strands of the current stave,
// or the current strand only).
#pragma once

#include "notation/cursor/bloc.h"
#include "notation/cursor/state.h"
#include "notation/cursor/strand_scope.h"
#include "notation/score/score.h"
#include "notation/model/strand.h"

// visit(int s, Strand& strand) for each strand in order; a visit returning
// false ends the walk.
template<class Visit> void ForEachEditedStrand(BLOC& range, Score& score, Visit&& visit)
{
    const StrandScope scope(range);
    for (int s = 0; s < score.PartCount() && s < STATE::kMaxStrands; ++s) {
        if (!scope.Includes(s))
            continue;
        if (!visit(s, score.StrandAt(s)))
            return;
    }
}
