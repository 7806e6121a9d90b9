// Item > Properties (Alt+Enter): the properties dialog that fits the item
// under the caret, applied to the score as one undoable edit.
//
// By the caret target's properties class: nothing under the caret beeps;
// a bar line opens the bar-line properties; an ornament the ornament
// properties (its accidentals, with previews in the key at the caret); a
// chord symbol its name and bold flag; a grace note the beams, duration and
// playing of its run of grace notes; a block selection the selection
// properties (bold chord symbols); a text item the text editor on it;
// notes, rests, chords, clusters, lyrics
// and other items the item properties (the arpeggio of the cell). Time
// signatures are not handled here yet (the command then ends without a
// change). Cancel, and OK without a change, leave no undo step.
// User-interface thread only.
#pragma once

#include "notation/commands/edit_executor.h"

class CSxwView;

// The properties class of the caret's target: 0x20000 with a block
// selection; at a plain insertion point the class of the highlighted item
// (or of the cell's only item), else 2 for a chord and 0x10000 for any other
// cell; 0 elsewhere.
int CaretPropertiesClass(const CSxwView& view);

// The command's callback (33010).
EditResult ItemPropertiesCallback(EditView& view);
