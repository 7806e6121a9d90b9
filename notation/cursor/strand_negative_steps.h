// The negative-step clean-up of a stretch of a strand. Editing can leave a
// cell that carries no time of its own (a marking, a signature change) with
// a negative stored step; the clean-up moves such a deficit onto the cells
// that carry the music.
#pragma once

class Strand;

// Forwards from first + 1 to last (-1 or beyond the end: the last cell), a
// cell without notes, rests, bar lines or the end of the part whose stored
// step is negative gives the deficit to the next cell; then backwards from
// last - 1 down to first + 1, such a cell (multiplet boundaries excepted)
// whose next cell has a negative step takes it back, so that a deficit
// ends on a marking rather than on the music. Nothing for fewer than two
// cells. Whether any step changed. Linear in the stretch.
bool StrandFixNegativeDurations(Strand& strand, int first, int last);
