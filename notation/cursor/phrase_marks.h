// Phrase marks as the strands store them: the cell word of the first note
// of a mark holds phrase field 1, that of its last note field 2, and the
// notes in between that the curve must clear (its control notes) field 3; bit
// 16 of each of those cells (and of the bar lines under the mark) gives the
// side, 1 above. These operations insert and re-lay marks over a range, find
// the mark around a range, and compute the outline points that the drawer
// shapes the curve over. Each line of a mark is laid out by itself.
//
// Heights are in stave steps, up positive; times in 64ths. The operations
// work on the range's current strand and leave the range's cursors where
// they found them unless said. Not thread-safe beyond the range's score.
#pragma once

#include "notation/cursor/phrase_outline.h"

class BLOC;
class STATE;

// ---- Range queries ---------------------------------------------------------------
// True when (checkStart and the start cell opens a mark), (checkEnd and the
// end cell closes one), the start cell closes a mark, the end cell opens one,
// or a cell strictly between them opens or closes one.
bool PhraseOverlaps(const BLOC& range, bool checkStart, bool checkEnd);
// Widens the range to the mark it lies in: the start seeks back to the
// nearest mark start when its phrase context is set, the end forward to the
// nearest mark end when its context is set. Whether the start was sought
// (false when the end had no context).
bool FindPhraseAround(BLOC& range);
// The start cell opens a mark, the end cell closes it, and nothing overlaps.
bool IsExactPhrase(const BLOC& range);
// Mark starts against mark ends among the range's note and rest cells: 1 more
// starts, 2 more ends, 0 equal.
int PhraseBalance(const BLOC& range);
// The phrase context (0 outside, 1 start, 2 end, 4 inside) of a strand.
int PhraseContextOf(const STATE& cursor, int strand);

// ---- Edits -------------------------------------------------------------------------
// Marks the range as one phrase mark on the side (1 above) and lays out its
// control notes; false (nothing changed) unless both end cells hold a note or
// a shown rest. The working cursor is rewound.
bool InsertPhraseMark(BLOC& range, int side);
// Lays out each line of the range by itself (RelayPhraseSegment per line).
void RelayPhraseLines(BLOC& range, int side);
// Lays out the cells from the working cursor to cell `lastIndex`: the cells
// between the first and last outline points get field 3 when on the convex
// outline, else 0, and the side bit.
void RelayPhraseSegment(BLOC& range, int lastIndex, int side);
// Re-lays the marks around the cursor in one strand (0..63) or every strand
// (71). Side mode: 0 or 1 that side, 4 the opposite of the mark's present
// side, anything else (negative, 2, 3) keeps the present side. Whether any
// strand lay inside a mark.
bool RelayPhraseMarks(const STATE& cursor, int strand, int sideMode);

// ---- Heights of the cursor's cell -------------------------------------------------------
// +1 (side 1) or -1 when the cell carries a tie, else 0.
int TieRoomStep(const STATE& cursor, int side);
// The outer height of a note (head, or stem end when its stem points to the
// side) or rest (4 steps out from its place).
int PlainNoteOuterHeight(const STATE& cursor, int side);
// As PlainNoteOuterHeight; inside a beamed group the beam's height at the note.
// Scale k (at least 1) multiplies the heights.
int NoteOuterHeight(const STATE& cursor, int side, int scale);
// The height a mark must clear at the cell: a bar line's outer stave line, a
// note's or rest's outer height (or, with flags bit 0, a multiplet bracket on
// the same side over it), plus the tie room.
int PhraseCellHeight(const STATE& cursor, int side, int flags);
// The height at a bar line with a line break: of the next note (seek flags
// 0x200) or the previous one (0x100).
int PhraseBarlineHeight(const STATE& cursor, int side, int seekFlags, int flags);
// (time - origin, height) of the cell; (-1, 0) for a cell that contributes
// nothing (neither a note, a shown rest nor a line-break bar line).
OutlinePoint PhrasePoint(const STATE& cursor, int side, int flags, int timeOrigin);

// ---- Point lists ------------------------------------------------------------------------
// `list.Count()` cells from the cursor: contributing cells active with their
// points, the others (-1, 0) inactive. The time origin is the cursor's cell.
void FillPhrasePoints(PhraseOutline& list, int side, const STATE& cursor, int flags);
// One point per cell of the range with a phrase field or a line break (when
// more than one), timed from the range's start. The working cursor is kept.
PhraseOutline PhrasePointsFromRange(BLOC& range, int side);
