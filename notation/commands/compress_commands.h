// Compress bar (undoable): the excess space of the bars of the selection, or
// of the caret's bar, removed in every strand (the block compression of
// spacing_compress.h over whole bars). Compress end (a direct command, no undo step): the free
// space after the end of the music removed in every strand.
#pragma once

#include "notation/model/edit_result.h"

class BLOC;
class EditView;

// Compress bar (32844): the selection widened to whole bars first.
EditResult CompressBarCommand(EditView& view);
// Compress end (32841): 1 when space was removed, else 0. The caret keeps
// its place unless it stood in the space removed (then it waits at the new
// end of the music).
int CompressEnd(EditView& view, int allowance);
