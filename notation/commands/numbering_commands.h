// Bar numbers: the Number command toggles the hand numbering of bar lines
// (every strand), and Bar numbering... stores the score's automatic
// numbering options, first bar number and first rehearsal mark. After either
// the automatic marks are recomputed from the bar lines.
#pragma once

#include "notation/model/edit_result.h"

class EditView;
class Score;

// Toggles the hand numbers of the main bar lines of the strand from the one
// at or after `first` up to (not including) `end`: set when the first of them
// is not numbered, else cleared. Then the automatic marks are recomputed.
// Fails with a beep when there is no main bar line there.
EditResult ToggleBarNumbers(Score& score, int strand, int first, int end);

// The score's automatic marks (every n-th bar line from each hand-numbered
// one) recomputed over the whole score.
int RenumberBars(Score& score);

// The commands (32824 Number, 33145 Bar numbering...).
EditResult NumberBarsCommand(EditView& view);
EditResult BarNumberingCommand(EditView& view);
