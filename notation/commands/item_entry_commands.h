// The item entry commands of the score view: dynamics (ppp..fz), the break,
// bowing and pedal marks and the playback controls go into the caret's cell
// as placed symbols (one per cell: a new one replaces the old); the
// articulation commands toggle one articulation bit on the notes of the
// block or at the caret. Each is one undo step ("typing", or "accent" for
// an articulation with a block).
//
// Plain C++ over the score core; the view is reached through EditView.
// User-interface thread only.
#pragma once

#include "notation/model/edit_result.h"
#include "notation/model/itm.h"

#include <cstdint>

class BLOC;
class EditView;

// Puts the placed symbol at the working cursor of the range: in place of the
// cell's placed symbol when the cursor stands on a cell holding one, else in
// a cell of its own before the cursor's cell. Dry run without apply.
EditResult EnterPlacedSymbolItem(BLOC& range, const ITM& item, bool apply);
// The placed symbol at the view's selection, with the spacing and layout
// redone; a failure with a beep when it cannot go in.
EditResult EnterPlacedSymbolInRange(EditView& view, BLOC& range, bool invalidate, std::uint32_t code);
// The same for a ready-made placed item (word and info), such as a chord name.
EditResult EnterPlacedItemInRange(EditView& view, BLOC& range, bool invalidate, const ITM& item);
// Sets (set) or clears the articulation bits on every cell of the range
// holding a visible timed item. A dry run (no apply) succeeds when some such
// cell lacks one of the bits. Fails without a message when no cell was
// changed (or, dry, none lacks a bit).
EditResult ToggleRangeAccents(BLOC& range, int bits, bool apply, bool set);
// The articulation toggle at the view's selection: set when some cell lacks
// a bit, else clear.
EditResult ToggleAccents(EditView& view, int bits);

// The direct commands of this file (dynamics, symbols, articulations):
// whether the id is one, its enable state, and running it as its own undo
// step.
bool IsItemEntryCommand(int id);
bool ItemEntryCommandEnabled(const EditView& view, int id);
EditResult RunItemEntryCommand(EditView& view, int id);
