// Pitch range and stave room of the music of a range: vertical extents of the
// notes in stave steps, the stave room an extent needs, the clef suggested by
// an extent and the octave moves of whole cells. Only strands on ordinary
// five-line staves (kind '5') take part in extents and octave moves.
//
// Extents are Span {low, high} in stave steps (0 the middle line, positive
// upwards), measured against the clef and key in force before each cell.
// Functions that return an EditResult leave the score unchanged when they
// fail. Not thread-safe beyond the range's score.
#pragma once

#include "notation/cursor/bloc.h"
#include "notation/model/clef.h"
#include "notation/model/edit_result.h"
#include "notation/model/span.h"
#include "notation/res/notation_strings.h"

class StaveGaps;

// Messages of the range checks (and kMessagePitchRange).
inline constexpr int kMessageStaveTooSmall = 15009;

// Extent of the pitched notes (grace notes included) of the current strand,
// and the union over every strand in scope; false when no pitched note was
// found (the extent is then left as it was).
bool StrandPitchExtent(const BLOC& range, Span* extent);
bool PitchExtent(const BLOC& range, Span* extent);
// The extent of all but the farthest `perThousand` thousandths of the
// notes on each side (0: PitchExtent); false when there is no pitched note.
bool PitchExtentOfMost(const BLOC& range, int perThousand, Span* extent);
bool StaffPositionExtent(const BLOC& range, Span* extent);
// Extent of the placed heights (ItmHeight) of every item of the range's
// cells in every strand in scope; false when there is no item.
bool HeightExtent(const BLOC& range, Span* extent);
// The staff-position extent of the range as it would sit under the clef
// (middle C's step under that clef added); {0, 0} without a pitched note.
Span ClefPitchExtent(const BLOC& range, CLEF clef);
// Treble, or bass when the middle of the staff-position extent
// ((low + high) / 2, truncated toward 0) lies below 0.
CLEF SuggestClef(const BLOC& range);
// The octave shift that keeps music near the stave under a new clef: an
// extent whose middle is below 0 moves up an octave at a time while its low
// end is below -6 and its high end below 0; otherwise it moves down while its
// low end is at least 1 and its high end at least 7. Octaves up count +1.
int OctaveShiftKeepingRange(Span extent);

// How far a span moved by shift reaches beyond margin + 4 on the side it
// moves to; 0 for shift 0; never below 0.
int StaveRoomExcess(int shift, int low, int high, int margin);
// OK, or failed with message 15009 and the excess as %1; excess out.
EditResult CheckStaveRoom(int shift, int low, int high, int margin, int* excess);
// The excess is the larger of the extent's high end and its negated low end.
EditResult CheckExtentRoom(Span extent, int* excess);
// The largest amount by which a scoped '5' strand's extent moved by the
// octaves reaches beyond its stave's extent; 0 when everything fits.
int OctaveShiftExcess(const BLOC& range, int octaves, const StaveGaps& gaps);

// Moves every cell of the scoped '5' strands from the start cell to the end
// cell by the octaves (all or nothing per cell, octaves 0 to 7). Without
// apply only tests and stops at the first cell that cannot move; with apply
// moves every cell that can. False when some cell could not move.
bool ShiftOctaves(const BLOC& range, int octaves, bool apply);
