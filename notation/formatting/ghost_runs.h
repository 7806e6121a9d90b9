// Ghost runs: the runs of ghost-rest cells (the empty time of a bar) that
// note entry fills. Cells holding only markings (texts, dynamics, lyrics and
// the like, but not bar lines) lie inside a run without ending it. Not
// thread-safe beyond the score the cursor walks.
#pragma once

#include "notation/cursor/state.h"

// A cell that holds only markings and no bar line.
bool IsPassableMarkupCell(const LNK* cell);

// Moves the cursor's current strand to the far end of the ghost run next to
// its cell: looking back first, the current cell included (from inside a run
// this is the run's first ghost cell), then, when nothing was found looking
// back, forward. A cell that is neither ghost nor marking stops the search, so
// a cursor on a note does not move. Returns whether a ghost cell was found.
bool MoveToGhostRunEdge(STATE& cursor, int flags);
