// Chord names on ordinary staves: untimed chord words (kind 4, dot field 3)
// that sit as placed items in a cell of their own before the caret's cell
// (or in place of the placed symbol of the caret's cell). Enter chord symbol
// (33114) puts the main frame's current chord there with the chord bar's
// bold state; Chord repeat (33136) the nearest chord word before the caret
// with its own bold bit. Bold chord name (33137) toggles the bold bit of the
// chord word under the caret, or of the block's chord words. Each is one
// undoable step. Plain C++ over the score core; the view through EditView.
// User-interface thread only.
#pragma once

#include "notation/commands/edit_executor.h"
#include "notation/model/edit_result.h"
#include "notation/model/itm.h"

#include <cstdint>

class BLOC;
class EditView;
class STATE;

// The chord word to enter at the cursor as a name: with `repeat`, the
// nearest chord word before it (its own cell counts when the cursor stands
// inside the cell), else `current`; its bold bit is the found chord's, or
// `bold`. False when repeating finds no chord.
bool ChordNameToEnter(const STATE& cursor, bool repeat, NOTE current, bool bold, ITM* item);

// Enters a chord name at the view's caret (EntryFlag::kRepeatChord repeats
// the previous chord). Beeps on a chord-symbol stave and when there is no
// chord to repeat.
EditResult EnterChordName(EditView& view, std::uint32_t flags);

// The chord word the bold command acts on without a block: the caret's
// highlighted item when it is a chord word, else the first chord word of
// the caret's cell; null when the caret is inside a cell or there is none.
ITM* ChordWordUnderCaret(EditView& view);
// Whether the block (or the chord word under the caret) is bold, for the
// check mark of the chord bar's bold button.
bool ChordNameBoldChecked(EditView& view);
// Bold chord name at the view's selection.
EditResult BoldChordName(EditView& view);

// The callback of Bold chord name (33137); empty for other ids.
EditCallback ChordNameCommandCallback(int id);
