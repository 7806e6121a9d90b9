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

// Moves the named item (itemIndex 0 or more, the range one cell: a note or
// grace note, its chord arranged again, or a chord symbol) or every note,
// grace note and chord symbol of the range's cells; an ornament over a
// moved note is placed again. A dry run without apply; a null change
// succeeds changing nothing.
EditResult PitchChangeRange(BLOC& range, int itemIndex, const PitchChange& change, bool apply);
// The change on the view's selection as one edit, with accidentals, stems,
// ties and spacing redone.
EditResult PitchChangeOnSelection(EditView& view, const PitchChange& change);

// Alt+Up / Alt+Down after the caret moved `amount` steps: a block's notes
// move by as many degrees; at a plain insertion point the caret's item (or,
// with a group caret, the cell's music once the caret passes its top or
// bottom) moves to the caret's line, rests and placed items by height.
EditResult DragPitch(EditView& view, int amount);

// The Enter key (33022) and its callback; empty for other ids.
EditResult EnterToCaretLine(EditView& view);
EditCallback PitchChangeCommandCallback(int id);
