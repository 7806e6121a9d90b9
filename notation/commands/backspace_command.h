// The Backspace command (32885, no menu entry): the caret steps back one
// place, as the Left key moves it, settles on the cell it reached and the
// Delete command's operation deletes there: the item before the caret goes.
#pragma once

#include "notation/model/edit_result.h"

class EditView;

inline constexpr int kBackspaceCommandId = 32885;

// With a block selected only a beep. Otherwise the caret makes one Left
// step; when it moved it settles (onto its bar's whole-bar rest when the bar
// has one, else back to the start of its cell; off a closing multiplet
// marker of no space onto the cell before) and Delete runs there. The
// result never beeps: a caret at the start of the music stays silent.
EditResult DeleteBeforeCaretCommand(EditView& view);
