// The editing commands of the score view whose dialogs the shell runs: the
// item properties (33010), the item offset (33013) and the multiplet commands (32806 Multiplet...
// with the Multiplet selector, 32807 Triplet, 32808 Doublet), View > MIDI
// options (32878, the "Midi options" sheet) and View > Swing (32879). The view binds
// them like the other commands of the editing table. User-interface thread.
#pragma once

#include "notation/commands/edit_executor.h"

// The callback of such a command; empty for other ids.
EditCallback ViewDialogCommandCallback(int id);

// The callback the score view binds to a command of the editing table: the
// commands module's own, else the shell's (dialogs, beat scope, piano entry);
// empty while the command's operation is not built.
EditCallback ScoreViewEditCallback(int id);
