// The bar commands of the score view: bar-line styles and repeat marks
// (Item > Bar line), first- and second-time brackets, and inserting and
// deleting whole bars in every strand at once.
//
// The operations on the score work on the strands' cells directly and
// rebuild the bar index and the line table once, so each is linear in the
// score. Bar lines stand at the same time in every strand; the operations
// find each strand's bar line by its time (a strand whose cell does not
// start at that time is left alone).
#pragma once

#include "notation/commands/edit_executor.h"
#include "notation/model/edit_result.h"
#include "notation/model/note.h"
#include "notation/model/timesig.h"

#include <vector>

class EditView;
class STATE;
class Score;
class Strand;

// Clears the tie marks of the first note or rest cell from `from` on: a tie
// is marked on the note where it ends, so this is the tie that crosses into
// that cell from the music before it. Used where the music before it changed.
void UntieNoteCellFrom(Strand& strand, int from);

// Request codes of BarlineCommand.
inline constexpr int kBarlineDouble = 1; // double / standard, or an extra bar line
inline constexpr int kBarlineRepeat = 2; // repeat start or end
inline constexpr int kBarlineFinal = 3; // final / double

// The refusals of First time and Second time that say why.
inline constexpr int kMessageFirstTimeAtBarline = 15122; // the caret on no bar line
inline constexpr int kMessageFirstTimeNotAtRepeat = 15123; // on a repeat bar line
inline constexpr int kMessageFirstTimeNoRepeatEnd = 15124; // no end repeat ahead
inline constexpr int kMessageSecondTimeAtBarline = 15125; // no bar line at or after the caret
// 6: the "Barline properties" dialog on the bar line at the caret (item
// properties, 33010, on a bar line).

// The bar-line commands on the view's caret (codes above). Fails with a beep
// at the very start of the music, with message 15030 for a repeat inside a
// first- or later-time bracket, and silently when there is no bar line to
// change.
EditResult BarlineCommand(EditView& view, int code);
// Whether the caret ends a piece begun with an upbeat inside an unfinished
// bar (no strand has music past it): Bar line closes that short last bar
// with a bar line counted as a bar, Final bar line with the final bar line.
bool ClosesLastBarShort(const STATE& caret);

// The cell index in each strand of the cell that starts at the time of
// strand `strand`'s cell `cellIndex` (the first of several at that time), or
// -1 for a strand that has no cell starting then.
std::vector<int> CellsAtSameTime(const Score& score, int strand, int cellIndex);

// Writes the bar-line word into the bar line at the time of the given cell in
// every strand: word, nNo := numbered, and, where the strand's bar line ends
// a bracket, bvE := hookEnd. The other BARINFO fields stay. The number of
// bar lines written (0 when the word is no bar line).
int SetBarlineInAllStrands(Score& score, int strand, int cellIndex, NOTE word, bool numbered, bool hookEnd);

// Puts `count` empty bars (a whole-bar rest, hidden unless `ordinaryRests`,
// and a standard bar line each) after the main bar line at or before the
// given cell (after the start of the part when there is none) in every
// strand. Bars of another time signature get a time change before them (at
// the start of the part: the score's starting signature) and a change back
// to the signature that was in force there after them. The number of bars
// inserted; the cells inserted
// per strand go to *insertedCells and the strand's index of the first new
// cell to *insertedAt.
int InsertBarsAt(Score& score, int strand, int cellIndex, int count, bool ordinaryRests, const TIMESIG& ts,
    int* insertedCells = nullptr, int* insertedAt = nullptr);

// Removes the whole bars that cells first..last of the strand touch, in
// every strand: the cells after the bar line (or start of the part) at or
// before `first` up to the bar line at or after `last`. Refuses signature
// changes inside (message 15031) and part of a bracket (15032). With
// `perform` clear only checks. *startCell (when given) receives the strand's
// cell index of the bar line the gap closes on.
EditResult RemoveBarsBetween(Score& score, int strand, int first, int last, bool perform, int* startCell);

// Brackets between two bar lines of a strand (cell indices), in every
// strand. SetBracket numbers the bracket on from a bracket that ends at
// `start` (1 otherwise) and refuses an eighth; ClearBracket clears the
// start's and end's bracket fields (true when a bar line was found).
bool SetBracket(Score& score, int strand, int start, int end);
bool ClearBracket(Score& score, int strand, int start, int end);

// The view commands.
EditResult InsertBarsCommand(EditView& view);
EditResult DeleteBarsCommand(EditView& view);
// Cut bars: as Delete bars (its own question), the selected music copied to
// the clipboard first; a failed copy removes nothing.
EditResult CutBarsCommand(EditView& view);
EditResult FirstTimeBracketCommand(EditView& view);
EditResult SecondTimeBracketCommand(EditView& view);

// The bar commands the view runs without the executor (Compress end).
bool HasBarDirectCommand(int id);
bool BarDirectCommandEnabled(const EditView& view, int id);
EditResult RunBarDirectCommand(EditView& view, int id);
// The enable test of the bar commands whose rule is their own.
bool BarCommandOwnTest(const EditView& view, int id);
// The callback of a bar command id of the command table, or none.
EditCallback BarCommandCallback(int id);
