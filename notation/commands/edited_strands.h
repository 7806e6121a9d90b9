// The strands a range edit touches: every part's strand (up to
// STATE::kMaxStrands), or only the range's current strand when the range
// moves one strand.
#pragma once

#include "notation/cursor/bloc.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/model/strand.h"

// visit(int s, Strand& strand) for each strand in order; a visit returning
// false ends the walk.
template<class Visit> void ForEachEditedStrand(BLOC& range, Score& score, Visit&& visit)
{
    const int current = range.Start().CurrentStrand();
    for (int s = 0; s < score.PartCount() && s < STATE::kMaxStrands; ++s) {
        if (range.MovesOneStrand() && s != current)
            continue;
        if (!visit(s, score.StrandAt(s)))
            return;
    }
}
