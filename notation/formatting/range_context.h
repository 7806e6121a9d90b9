// Range contexts: building a range over a score and moving the ends of a
// range (BLOC) to musically meaningful places: whole bars, bars joined by
// ties, grace notes, the first and last note, a single cell; and the small
// range utilities the editing commands and formatting passes share.
//
// Every function takes the range as its first argument and moves its
// cursors with the range's own scope bits as move flags (0x2000 / 0x4000:
// the current strand only; neither: every strand follows). Only
// SwapEndCells and FixNegativeDurations change the score.
//
// Not thread-safe: a range is used by the thread that owns its score.
#pragma once

#include "notation/cursor/bloc.h"
#include "notation/cursor/mplt_info.h"

class Score;
class StringPool;
class TimeCursor;

// The seek flag words that the range-end moves use.
inline constexpr int kSeekBackAnyBarline = 0x102;
inline constexpr int kSeekBackMainBarline = 0x105;
inline constexpr int kSeekBackPastMainBarline = 0x106;
inline constexpr int kSeekForwardAnyBarline = 0x201;
inline constexpr int kSeekForwardMainBarline = 0x205;
inline constexpr int kSeekForwardPastMainBarline = 0x206;

// A range whose three cursors stand at the start of the strand (strand 0
// when the index lies outside the part count); flags 0, reserved words -1,
// progress lines 0.
BLOC MakeScoreRange(Score& score, int strand);

// Steps the working cursor forward with the flags unless the range is empty
// (working and end cursor at the same place); the time stepped, 0 for an
// empty range.
int StepUnlessEmpty(BLOC& range, int flags);

// Widens the range by the smallest time step at both ends: the end cursor
// (unless at the end of its part) moves forward by one sixty-fourth and on
// to the next cell boundary when that leaves it inside a cell; the start
// cursor (unless at the start of its part on a cell boundary) moves back by
// one sixty-fourth and back to that cell's start when inside a cell.
void WidenOneUnit(BLOC& range);

// Moves the ends out to whole bars. The start needs moving unless it stands,
// on a cell boundary, on a main bar line or the start of its part; the end
// unless it stands, on a cell boundary, on a main bar line or the end of its
// part; when neither needs it but both are on one cell, the start does.
// With moveStart the start seeks back to a main bar line (0x105, or 0x106
// when the range spans no time) and, when that reaches the start of the
// part, forward to the time-signature item; with moveEnd the end seeks
// forward to a main bar line (0x205). Returns true.
bool ExtendToWholeBars(BLOC& range, bool moveStart, bool moveEnd);

// Whether the first note or chord-symbol cell after the cursor (on its
// current strand) is tied from the note before it; with a note value (1-7)
// that cell's note must also have that value, 0 takes any value.
bool TieContinuesAcrossBar(const STATE& cursor, int noteValue);

// The end seeks forward to the next bar line (0x201), then on past the
// following bar lines (0x206) for as long as the music after the bar line
// is tied into it (TieContinuesAcrossBar with the note value). Returns true.
bool ExtendOverTiedBars(BLOC& range, int noteValue);

// When grace notes stand both just before the start and just after the end
// (up to the nearest note, rest or bar line), the start moves back to the
// first and the end forward to the last of them; the time moved (both ends
// added), 0 and nothing moved when either side has none.
int ExtendOverGraceNotes(BLOC& range, int stepFlags);

// Moves the start forward to the first cell holding a note (stepping off a
// cell it is inside) and the end back to the last one. False, and nothing
// moves, when there is no such pair with the first before the last.
bool TrimToNotes(BLOC& range);

// Whether a phrase mark may be put on the range. An end at the end of the
// part first moves back by one time step. False, with the range put back as
// it was, when the range spans less than 4 sixty-fourths or either end lies
// inside a multi-bar rest.
bool CheckPhraseSpan(BLOC& range);

// The start cursor moves to the cell index (current strand) and is copied
// into the working and end cursors.
void CollapseToCell(BLOC& range, int cellIndex);

// Exchanges the contents of the start and end cells of the current strand;
// each cell keeps its stored time. False (nothing changed) when either
// cursor has no cell or both stand on the same cell.
bool SwapEndCells(BLOC& range);

// Corrects the negative stored times of the cells of the strands in scope
// that hold no note, rest or bar line, between the start cell (the next one
// when the start is inside a cell) and the end cell; whether a cell changed.
bool FixNegativeDurations(BLOC& range);

// Strand i's stave holds two or more strands (voices); false for a strand
// on no stave.
bool StrandSharesStave(const STATE& cursor, int strand);

// Inverts the bracket side (bit 3 of the second word) of a multiplet record.
void MpltTogglePlacement(MPLTINFO* info);
