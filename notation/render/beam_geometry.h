// Small pieces of the geometry of beams: beam counts, the rounding of item
// offsets, moving a drawing position by a beam offset, interpolating on a
// beam line, and the run scanners over a beamed group. Free functions over
// plain values and score cursors.
#pragma once

#include "midilib/c2_vect.h"
#include "notation/cursor/draw_position.h"

class STATE;
struct NOTE;

// Beams of a note value: typ - 3 for a quaver (1) and shorter, else 0.
int BeamCount(const NOTE* word);
// tenths x unit / 10, halves rounded away from zero.
int RoundTenths(int tenths, int unit);
// p with the vector's first component added to x and the second to the offset.
DrawPosition PlusVect(DrawPosition p, const C2Vect& v);
// The y at layout x on the line through first and last (integer division;
// first.y when both have the same x).
int InterpolateY(DrawPosition first, DrawPosition last, int x);
// Both cursors stand on the same cell of a's current strand.
bool ScoreCursorsAtSameCell(const STATE& a, const STATE& b);
// From `from` to `last`, the first note (beamable grace note for a grace
// group) with at least `level` beams, in `run`; false when none.
bool FindBeamRunStart(int level, STATE& run, const STATE& from, const STATE& last, bool grace);
// The last cell of the run that starts at runStart: the run stops before a
// note with fewer beams and, for notes, before a multiplet boundary; the
// group's last cell ends it in any case; cells without a beamed note are
// then stepped back over (never before the start).
bool FindBeamRunEnd(int level, STATE& runEnd, const STATE& runStart, const STATE& last, bool grace);
