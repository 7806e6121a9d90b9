// The swing rhythm pass of playback and MIDI export.
//
// When a score plays with swing, quavers and semiquavers on the beat sound
// longer and those off the beat shorter. The score's music is never changed:
// before events are generated the pass fills, for every strand, a table of
// signed offsets in ticks (one byte per cell, held by the score) that the
// event generator adds to the length of the note or rest of that cell.
//
// Sections between time-signature changes swing when their denominator is 2
// or 4. Inside them, groups of cells that start on a crotchet boundary and
// end on one are swung when their finest value is a quaver, dotted quaver,
// semiquaver or dotted/double-dotted crotchet: offset = factor x balance / 8,
// where balance is the note's length on on-beat quavers minus its length on
// off-beat quavers. A multiplet counts as one value of its real length and
// its offset is shared out among its cells.
//
// Each strand is walked once (linear in its cells). User-interface thread
// (the generator's), or any thread that owns the score.
#pragma once

class Score;

namespace swing {

// Length of a note starting t 64ths into the bar and lasting d 64ths that lies
// in on-beat quavers, minus the length that lies in off-beat quavers.
int Balance(int t, int d);

} // namespace swing

// Builds the swing offset tables of every strand of the score when its swing
// flag is set (nothing otherwise). True when it ran to the end (also when
// swing is off).
bool SwingPass(Score& score);

// Frees the 64 swing offset tables.
void SwingTablesFree(Score& score);

// The swing offset in ticks of cell `cell` of strand `strand`; 0 outside the
// table or the strand range.
int SwingOffset(const Score& score, int strand, int cell);
