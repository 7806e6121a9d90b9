// Tie formatting: recomputes the side (tdr: 1 above) of the ties of every
// cell of a range that holds a tied note (a tie is marked on its second
// note), through the item cursor's ItemCursor::SetTieDirections.
//
// Not thread-safe: a range is used by the thread that owns its score.
#pragma once

#include "notation/cursor/bloc.h"

// Flag bits of FormatTies.
inline constexpr int kTiesSingleStrandStaves = 0x40; // only strands alone on their stave
inline constexpr int kTiesForce = 0x100; // also ties whose earlier end is an acciaccatura

// "Formatting ties...": for every strand of the range's scope, walks a
// plain item cursor from the start cursor's cell (the next one when the
// start is inside a cell) to the first note or rest cell after the end, so
// that a tie that starts in the range and ends just after it is included;
// the strand's last cell is never examined. The range's cursors are not
// stepped. Follows the progress protocol (check-list line 1375); the
// range's scope bits and current strand are restored. Whether any tie's
// side changed.
bool FormatTies(BLOC& range, int flags);
