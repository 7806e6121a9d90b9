// Beams set by hand: Join (32810, J) joins the tails of the notes either
// side of the caret into one beamed group, or breaks the beams at the caret
// or in the block when there are any; over a block of whole cells it beams
// the block's bars by the default pattern. Join tails (32790, Ctrl+J)
// restores the default beaming of the caret's (or the block's) bars. Both
// are one undoable step labelled "join tails".
//
// Plain C++ over the score core; the view is reached through EditView.
// User-interface thread only.
#pragma once

#include "notation/commands/edit_executor.h"
#include "notation/model/edit_result.h"

class BLOC;
class EditView;

// Clears the joined tails from the note before the range's start through
// its end (and on to the next note) in every strand in scope; the test run
// (doIt false) only looks. Whether a joined tail was found.
bool BreakTailsInRange(BLOC& range, bool doIt);

// The default beaming over the range widened to whole bars; a beep when it
// is already in place.
EditResult JoinTailsByPatternOnRange(EditView& view, BLOC& range, bool invalidate);

// The commands.
EditResult JoinOrBreakTailsCommand(EditView& view);
EditResult JoinBarTailsCommand(EditView& view);

// The callbacks for the binding table (empty for other ids).
EditCallback BeamCommandCallback(int id);
