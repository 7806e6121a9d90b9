// An extra bar line inside a bar (the Bar line command away from a bar
// line): it goes at the same time into every strand, and a note, rest or
// ghost rest that sounds across that time in some strand is split there into
// tied pieces first, a multiplet across it cut as one note (the user is asked
// before notes, rests or multiplets are split). In the last bar of the music
// a strand that ends short of the point is padded up to it with hidden rests.
// Afterwards the structural items standing at the point gather into the bar
// line's cell and a beamed group running across it is formed again.
//
// The work is confined to the bar: when something is split, the bar's cells
// are re-timed from their values in every strand, the pieces and the bar
// line go in, and the closing bar lines meet again (the music after them
// moves alike in every strand; the spacing gives the bar its room). Linear
// in the cells of the bar plus a walk of each strand to it.
#pragma once

#include "notation/model/edit_result.h"

class EditView;
class Score;

// What a split at the point would cut (the flags of the parallel insertion):
// 1 a ghost rest, 2 a rest, 4 a note or chord symbol, 8 a multiplet.
inline constexpr int kSplitGhostRest = 1;
inline constexpr int kSplitRest = 2;
inline constexpr int kSplitNote = 4;
inline constexpr int kSplitMultiplet = 8;

// Message 15052: a strand's music ends before the point.
inline constexpr int kMsgEndOfMusicSeekingBarline = 15052;

// The extra bar line at `timeInBar` (from the bar's main bar line) of the bar
// holding cell `cell` of strand `strand`; in that strand it goes before
// `cell` when that cell starts at the time. With doIt clear only checks and
// gives the split flags in *splitFlags. Refuses (beep) bars whose bar lines
// do not meet; 15052 when some strand's music ends before the point outside
// the last bar of the music (in it the strand is padded when doIt is set).
// With doIt set splits and inserts; the
// strand's index of the new bar line goes to *insertedAt and the index of
// the cell that closes the bar afterwards to *barEnd.
EditResult InsertExtraBarlineAt(Score& score, int strand, int cell, int timeInBar, bool doIt, int* splitFlags,
    int* insertedAt = nullptr, int* barEnd = nullptr);


// The same split without the bar line: every strand gets a cell starting at
// `timeInBar` of the bar (a note, rest or multiplet sounding across it is
// cut into tied pieces; a strand ending short of it in the last bar of the
// music is padded), so that an item can then stand at that one point in all
// strands. With doIt clear only checks and gives the split flags; with it
// set the strand's index of the cell starting at the point goes to
// *boundary.
EditResult SplitStrandsAt(Score& score, int strand, int cell, int timeInBar, bool doIt, int* splitFlags,
    int* boundary = nullptr);
