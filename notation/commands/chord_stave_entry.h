// Entry on a chord-symbol stave: Space (and Ctrl+Space, which leaves the
// caret on the new symbol) enters the main frame's current chord, bold as
// the chord selector says, as a timed chord symbol whose root is the caret's
// vertical position under the key at the caret; Chord repeat (33136) enters
// the last chord symbol before the caret again, bold as that one is. Over ghost rests the symbol fills the empty time, at the end
// of the music it is appended, on a chord symbol it replaces that symbol's
// chord (its length stays). One undoable "typing" step, like note entry.
// User-interface thread only.
#pragma once

#include "notation/commands/edit_executor.h"
#include "notation/model/edit_result.h"
#include "notation/model/key.h"
#include "notation/model/note.h"

#include <cstdint>

class EditView;
class STATE;

// The current chord with its root set from the caret's vertical position
// under the key at the caret, timed with the entry note's value and dots.
// The root keeps the chord's own accidental where the caret stands on the
// chord's own degree (so a B flat chosen in the selector is entered as B
// flat on the B line), else takes the key's.
NOTE ChordWordAtCaret(EditView& view);
// The root degree (1..7) that a chord entered at `step` stave steps from the
// middle line of the cursor's stave takes.
int ChordRootAtStep(const STATE& cursor, int step);
// The stave step nearest `step` at which a chord takes root degree `root`.
int ChordRootStepNear(const STATE& cursor, int step, int root);
// The last timed chord symbol before the cursor's cell in its strand (across
// bar lines), and its bold flag when asked; false when there is none.
bool PreviousChordSymbol(const STATE& cursor, NOTE* word, int* style = nullptr);
// The chord-stave form of the keyboard entry (flags of EntryFlag).
EditResult EnterOnChordStave(EditView& view, std::uint32_t flags);
// Adds a timed chord symbol, spelled in the key, to the score's recently used
// chords; false (nothing added) for any other word or without a score.
bool RememberChord(EditView& view, const NOTE& word, KEY key);
// The callbacks of the chord-stave commands (Enter chord symbol, 33114, and
// Chord repeat, 33136); empty for other ids.
EditCallback ChordStaveCommandCallback(int id);
