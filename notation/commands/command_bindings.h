// The callbacks behind the command table: for each command id of the table
// whose editing operation is built, the callback the view runs through the
// executor, its own enable test where the table says "own test", and the
// direct commands that open their own undo step. An id without a callback is
// left disabled by the view. User-interface thread only.
#pragma once

#include "notation/commands/edit_executor.h"

class EditView;

// The callback of an undoable command; empty when the command is not built.
EditCallback EditCommandCallback(int id);
// The own enable test of a command whose rule is EnableRule::kOwnTest
// (false for one that has none).
bool EditCommandOwnTest(const EditView& view, int id);

// The direct commands (DirectCommandTable) that are built here: whether the
// id has one, its enable state, and running it (its own undo handling).
bool HasDirectEditCommand(int id);
bool DirectEditCommandEnabled(const EditView& view, int id);
EditResult RunDirectEditCommand(EditView& view, int id);
