// The chord accidental layout: when a chord shows several accidentals, they
// stand side by side in columns to the left of the heads (1, 2, 3 ...
// leftwards; 0 no accidental) so that no two signs overlap. The columns are
// stored in each note's `drAc`, where the drawing reads them. Not
// thread-safe beyond the chord's own cell (the pitch cache is per thread).
#pragma once

#include "notation/model/clef.h"
#include "notation/model/item_ref.h"
#include "notation/model/scale_state.h"
#include "notation/model/value_pair.h"

// Assigns the accidental columns of the chord of the reference's cell (the
// notes' stave steps under the clef and key, their signs under the key).
// False when the chord has no pitched item or no column changed; with apply
// the columns are written back into the notes' `drAc`.
bool ArrangeChordAccidentals(
    const ItemRef& chord, CLEF clef, const ValuePair& keyShift, const ScaleState& state, bool apply);
// The note-head flipping (ItemRef::FlipHeads with apply), then
// ArrangeChordAccidentals; true when either changed something.
bool ChordArrangeAll(
    ItemRef& chord, CLEF clef, const ValuePair& keyShift, const ScaleState& state, bool apply);
