// Item > Properties > Offset (33013): the item under the caret nudged
// sideways through the item offset dialog, as one undoable edit. With a
// block selection the dialog only confirms: OK (offset zero) clears the
// offsets of every item in the block, a non-zero offset beeps and changes
// nothing. User-interface thread only.
#pragma once

#include "notation/commands/edit_executor.h"

EditResult ItemOffsetCallback(EditView& view);
