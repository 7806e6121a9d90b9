// The bracket around one edit on the view: BeginEdit takes the caret off the
// screen and puts the selection around what the command acts on (the block,
// or the caret's position in its own strand); EndEdit brings the block and
// the caret back. InvalidateFromChange and LineInvalidate tell the views
// which lines to repaint after a change.
#pragma once

#include <cstdint>

class BLOC;
class EditView;

struct EditSnapshot {
    std::int32_t blockSelected = 0;
    std::int32_t recentre = 0; // the caret stood in the gap at a whole-bar rest
    std::int32_t displayWord = -1;
    std::int32_t textEditorOpen = 0;
};

// View update hints used here.
inline constexpr int kHintRepaintFromLine = 3;
inline constexpr int kHintRelayout = 4; // each view takes the printer layout's page plan again
inline constexpr int kHintPageCount = 6;
inline constexpr int kHintLineFrom = 10;
inline constexpr int kHintLines = 11;
inline constexpr int kHintRepaintAll = 9;

EditSnapshot BeginEdit(EditView& view);
void EndEdit(EditView& view, const EditSnapshot& snapshot);

// Repaints after a change of the range: from the first changed line (or the
// range's start line when earlier) on when the layout changed, else the
// lines from the range's start to its end, else from its start line.
void InvalidateFromChange(EditView& view, const BLOC& range, bool layoutChanged, int firstChangedLine);
// With `everyView` every view repaints from the line on (hint 3), else hint
// 10 from that line.
void LineInvalidate(EditView& view, int line, bool everyView);

// Lays the lines out again from the range's start (one line early), recounts
// the score's pages and lines and tells the views (hint 6); the range's
// cursors and scope are put back. True when a line's layout changed; the
// first such line goes to *firstChanged (-1 when none).
bool ReformatAfterEdit(EditView& view, BLOC& range, int* firstChanged = nullptr);

// Removes the zombie cells and items of the range's strands in scope; the
// caret (and the view's selection) are re-seated on their cells afterwards.
// The number of removals.
int RemoveZombiesInRange(EditView& view, BLOC& range);
// The same over the caret's whole strand.
int RemoveZombiesFromCaret(EditView& view);
