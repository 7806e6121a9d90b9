// ViewState: what a score view hands to the undo store with every snapshot
// and gets back on undo and redo: its caret position and, opaque to the
// score document, the rest of its state (the selection range snapshot, the
// in-place text editor and the drawer's display words), copied by value.
// Plain value.
#pragma once

#include "notation/score/caret_position.h"

#include <any>

struct ViewState {
    CaretPosition caret;
    std::any view;
};
