// The piano bar's key button (33710): the key pressed on the main frame's
// on-screen piano is entered at the caret of the view (EnterPianoKey). The
// view binds it like the other commands of the editing table.
// User-interface thread.
#pragma once

#include "notation/commands/edit_executor.h"

// The callback of the command; empty for other ids.
EditCallback PianoEntryCommandCallback(int id);
