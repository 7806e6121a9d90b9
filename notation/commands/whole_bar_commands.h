// Whole bar rest and Whole bar repeat: a bar's music replaced by one
// whole-bar item (a rest that fills the bar, or the sign that repeats the bar
// before), toggled back into rests (or the written-out bar) when the bar
// already holds it, or appended as a new bar at the end of the music. Each
// strand is handled by itself; the bar lines keep their times.
#pragma once

#include "notation/model/edit_result.h"

class EditView;
class Score;
class Strand;

// After cells of whole bars changed: the bar index and the line table
// rebuilt, the spacing of every strand from the strand's cell on, the lines
// laid out again and the views repainted from there.
void RelayoutAfterBarChange(EditView& view, Score& score, int strand, int cell);

// A bar of one strand: the cell of its opening bar line (or the last cell
// of the start of the part) and of its closing main bar line.
struct WholeBar {
    int open = -1;
    int close = -1;
    bool atStart = false;
};

// The bar of the strand that holds the cell (a cell on a main bar line
// belongs to the bar it closes); open = -1 when no main bar line closes it.
WholeBar FindWholeBar(const Strand& strand, int cell, int flags);

// Replaces the bar's music by the whole-bar item of the time signature in
// force (a rest, or the repeat sign). Refused (0) for the repeat sign in the
// first bar, for a bar with a clef, key, time or tempo change or a multi-bar
// rest marker, and, unless `anyMusic`, for a bar that holds notes.
int MakeWholeBarItem(Score& score, int strand, const WholeBar& bar, bool rest, bool anyMusic);
// Turns the bar's whole-bar item back into rests along the bar, or a repeat
// sign into a copy of the bar it repeats; 0 when there is none (or nothing
// to copy).
int SplitWholeBarItem(Score& score, int strand, const WholeBar& bar);

// Splitting the caret's repeat-bar sign: the sign becomes a copy of the bar
// it repeats (SplitWholeBarItem). Beeps when the caret's bar holds no repeat
// sign, on a block, and when there is nothing to copy.
EditResult WriteOutRepeatBarCommand(EditView& view);

// The commands (32845 rest, 33049 repeat) on the caret's bar or the block.
EditResult WholeBarCommand(EditView& view, bool rest);
