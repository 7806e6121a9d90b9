// The octave commands: the notes (and grace notes) of the selection, or of
// the bars it touches, move one octave up or down keeping their
// alterations. A move that would take a note outside octaves 0 to 7 changes
// nothing and reports message 15017. Only standard and chord-symbol staves
// take part.
//
// Plain C++ over the score core; the view is reached through EditView.
// User-interface thread only.
#pragma once

#include "notation/formatting/pitch_range.h" // kMessagePitchRange (15017)
#include "notation/model/edit_result.h"

#include <functional>

class BLOC;
class EditView;

// Moves the notes of the range's cells (in every strand of the scope) by
// whole octaves; a dry run without apply. A cell one of whose notes would
// leave octaves 0..7 fails the whole change with 15017. Succeeds (changing
// nothing) for 0 octaves or when no cell holds a note.
EditResult OctaveChangeRange(BLOC& range, int octaves, bool apply);
// The change on the view's range with accidentals, stems, ties and spacing
// redone.
EditResult ApplyOctaveChange(EditView& view, BLOC& range, int octaves);

// The callbacks of 32796, 32797 (selection) and 32842, 32843 (bars); empty
// for other ids.
std::function<EditResult(EditView&)> PitchCommandCallback(int id);
