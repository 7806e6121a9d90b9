// Room for a lyric syllable: when a syllable typed under a note is wider than
// the gaps around its cell allow, space goes in before and after the cell in
// every strand (and, when shrinking is allowed, a narrower syllable gives
// space back). The in-place text editor calls MakeRoomForLyric inside its own
// edit bracket after each change of a syllable.
#pragma once

#include "notation/model/edit_result.h"

class EditView;
class STATE;

// A width of the drawer's coordinate system in tenths of a note width (the
// unit of item offsets and cell spacing): width x 10 / unitX; 0 for a unit
// of 0 or less.
int LyricWidthToTenths(int width, int unitX);

// Stores the syllable's extents (tenths left and right of the note) in the
// lyric of `line` at the cursor's cell, when there is one, and works out the
// space missing before the cell (against the previous cell holding music,
// looking no further than a bar line) and after it (against the next one):
// the minimum gap of the two cells less the space between them; negative
// when there is spare room. False at the start of the part.
bool LyricSpaceNeeded(STATE& cursor, int line, int leftTenths, int rightTenths, int& before, int& after);

// LyricSpaceNeeded at `at`; unless shrinking is allowed, only missing space
// counts. Adds (or, shrinking, removes) the amounts around the cell in every
// strand and repaints from the cell's line; the view's caret keeps its cell.
// Success with nothing to do; a failure when the line has no room.
EditResult MakeRoomForLyric(
    EditView& view, const STATE& at, int line, int leftTenths, int rightTenths, bool allowShrinking);
