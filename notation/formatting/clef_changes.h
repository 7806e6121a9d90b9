// Clef changes over a range: writing a clef into the clef or clef-change
// items at one moment of every strand of a stave, and over a range whose
// start cell holds the clef (or clef change) to rewrite. The change to no
// clef (0xF00015B2) is the place holder a clef change leaves where the clef
// in force is to be restored. Not thread-safe beyond the range's score.
#pragma once

#include "notation/cursor/bloc.h"
#include "notation/model/clef.h"
#include "notation/model/edit_result.h"

// Rewrites the clef or clef-change item of the cell at the cursor's moment in
// every strand of the cursor's stave to the clef (strands inside a cell are
// skipped); whether any item changed.
bool SetClefItemsAtTime(STATE& cursor, CLEF clef);

// Writes the clef at the range's start: a clef item is replaced when it
// differs; a clef change goes when the clef before it already is the new
// clef, else it is replaced. The end cell's clef change is set to the clef in
// force after the range (removed when that is the new clef), and every clef
// change strictly inside the range becomes the change to no clef. The clefs
// stored on the bar lines are stamped again. False, nothing changed, when the
// start cell of some strand in scope holds no clef or clef change.
bool ApplyClefToRange(BLOC& range, CLEF clef);

// Sets the range up for a clef change on the current stave: a range without
// time span is stretched to the next clef or clef change (or the end of the
// part); a range whose ends stand at the same time of the same bar fails
// (without a message). The start is then moved to where the change goes: the
// start of its cell when the cell holds a clef or clef change, starts the part
// or holds a bar line; else, after the first bar, a cell of the bar holding a
// clef or clef change (looking forward first, then back) when there is one;
// else, in the first bar, back over the ghost rests before it when that
// reaches the start of the part.
EditResult PrepareClefChange(BLOC& range);
