// Words shared by the strand-editing tests: the treble clef the test strands
// start in and a ghost rest of a duration.
#pragma once

#include "notation/cursor/tests/score_builder.h"
#include "notation/model/item_conversions.h"
#include "notation/model/tests/test_clefs.h"

namespace testmusic {

inline NOTE Ghost(int d)
{
    NOTE w;
    ItemMakeGhostRestOfDuration(&w, d);
    return w;
}

} // namespace testmusic
