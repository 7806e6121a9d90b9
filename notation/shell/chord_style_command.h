// Score > Style options > Chord symbols... (33115): the "Chord name options"
// dialog on the score's chord-naming style. OK gives the score the new style,
// keeps it in the preferences as the style of new scores ("ChordSymbolStyle",
// written at once) and repaints every view of the document; Cancel changes
// nothing and leaves no undo step. User-interface thread only.
#pragma once

#include "notation/commands/edit_executor.h"

// The command (undo label "style option"); empty for other ids.
EditCallback ChordStyleCommandCallback(int id);
