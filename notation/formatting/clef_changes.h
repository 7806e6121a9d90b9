// Clef changes over a range: writing a clef into the clef or clef-change
// items at one moment of every strand of a stave, and over a range whose
// start cell holds the clef (or clef change) to rewrite. The change to no
// clef (0xF00015B2) is the place holder a clef change leaves where the clef
// in force is to be restored. Not thread-safe beyond the range's score.
#pragma once

#include "notation/cursor/bloc.h"
#include "notation/model/clef.h"
#include "notation/model/edit_result.h"
#include "notation/model/value_pair.h"

// Rewrites the clef or clef-change item of the cell at the cursor's moment in
// every strand of the cursor's stave to the clef (strands inside a cell are
// skipped); whether any item changed.
bool SetClefItemsAtTime(STATE& cursor, CLEF clef);

// Writes the clef at the range's start: a clef item is replaced when it
// differs; a clef change goes when the clef before it already is the new
// clef, else it is replaced. The end cell's clef change is set to the clef in
// force after the range (removed when that is the new clef), and every clef
// change strictly inside the range becomes the change to no clef. The clefs
// stored on the bar lines are stamped again. False, nothing changed, when the
// start cell of some strand in scope holds no clef or clef change.
bool ApplyClefToRange(BLOC& range, CLEF clef);

// Sets the range up for a clef change on the current stave: a range without
// time span is stretched to the next clef or clef change (or the end of the
// part); a range whose ends stand at the same time of the same bar fails
// (without a message). The start is then moved to where the change goes: the
// start of its cell when the cell holds a clef or clef change, starts the part
// or holds a bar line; else, after the first bar, a cell of the bar holding a
// clef or clef change (looking forward first, then back) when there is one;
// else, in the first bar, back over the ghost rests before it when that
// reaches the start of the part.
EditResult PrepareClefChange(BLOC& range);

class StaveGaps;

// What a clef change is asked to do besides writing the clef.
struct ClefChangeRequest {
    int octaves = 0; // octaves the notes move (from ChangeClefKeepingRange)
    const StaveGaps* roomCheck = nullptr; // when set, the music must fit the stave room
    bool apply = false; // false only tests
};

// Changes the clef over the prepared range (PrepareClefChange): tests the
// octave move (15017) and, when asked, the stave room (15009); with apply,
// puts a clef change restoring the clef in force at the range's end (unless
// a clef change or the end of the part stands there), a place holder at its
// start, moves the notes by the octaves and writes the clef
// (ApplyClefToRange). Place holders left over are removed. Nothing is done
// when the clef is the one in force, no octave move is asked and the range
// holds no clef change. The excess of a failed room check goes to *excess.
EditResult ChangeClef(BLOC& range, CLEF clef, const ClefChangeRequest& request, int* excess = nullptr);

// ChangeClef with the octave move that keeps the music near the stave under
// the new clef (OctaveShiftKeepingRange) when keepRange is set, else none.
EditResult ChangeClefKeepingRange(
    BLOC& range, CLEF clef, bool keepRange, ClefChangeRequest request, int* excess = nullptr);

// Succeeds without change when the clef in force at the start already is the
// clef (then, when removeChanges is set, a clef change of the stave at the
// start goes); otherwise ChangeClefKeepingRange.
EditResult ChangeClefIfDifferent(BLOC& range, CLEF clef, bool keepRange, const ClefChangeRequest& request,
    int* excess = nullptr, bool removeChanges = false);

// Moves the notes, texts and symbols of the cells of the range (strands in
// scope on ordinary five-line staves) by steps; with all false it stops at
// the first cell that moved. Fails with a beep when no cell moved.
EditResult MoveNotesVertically(BLOC& range, int steps, bool all);

// Makes the first part of the stave current, unless the current strand
// already lies on it; the stave of the current strand.
int SelectStave(BLOC& range, int stave);

// The music of the current stave over a range, as the instrument and
// transposition dialog reads it.
struct StaveRangeDescription {
    int lowStep = 0; // lowest and highest note, stave steps
    int highStep = 0;
    CLEF startClef; // the clef at the start; no clef when the stave changes clef in the range
    ValuePair keyBefore; // the key and clef in force before the first cell
    CLEF clefBefore;
    ValuePair transposition; // the part's transposition
    bool keyMode = false; // the score shows written (transposed) pitch
};

// False, *out untouched, when the current stave has no pitched note in the range.
bool DescribeStaveRange(const BLOC& range, StaveRangeDescription* out);
