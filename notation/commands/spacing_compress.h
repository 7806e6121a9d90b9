// Delete space with a block selected: the excess space of the block's cells
// (what their items do not need) is taken out in every strand, so parallel
// strands stay aligned. One "spacing" undo step.
//
// Plain C++ over the score core; the view is reached through EditView.
// User-interface thread only.
#pragma once

#include "notation/model/edit_result.h"

class BLOC;
class EditView;

// Removes the excess space between the range's start and end in every
// strand (the spacing pass that closes gaps), lays the lines out again and
// repaints. A negative measure is a silent failure and changes nothing; a
// range without excess succeeds with nothing changed. The caret keeps its
// cell, its positions following the removed space.
EditResult CompressRangeSpace(EditView& view, BLOC& range, bool invalidate);

// The block form used by Delete space: the block as selected, not widened.
EditResult CompressBlockSpace(EditView& view);
