// The hairpin commands (crescendo, diminuendo, swell, fade): over a block
// they put a hairpin from its start to its end (the dynamics ppp..mf inside
// go, a hairpin it overlaps is taken away first; a block shorter than four
// units or with an end inside a multi-bar rest fails silently); on a block
// that is exactly one hairpin, or with the caret inside one, they open the
// hairpin selector on it (its shape and levels changed, or the hairpin
// removed). Each is one undo step ("typing").
//
// Plain C++ over the score core; the view is reached through EditView.
// User-interface thread only.
#pragma once

#include "notation/model/edit_result.h"

class BLOC;
class EditView;

// Inserts a hairpin of the kind (0 crescendo, 1 diminuendo, 2 swell, 3 fade)
// over the range of one strand on the side (1 above).
EditResult InsertHairpin(EditView& view, BLOC& range, int kind, int side);
// Runs the hairpin selector on the hairpin from the range's start cell to
// its end cell: OK stores the new start and end words, Remove deletes both.
// A failure without a message when the range is not one hairpin or the
// selector was cancelled (nothing changes).
EditResult ChangeHairpin(EditView& view, BLOC& range);
// The whole command.
EditResult HairpinCommand(EditView& view, int kind);

// The direct commands 32932, 32945, 32946 and 32947.
bool IsHairpinCommand(int id);
bool HairpinCommandEnabled(const EditView& view, int id);
EditResult RunHairpinCommand(EditView& view, int id);
