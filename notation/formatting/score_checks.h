// Score checks: the repair of a score whose strands may not agree with each
// other (negative stored times, tempo and clef changes that stand in some
// parallel strands only, bar-line information out of date, bars that do not
// add up, bar lines and notes that do not line up), run on an imported score
// before formatting and by the bar-correction command; and the small
// score-level passes it ends with.
//
// Lists of corrected bars: the beats-in-bars check writes "%d" then ", %d"
// (AppendBarNumber); the tempo and clef checks write their numbers after a
// "," without a space, built on a copy of the text and kept only when the
// result is not empty and shorter than the room.
//
// Runs on the thread that owns the score (the import worker or the user
// interface thread); progress goes through the synchronous progress message.
#pragma once

#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"

#include <string>

class Score;

// Runs the checks in order; the progress level is the low byte of `level`
// (0: nothing is sent; otherwise every step's title is sent on line 1 at 0 %,
// and a step whose message answers cancel is skipped). True when anything
// was repaired.
bool CheckScore(Score& score, std::string* text, int room, int level);

// Every strand's first cell gets stored time 0; a later cell with a negative
// stored time gets 0 (the last cell) or 1 when it and the next cell both hold
// an item other than a span marker (else 0), the next cell giving up what was
// added. The number of negative times repaired.
int CheckCellOrder(Score& score);

// The lyric items of every strand's first cell anchor the score's lyric lines;
// when some anchor's line is not a line of its part, or the anchors do not
// number the lines of the lyric-line map, every strand's anchors are made
// again from the map (one per line of the strand's part, in map order).
// Whether they were made again.
bool CheckLyricAnchors(Score& score);

// Tempo changes that some parts have at a moment and others lack (or that
// stand at different times in the bar) are deleted from every strand; the
// bar numbers are listed. Nothing with fewer than two parts. The count of
// deletions.
int CheckTempoChanges(Score& score, std::string* text, int room);

// The same per stave (staves holding more than one strand) for clef changes.
int CheckClefAlignment(Score& score, std::string* text, int room);

// A score cursor at the start brings the clef, key and time signature stored
// on every bar line up to date; the smallest bar number changed, or -1.
int FirstFlaggedBarOfScore(Score& score);

// In every strand the first rehearsal mark of each cell is numbered 0, 1, 2 …
// in order; the number of marks.
int NumberRehearsalMarks(Score& score);
