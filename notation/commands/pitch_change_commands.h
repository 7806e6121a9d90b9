// The pitch changes by an interval: "Pitch..." moves the notes of the
// selection (or the one note the caret names) by the interval of the
// "Pitch change" dialog, diatonically, keeping accidentals or chromatically;
// Enter moves the caret's note or chord so that it lands on the caret's
// line, or a rest, placed item or text to the caret's height. A note that
// would leave octaves 0 to 7 refuses the whole change with message 15017.
// Only standard and chord-symbol staves take part.
//
// Plain C++ over the score core; the view is reached through EditView.
// User-interface thread only.
#pragma once

#include "notation/commands/edit_executor.h"
#include "notation/model/pitch_change.h"

class BLOC;
class EditView;
class RangeHolder;
class StaveGaps;

// Moves the named item (itemIndex 0 or more, the range one cell: a note or
// grace note, its chord arranged again, or a chord symbol) or every note,
// grace note and chord symbol of the range's cells; an ornament over a
// moved note is placed again. A dry run without apply; a null change
// succeeds changing nothing.
EditResult PitchChangeRange(BLOC& range, int itemIndex, const PitchChange& change, bool apply);
// How many stave steps the notes the change moves (the named note, or the
// notes of every cell of the range on the five-line staves in scope) would
// reach past the room kept around their staves; 0 when they stay inside.
int PitchChangeShortfall(BLOC& range, int itemIndex, const PitchChange& change, const StaveGaps& room);
// The change on the view's selection as one edit, with accidentals, stems,
// ties and spacing redone. Notes that would reach past the room around
// their staves ask 16003 first; Yes widens the room, No changes nothing
// (a failure without a message).
EditResult PitchChangeOnSelection(EditView& view, const PitchChange& change);
// The stave-spacing offer of a pitch change over the view's selection: the
// shortfall measured and, when positive, 16003 asked and the room widened.
// A failure (declined, or no room to widen) ends the command.
EditResult OfferStaveRoomForPitchChange(EditView& view, BLOC& range, int itemIndex, const PitchChange& change);

// The room check of a vertical move of the holder's music by a height
// amount (two per stave step): with m the stave margin of the score's room
// and d = 2m + 8, a move up must leave d - amount - high >= 0, a move down
// amount + low + 4m + 16 >= 0; else message 15009 with half the shortfall.
// Nothing to move fails with a beep; a score without a page plan passes.
EditResult CheckVerticalRoom(const RangeHolder& holder, int amount);

// Alt+Up / Alt+Down after the caret moved `amount` steps: a block's notes
// move by as many degrees; at a plain insertion point the caret's item (or,
// with a group caret, the cell's music once the caret passes its top or
// bottom) moves to the caret's line, rests and placed items by height.
EditResult DragPitch(EditView& view, int amount);

// The Enter key (33022) and its callback; empty for other ids.
EditResult EnterToCaretLine(EditView& view);
EditCallback PitchChangeCommandCallback(int id);
