// Deleting a clef, clef change, key change, time change or the time
// signature at the start of a piece: the delete command hands a selection
// that names one such item here. A signature is not simply removed: the
// signature in force before it is set again over the stretch it governed
// (SetClef, SetKeySignature, ApplyTimeSignature), after a question where
// the change would move music.
// User-interface thread (the view's score).
#pragma once

#include "notation/model/edit_result.h"

class EditView;
class RangeHolder;

inline constexpr int kMsgTimeSignatureAmbiguous = 15046;
inline constexpr int kMsgStartTimeSignatureShared = 15029;

// Whether the selection names one item of a kind handled here.
bool IsDeletableSignatureItem(const RangeHolder& selection);

// The dispatcher: a silent beep when the selection does not name one item;
// any other kind of item is a silent failure.
EditResult DeleteSignatureItem(EditView& view, RangeHolder& selection, bool redraw);
