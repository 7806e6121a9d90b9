// The line formatting driver: lays a score's lines out again from a cursor
// (or from the start) with the score cursor's line filling, records every
// line start in the line table, notes the first line whose layout changed,
// trims the bar index and line table and updates the page and line counts;
// the whole-score check and format; and the fitting of the stave width to
// the widest bar.
//
// These walk the score with the score cursor, so they live in the score
// operations library above the cursors. User-interface thread, or the
// import worker that owns the score.
#pragma once

#include <cstdint>

class STATE;
class Score;

// Progress check-list item of the formatting step.
inline constexpr int kFormattingChecklistItem = 1377;

// Lays the lines out from `from`'s line (one line earlier when asked and
// possible), else from the start. `from` (when given) recounts its lines as
// the layout passes it. With showProgress the progress dialog shows
// "Formatting line %d" and can cancel: the score's status then gets
// 0x10000, the tables keep their state of that moment and the result is
// false. Otherwise true when some line's layout changed; the first such
// line is stored in *firstChanged (when given). A one-stave score loses
// the multi-bar rests a line break cuts.
bool FormatLines(Score& score, STATE* from, bool oneLineEarlier, int* firstChanged, bool showProgress);
// FormatLines(score, from, false, null, false).
bool FormatFrom(Score& score, STATE* from);
// The first line that holds more than one bar and needs more room than the
// page layout now gives it (its cells up to the next line's start, with the
// closing bar line's note width and the next line's change room, wider than
// the stave less the line's name margin and start-of-line signatures); -1
// when every line fits or the score has no page layout. Stored line breaks
// overflow so when the room shrank after they were made: a file laid out
// under other margins, stave names added or lengthened, a stave added.
int FirstOverfullLine(const Score& score);
// Lays every line out again (FormatLines from the start) when some line
// overflows (FirstOverfullLine); true when it did.
bool RebreakOverfullLines(Score& score);
// Removes every line break, runs the score check (through the score
// services), lays out every line and fits the stave labels; the check's result.
std::uint32_t CheckAndFormat(Score& score, const char* title, std::uint32_t options, bool showProgress);
// Widens the staves to the widest bar of the music when they are narrower
// (a smaller music size when that bar is wider than the page less 2) and
// decides whether the stave labels are shortened; 0.
int FitStaveWidthToMusic(Score& score);
