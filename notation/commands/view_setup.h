// Setting a view up for its score: the whole-score layout after a score was
// copied or imported, and the closing of the last bar of a score that is
// already full. User-interface thread only.
#pragma once

#include "notation/model/edit_result.h"

class EditView;

// The ways a view's score came to be (the application's new-document mode).
namespace ScoreOrigin {
inline constexpr int kNewFromDialog = 0;
inline constexpr int kFromClipboard = 1;
inline constexpr int kCopy = 2;
inline constexpr int kFile = 3;
inline constexpr int kReplaced = 4;
inline constexpr int kTemplateFallback = 5;
inline constexpr int kImported = 6;
} // namespace ScoreOrigin

// Lays out every line from the start of the score, removes the zombies of
// the caret's strand, tells the views the new page count (hint 6) and, with
// `redrawAll`, repaints them all. Always a success.
EditResult RelayoutWholeScore(EditView& view, bool redrawAll);

// When the last bar of some strand is exactly full, closes the music (a
// bar line after it, the bar formatted) as one edit; the caret goes to the
// end of its part. Whether it closed anything.
bool CloseMusicIfBarsFull(EditView& view);

// The part of setting a view up that follows how its score came to be: an
// imported or copied score is laid out whole and the caret goes to its start
// (imported) or to the end of its music; a score made from the clipboard
// has a full last bar closed. Other origins keep the caret the score brought
// (a new score's is at the end of its empty music, a file's where it was
// saved).
void SetUpForScore(EditView& view, int origin);
