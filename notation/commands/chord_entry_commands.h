// Adding pitches to the chord under the caret: Space on a note puts the
// caret's stave step into that note's cell as a further head, with the
// value of the cell's first note and the accidental of the main frame's
// entry note. One "typing" undo step, like the other entry commands.
//
// Plain C++ over the score core; the view is reached through EditView.
// User-interface thread only.
#pragma once

#include "notation/model/edit_result.h"

class EditView;
class STATE;

// Accidental modes of an added head: 0 none, 1 sharpened, 2 flattened are
// stored as they are; kAccidentalFromBar takes the one the bar carries at
// that step (sharpened or flattened when the bar gives one, else none).
inline constexpr int kAccidentalFromBar = 3;

// Adds a head at the stave step (0 the middle line, up positive) to the
// chord of the cell the cursor stands on. Only on a cell (not in a gap) that
// holds a note; a chord that already has a head at that step takes nothing.
// With apply false nothing changes and the answer says whether the cell
// would take the head. The new head copies the cell's first note (value,
// dots, head style and offset; not its tie), takes the step under the clef
// before the cell and the key in force, and the chord's heads are arranged
// again (sorted, stems recomputed, seconds flipped when `flip`).
bool AddStepToChord(STATE& at, int step, int accidentalMode, bool flip, bool apply);

// Space on a note: the caret's step joins the chord at the caret (after
// moving to a cell with a note at the caret's time when the caret's own cell
// holds none). No note there, or a chord that already has the step, is a
// failure with a beep and nothing changes. The bar's stems, accidentals and
// spacing are redone and its lines laid out again; the caret stays.
EditResult AddStepToChordsAtCaret(EditView& view);
