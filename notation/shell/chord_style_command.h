// Score > Chord symbols... (Chord symbol style, 33115): the "Chord name
// options" dialog on the score's chord-naming style. OK stores the new
// style in the score and in the preferences ("ChordSymbolStyle") and
// repaints every view; Cancel, or OK without a change, leaves no undo step.
// User-interface thread only.
#pragma once

#include "notation/commands/edit_executor.h"

// The command's callback; empty for other ids.
EditCallback ChordStyleCommandCallback(int id);
