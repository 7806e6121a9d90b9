// Context rules shared by the cursors: which cells store the context, and
// how a cell's signature changes alter a running clef, key and time
// signature. Internal to notation/cursor; pure functions.
#pragma once

#include "notation/model/clef.h"
#include "notation/model/key.h"
#include "notation/model/lnk.h"
#include "notation/model/timesig.h"

namespace contextrules {

// The cell's head item is a bar line (the cells whose stored context the
// context scan reads).
int HeadIsBarline(const LNK* cell);
// A bar line, start-of-part or end-of-part item: the items that store the
// context in their BARINFO.
int IsContextHolder(const NOTE* w);
// Applies the cell's clef changes, key changes (KeyAddFifths) and time
// numerator and denominator changes to the outputs that are given; with
// keepClefOnNone a change to no clef leaves the clef as it was.
void ApplyCellChanges(const LNK* cell, CLEF* clef, KEY* key, TIMESIG* time, bool keepClefOnNone);

} // namespace contextrules
