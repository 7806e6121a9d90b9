// Chord formatting: arranges the note heads of every chord of a range
// (heads a step apart on both sides of the stem), removes doubled pitches
// and arranges the chords' accidentals against those in force in the bar.
// A chord is a cell holding more than one item.
//
// Not thread-safe: a range is used by the thread that owns its score.
#pragma once

#include "notation/cursor/bloc.h"

// "Formatting chords...": for every strand of the range's scope, every cell
// from the start cursor up to (not including) the end cursor's cell that
// holds more than one item gets STATE::ArrangeChordAtCursor (heads,
// unisons, accidentals). Follows the progress protocol (check-list line
// 1370); a cancel sets the range's abort bit. The range's scope bits and
// current strand are restored. Whether any chord changed.
bool FormatChords(BLOC& range);

// Re-arranges (apply) or tests (no apply) the accidentals of every chord of
// the strands in scope, the end cursor's cell included. In test mode it
// stops at the first chord that would change. The current strand is
// restored; sends no progress. Whether a chord changed (would change).
bool FormatChordAccidentals(BLOC& range, bool apply);
