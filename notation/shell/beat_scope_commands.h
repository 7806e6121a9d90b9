// Insert beat (33140) and Delete beat (33141) with the "Scope of command"
// dialog: the choice made there (kept for the whole run, by OK or Cancel)
// gives the strands and the extent of the shift. The view binds them like
// the other commands of the editing table. User-interface thread.
#pragma once

#include "notation/commands/edit_executor.h"

// The callback of such a command; empty for other ids.
EditCallback BeatScopeCommandCallback(int id);
