// After an edit the hairpins and phrase marks that the edited range touches
// are placed again: a hairpin's height follows the notes it now spans, a
// phrase mark's curve the notes under it (each keeps its side).
//
// Plain C++ over the score core. User-interface thread only.
#pragma once

class BLOC;
class EditView;

// Every strand of the score: each hairpin that starts in the range's bars
// (from the range's start to its end, widened to the marks they cut into)
// gets its height again within the stave's extent, and each phrase mark
// around a cell of the range is laid out again on its side (through the
// view, which owns the curve geometry). Whether anything was placed. The
// range's cursors are left as they were.
bool PlaceMarksInRange(EditView& view, BLOC& range);
