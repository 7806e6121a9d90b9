// Range operations that several editing commands share: trimming the free
// space after the end of the music and the structural-item test of item
// deletion.
#pragma once

#include "notation/cursor/bloc.h"
#include "notation/cursor/state.h"

class Score;

// Removes the free space that every strand has after its last item, less
// an allowance (a negative allowance counts as 0), just before the end of
// the music; 1 when space was removed, else 0. The range's cursors and its
// strand scope are put back in every case.
int TrimFreeSpace(BLOC& range, int allowance);

// Item n (0 = head) of the cursor's current cell exists and is a main bar
// line, a clef, a clef change, a key change, a time-signature change or a
// time signature; deletion refuses such items.
bool CellItemIsStructural(const STATE& cursor, int n);

// Puts a standard bar line before the cursor in every strand (the closing
// bar line at the end of the music): each strand's bar line stores the clef
// in force before it there and the cursor's key and time signature; the
// score's bar index and the last line of the line table count the new bar.
// 1 when the bar line went in, else 0 (nothing inserted).
int AppendClosingBarline(STATE& cursor);

// Fills the last bar of every strand that passes the filter (MoveCurrentStrandOnly:
// the cursor's strand; MoveFilteredStrands: the strands of its stave; neither:
// all) with rests from its time in bar up to barLength, the rests hidden ghost
// rests when `ghost` is set. A strand whose last bar is empty (it ends on a bar
// line) or already full is left alone. The cursor ends at the end of the music
// on its own strand; the bar index and line table follow. The number of
// strands padded.
int PadLastBars(STATE& cursor, int barLength, int filterFlags, bool ghost);

// Brings every strand to the end of the longest (an imported track whose
// last note runs on past the closing bar line of the others): a shorter
// strand gets rests to the end of its bar and a bar line, then a whole-bar
// rest and a bar line for each bar it lacks, and a whole-bar rest in the
// longest strand's last bar when that one ends inside it. The cells go in
// before each end of part; the bar index and line table follow. True when
// any strand grew.
bool EvenStrandEnds(Score& score);

// Closes the music at its end: every strand is first brought to the end of
// the longest (EvenStrandEnds); then the last bar of every strand is padded to the
// bar length of its time signature (hidden ghost rests for paddingKind 0,
// ordinary rests for 1) and a closing bar line goes after it unless the music
// already ends on one; bar numbers, beams, stems, ties and spacing are redone
// over the last bar. The range is left on the closed bar with every strand in
// scope. Always 1.
int CloseMusic(BLOC& range, int paddingKind);

// Brings the other strands that end (at the end of their part) earlier in
// their last bar up to `timeInBar` with ghost rests, so that music entered at
// the end of one strand keeps its parallel strands in step. The cursor is
// re-made on its strand and cell. The number of strands filled.
int CatchUpOtherStrands(STATE& cursor, int timeInBar);

// CloseMusic, then n - 1 empty bars (a hidden whole-bar rest and a bar line
// each) after the end of the music in every strand. The range and its strand
// scope are put back. The number of bars added, the closed bar included.
int CloseMusicAndAppendBars(BLOC& range, int n, int paddingKind);

// The start of a part's music in a new score: the start-of-part cell (its
// information carrying the clef, key and time signature, then a clef item, a
// time-signature item and, when asked, a hidden tempo marking) followed by
// the end-of-part cell, so that entry begins at the end of the (empty) music
// (StrandBuildStart). False when a cell cannot be added.
bool BuildEmptyStrandStart(Strand& strand, CLEF clef, KEY key, const TIMESIG& time, bool showTempo);
