// The phrase-mark commands: L (above) and Shift+L (below) put a phrase mark
// over the notes of the selected block; on a block that is exactly one
// phrase mark (or, without a block, with the caret inside one) the same side
// takes the mark away and the other side turns it over. The marks live in
// the cell words (notation/cursor/phrase_marks.h).
//
// Plain C++ over the score core; the view is reached through EditView.
// User-interface thread only.
#pragma once

#include "notation/model/edit_result.h"

#include <functional>

class BLOC;
class EditView;

// Moves the start forward to the first cell holding a note or shown rest
// (into the next cell first when it stands inside a cell's time) and the end
// back to the last such cell; false when either is missing or the start
// would not lie before the end.
bool TrimRangeToNotes(BLOC& range);
// The whole command; direction 1 above, 0 below.
EditResult PhraseMarkCommand(EditView& view, int direction);

// The callbacks of 32914 and 32916; empty for other ids.
std::function<EditResult(EditView&)> PhraseMarkCommandCallback(int id);
