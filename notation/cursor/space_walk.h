// SpaceWalk: where the walk of STATE::InsertSpace ended, kept by a pass that
// inserts time again and again as it walks a bar (the spacing pass).
//
// Inserting time stretches the spans at the cursor's moment; the cursor then
// goes back to the bar line before it and walks forward again to its cell,
// so that everything it keeps (times, counters, contexts of every strand) is
// counted afresh over the stretched strands. The walk from the bar line to
// the cell passes the cell the last insertion's walk ended on, in the same
// state (everything up to it is as it was: the new time lies at or after the
// moment of the cursor, which only moves on); so a kept walk goes on from
// there, and a bar with an insertion at every moment costs one walk, not one
// walk per moment. A walk is kept only for the cursor's strand, the bar line
// it started from and the cells the strands held.
#pragma once

#include "notation/cursor/state.h"

#include <memory>
#include <vector>

struct SpaceWalk {
    // The walk's place on its last cell, before the strands were aligned.
    std::unique_ptr<STATE> place;
    // The bar line cell it started from (the cursor's strand), and the cell
    // count of every strand then.
    int barIndex = -1;
    std::vector<int> cellCounts;

    void Clear() { place.reset(); }
};
