// Item > Properties > Offset (33013): the item under the caret nudged
// sideways through the item offset dialog, as one undoable edit. A block
// selection takes "Set zero" only as a refusal for now (non-zero beeps, zero
// ends without a change). User-interface thread only.
#pragma once

#include "notation/commands/edit_executor.h"

EditResult ItemOffsetCallback(EditView& view);
