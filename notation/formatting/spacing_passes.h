// Spacing passes: settle the stored times of the cells of different strands
// against each other over a range, always in this order: pass 1 removes
// overlaps (walking forward, measuring back from each time point for the
// current strand, STATE::MissingSpaceHere), pass 2 closes gaps (walking
// forward, measuring forward over all strands, STATE::SpareSpace).
//
// Both prepare the range alike: an end inside a cell steps back, a start
// inside a cell steps forward; a range whose start is not before its end (in
// time and in cell index) gives 0. With apply the end bound of the walk
// follows the changes, so a removed overlap or gap does not cut the walk
// short. Afterwards the working cursor stands at the first position where
// something changed (or at the start), which the calling command redraws
// from. Both report under check-list line 1376 and their cell progress on
// the strand progress line; a cancel sets the abort bit.
//
// Not thread-safe: a range is used by the thread that owns its score.
#pragma once

#include "notation/cursor/bloc.h"

// Removes (apply) or measures the overlaps of the range, starting the
// measurement from the bar line before it; the start, working and end
// cursors are put back (working at the first change). The total overlap
// removed (found).
int SpacingPass1(BLOC& range, bool apply);

// Closes (apply) or measures the gaps of the range; the start keeps its
// prepared position (only its current strand is restored), the end is put
// back, the working cursor at the first change. The total gap closed (found).
int SpacingPass2(BLOC& range, bool apply);
