// The hairpin commands (crescendo, diminuendo, swell, fade): over a block
// they put a hairpin from its start to its end (the dynamics ppp..mf inside
// go, a hairpin it overlaps is taken away first); on a block that is exactly
// one hairpin, or with the caret inside one, they change that hairpin to
// their kind. Each is one undo step ("typing").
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
// Gives the hairpin from the range's start cell to its end cell the kind;
// a failure without a message when the range is not one hairpin.
EditResult ChangeHairpinKind(BLOC& range, int kind);
// The whole command.
EditResult HairpinCommand(EditView& view, int kind);

// The direct commands 32932, 32945, 32946 and 32947.
bool IsHairpinCommand(int id);
bool HairpinCommandEnabled(const EditView& view, int id);
EditResult RunHairpinCommand(EditView& view, int id);
