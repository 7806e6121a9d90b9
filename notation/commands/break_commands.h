// Line break, music break and rehearsal marks at a bar line: the break bits
// of the bar-line word (lnf bit 5, rst) with the time signature restated at
// a music break, and the lettered rehearsal mark over the bar line; each
// written at the bar line's time in every strand.
#pragma once

#include "notation/model/edit_result.h"

class EditView;
class Score;
class STATE;

// Toggles a line break (music = false) or a music break at the main bar line
// in the strand's cell. Fails with a beep when that cell holds no main bar
// line; with `perform` clear only checks. A strand without the bar line at
// that time makes the result a beep after the others are done.
EditResult SetBreakAt(Score& score, int strand, int cell, bool music, bool perform);

// The cell of the cursor's strand where a rehearsal mark goes: the bar line
// the cursor stands on or just after (at a bar's first note), or at the very
// start of the music the part's first cell (the mark over bar 1); -1 for
// anywhere else.
int RehearsalMarkCell(const STATE& at);

// Adds a rehearsal mark (vertical step `step`) to the bar line in the
// strand's cell (or, for cell 0, to the start of every part), in every strand that has none there, and letters the
// score's marks again in order. Fails with a beep without a bar line.
EditResult AddRehearsalMarkAt(Score& score, int strand, int cell, int step, bool perform);

// Gives every strand's rehearsal marks their indices 0, 1, 2... in order.
// The number of marks of strand 0.
int RenumberRehearsalMarks(Score& score);

// The commands (33146 line break, 33148 music break, 33144 rehearsal mark).
EditResult BreakCommand(EditView& view, bool music);
EditResult RehearsalMarkCommand(EditView& view);
