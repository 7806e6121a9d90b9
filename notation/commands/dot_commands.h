// Dot (32793, the apostrophe key) and Double dot (32794, the double-quote
// key): one or two dots on the note just entered, or off again when it
// already has that many. Where ghost rests stand at the caret the dot takes
// their time (the bar keeps its length); at the end of the music the strand
// grows and a bar that becomes full is closed. Undo label "typing".
//
// Plain C++ over the score core; the view is reached through EditView.
// User-interface thread only.
#pragma once

#include "notation/commands/edit_executor.h"
#include "notation/model/edit_result.h"

class BLOC;
class EditView;

// The optional warning of a dot that does not fit in its multiplet.
inline constexpr int kMessageNoRoomInMultiplet = 10014;

// The command: the ghost-rest road when ghost rests stand at the caret, the
// end-of-music road when the caret is in a gap or on the end of the part with
// no music after it; anywhere else a beep (nothing changes); with a block a
// silent failure.
EditResult ToggleDotsAtCaret(EditView& view, bool doubleDots);

// The end-of-music road on a range: the last musical cell before the range's
// start gets its dots toggled. Refusals: not at the end of the music (beep),
// not a note or shown rest, a hemidemisemiquaver or double dots on a
// demisemiquaver (beep), no room left in the multiplet (10014) or the bar
// (10002). Taking dots off needs no room. The caret goes to the end of the
// part.
EditResult ToggleDotsOnRange(EditView& view, BLOC& range, bool invalidate, bool doubleDots);

// The commands' callbacks for the binding table (empty for other ids).
EditCallback DotCommandCallback(int id);
