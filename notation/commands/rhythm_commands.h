// Rhythm edits at the caret or in a block, each one undoable step:
// - Convert to note (32799, F12), Convert to rest (32800, Shift+F12) and Pad
//   with rests (32887, Ctrl+Shift+F12): the items inside the cells change,
//   every cell keeps its duration, so no other cell moves;
// - Merge notes (32801, M): the notes, rests or grace notes either side of
//   the caret become one of the summed value; Remove multiplet (32809,
//   Shift+M): every multiplet at the caret or in the block becomes one note
//   of its real length;
// - Split note evenly (32802, #), short-long (32804, \) and long-short
//   (32803): the note, rest or chord symbol at the caret becomes shorter ones
//   that fill the same time.
// Undo labels come from the command table ("rhythm edit" for merge, split
// and multiplet removal).
//
// Plain C++ over the score core; the view is reached through EditView.
// User-interface thread only.
#pragma once

#include "notation/commands/edit_executor.h"
#include "notation/model/edit_result.h"
#include "notation/model/note.h"

class BLOC;
class EditView;

// Split modes.
inline constexpr int kSplitEvenly = 0;
inline constexpr int kSplitShortLong = 1;
inline constexpr int kSplitLongShort = 2;

// Rests to notes over the range's cells (from the start cell, the next one
// when the start stands inside a cell, to the end cell, in every strand in
// scope): a ghost rest (`ghost`) or a shown rest (`visible`) takes the pitch
// of words[0]; further words become chord notes of the cell's value. Nothing
// that qualifies: failed with a beep, nothing changes.
EditResult ConvertRestsToNotesOnRange(
    EditView& view, BLOC& range, bool invalidate, const NOTE* words, int count, bool ghost, bool visible);

// On a chord-symbol stave: the chord word (its value and dots taken from
// each cell) stands in place of the hidden rests (`ghost`), else the shown
// rests or rootless chord items (`shown`), else the chord symbols
// (`chordSymbols`) of the range; with `adjust` its name shows as the symbols
// before it say (a repeat as a slash or hidden), else in full. The chord
// symbols left standing in the range and those after it are shown again as
// the symbols before them say. Nothing that qualifies: failed with a beep,
// nothing changes.
EditResult ConvertRestsToChordSymbolsOnRange(EditView& view, BLOC& range, bool invalidate, NOTE chord, bool bold,
    bool ghost, bool shown, bool chordSymbols, bool adjust);

// The pitches of `words` join the chord of every note cell of the range (in
// every strand in scope), each at its stave step under the clef and key of
// the cell; steps a chord has already are left out. No cell that takes a
// pitch: failed with a beep, nothing changes.
EditResult AddPitchesToChordsOnRange(EditView& view, BLOC& range, bool invalidate, const NOTE* words, int count);

// Notes to rests over the range's cells: a note or chord (`notes`; its
// leading grace notes go too) becomes one rest of its value, a ghost rest
// (`ghost`) a shown rest. Nothing that qualifies: failed with a beep.
EditResult ConvertToRestsOnRange(EditView& view, BLOC& range, bool invalidate, bool ghost, bool notes);

// The commands. Convert to note fills shown rests only without a block;
// Convert to rest turns notes into rests only without a block; Pad with
// rests shows the ghost rests of the caret's (or the block's) bars.
EditResult ConvertToNoteCommand(EditView& view);
EditResult ConvertToRestCommand(EditView& view);
EditResult PadWithRestsCommand(EditView& view);

// Merge notes: refused (beep) with a block, at the start of a note or rest,
// on a multiplet boundary, across a bar line, for cells of different kinds
// or a sum that has no single note value.
EditResult MergeNotesCommand(EditView& view);

// Remove multiplet: refused (beep) outside every multiplet.
EditResult RemoveMultipletCommand(EditView& view);

// Split: refused (beep) with a block, inside a cell, on a cell without a
// note, rest or chord symbol, or for an item that gives fewer than two parts.
// A grace-note cell splits into two grace notes (SplitGraceNoteCommand).
EditResult SplitNoteCommand(EditView& view, int mode);

// The callbacks for the binding table (empty for other ids).
EditCallback RhythmCommandCallback(int id);
