// Beaming: the tail-join ("beam") flags of a range set to the default
// pattern bar by bar and strand by strand (the grouping rule is the score
// cursor's STATE::BeamFromHere), and the two range operations behind the
// "Join tails" commands and the breaking of a beam at the caret.
//
// Not thread-safe: a range is used by the thread that owns its score.
#pragma once

#include "notation/cursor/bloc.h"

// "Beaming notes...": widens the range to whole bars (BLOC::Widen (1, 1);
// once more with (2, 1) when both ends then stand at one time), then walks
// every strand of the range's scope (0x2000: the current strand only;
// 0x4000: the strands of the current stave) group by group. With apply the
// flags are written and the stem directions of the widened range are set
// again (SetStemDirections with rule 8); without it the pass writes nothing
// and stops at the first group that differs from the default pattern.
// option != 0 keeps a shown rest inside a group. Follows the progress
// protocol (check-list line 1372). The current strand is made current
// again; the ends stay widened. Whether some group differed.
bool FormatBeams(BLOC& range, bool apply, int option);

// Joins the tails of every cell holding an item with a duration from the
// start cursor's cell up to (not including) the end cursor's cell of the
// current strand and refreshes the tail-join context of the three cursors.
// False (nothing changed) when the start is not before the end in time.
bool JoinTails(BLOC& range);

// Breaks the beam at the working cursor: backward (down to the start
// cursor's cell) the tail joins of notes and shown rests are cleared up to
// and including the first note; forward (before the end cursor's cell) those
// of shown rests up to the first note. False when the working cursor stands
// inside a group on a cell boundary at a pitched note (nothing joins across
// it); else true.
bool BreakTailJoin(BLOC& range);
