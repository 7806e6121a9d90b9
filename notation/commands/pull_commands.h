// The horizontal pulls (Alt+Left, Alt+Right): a cell that holds only
// free-standing marks (placed symbols such as dynamics, texts, grace notes,
// clef changes) moves a few units earlier or later between its neighbours
// in its strand; no duration of the music changes and the following cells
// keep their places. Each pull is one undo step (label "spacing").
//
// Plain C++ over the score core; the view is reached through EditView.
// User-interface thread only.
#pragma once

#include "notation/model/edit_result.h"

class EditView;
class STATE;
struct LNK;

// Every item of the cell is a placed symbol, a text, a grace note or a clef
// change (and the cell holds at least one item).
bool CellAllMovable(const LNK* cell);

// Pulls the cell at the cursor by n units (negative: earlier). The cursor
// must stand on the cell (not inside its time); the cell must be movable; a
// clef change is not pulled earlier on a stave that carries more than one
// strand. The amount is cut to the room toward the neighbouring cell (the
// cells never meet). Returns the units moved (or that would move without
// apply); 0 when nothing can move.
int PullCell(STATE& at, int n, bool apply);

// The command at the caret: only at a plain insertion point (no block, the
// caret on a cell). `moved` receives the units pulled. Nothing pulled is a
// silent failure (the key path beeps).
EditResult PullAtCaret(EditView& view, int n, int* moved);
