// Tidying the end of the music after an edit reached it: the empty bars that
// trail after the last bar holding music go, with their closing bar lines, so
// that the part ends at the bar line closing its last music. The first bar of
// a part is always kept, and a bar line carrying a clef, key or time change
// is never removed (the trim stops there).
//
// Removed cells become zombies (their time is kept) that the caller's zombie
// sweep takes out; the score's bar index is rebuilt. Not thread-safe.
#pragma once

#include "notation/cursor/bloc.h"

// Whether a cell is empty time that may trail after the music: no visible
// note, rest or chord symbol, no bar line, no signature or clef change, no
// hairpin end, not the start or the end of the part.
bool MusicEndCellRemovable(const LNK* cell);

// For every strand in scope, from the end of the part backwards, deletes the
// items of every removable cell (zombie cells are passed over), stopping at
// the first cell that is not. True when any cell was cleared.
bool ClearTrailingCells(BLOC& range);

// Whether every strand of the score ends in an empty bar that is not its
// first: the last live cell before the end of the part is a bar line without
// a signature change, and every cell back to the bar line before it is
// removable or a zombie.
bool CanRemoveLastBar(const BLOC& range);

// When CanRemoveLastBar: the closing bar line of every strand's last bar is
// deleted and the last entry of the score's bar index goes. True when removed.
bool RemoveLastBarline(BLOC& range);

// At the score's last bar (the cursor's bar counter at least the bar
// index's LastBarNumber - 1): removes the trailing empty bars of every strand and
// clears the empty cells left before the end of the part, then rebuilds the
// score's bar index. True when the end was trimmed.
bool TrimScoreEnd(STATE& cursor);

// TrimScoreEnd from the range's end; when it trimmed, the end cursor stands
// at the end of the part and the start at the bar line before it, the
// working cursor with the start. True when trimmed.
bool TrimEndFromEnd(BLOC& range);

// When the range's end lies in the last bar of the music (only empty time
// follows it in every strand), TrimEndFromEnd. True when anything changed.
bool TidyMusicEnd(BLOC& range);
