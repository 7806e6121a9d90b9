// Ghost runs: the runs of ghost-rest cells (the empty time of a bar) that
// note entry fills. Cells holding only markings (texts, dynamics, lyrics and
// the like, but not bar lines) lie inside a run without ending it. Not
// thread-safe beyond the score the cursor walks.
#pragma once

#include "notation/cursor/state.h"

// A cell that holds only markings and no bar line.
bool IsPassableMarkupCell(const LNK* cell);

