// Multi-bar rests of a single-part score: runs of two or more bars holding
// only rests shown as one multi-bar rest, between a hidden "Start of bars
// rest" cell before the run's first rest and an "End of bars rest" cell after
// its last. The bars and their rests stay in the music.
#pragma once

#include "notation/model/edit_result.h"

class EditView;
class Score;
class Strand;

// The content code of the bar closed by the main bar line `close` (opened by
// `open`): 0 only rests; bit 0 other cells before the rests; bit 1 other cells
// after them; 7 the bar cannot join a multi-bar rest (a note, a rest with a
// lyric, a rest after other material, or no rest at all).
int BarsRestContent(const Strand& strand, int open, int close);

// True when the cell lies inside a multi-bar rest (always false for a score
// of more than one part).
bool InsideBarsRest(const Score& score, int strand, int cell);

// Joins the runs of joinable bars of the whole bars touched by cells
// first..last into multi-bar rests; the number of runs made.
int MakeBarsRests(Score& score, int strand, int first, int last);
// Turns the multi-bar rests touched by cells first..last (extended to their
// markers) back into separate bars; the number of markers removed.
int RemoveBarsRests(Score& score, int strand, int first, int last);

// The command (32846): in a single-part score joins the selection's bars, or
// separates them when the selection touches a multi-bar rest; beeps when
// there is nothing to do.
EditResult BarsRestCommand(EditView& view);
