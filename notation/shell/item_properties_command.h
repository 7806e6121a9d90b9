// Item > Properties (Alt+Enter): the properties dialog that fits the item
// under the caret, applied to the score as one undoable edit.
//
// By the caret target's properties class: nothing under the caret beeps;
// an ornament opens the ornament properties (its accidentals, with previews
// in the key at the caret); notes, rests, chords, clusters and other items
// open the item properties (the arpeggio of the cell). Bar lines, time
// signatures, chord symbols, grace notes, lyrics and block selections have
// dialogs of their own commands and are not handled here yet (the command
// then ends without a change). User-interface thread only.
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
