/*
 * Changes the sideways offset of the item at the caret, or clears the offsets of a whole block.
 * ItemOffsetCallback runs the dialog first and opens the edit only once it is accepted, so a
 * cancelled dialog leaves the score alone. Both paths then change the items, lay the range out
 * again only if something changed, and close the edit with the snapshot that BeginEdit returned.
 */
#include "notation/shell/item_offset_command.h"

#include "notation/commands/edit_scaffold.h"
#include "notation/commands/note_entry_commands.h"
#include "notation/dialogs/item_offset_dialog.h"
#include "notation/model/item_ref.h"
#include "notation/model/item_tests.h"
#include "notation/cursor/range_cell_walk.h"
#include "notation/shell/sxw_view.h"
#include "notation/cursor/range_snapshot.h"
#include "notation/formatting/spacing_passes.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_fields.h"

#include <algorithm>
#include <cstdint>

namespace {

// The caret's target item: the highlighted one, the cell's only item, or
// in a cell of several items the pitched note under the caret. Without a
// highlighted item a cell of notes only (a chord) is offset by its first
// note, whichever of its notes the caret is on.
bool OffsetTargetAtCaret(CSxwView& view, ItemRef* target)
{
    CR& caret = view.Caret();
    if (!caret.IsPlainInsertionPoint())
        return false;
    LNK* cell = caret.CurrentCell();
    if (cell == nullptr)
        return false;
    ItemRef ref = ItemRef::OfCell(cell);
    const int index = caret.HighlightsItems() ? caret.DisplayWord() : -1;
    // A highlighted item wins over the position of the caret. Without one, a cell with a single
    // item needs no search, as the reference already stands on it.
    if (index >= 0) {
        if (!ItemRefToIndex(ref, index))
            return false;
    } else if (ref.ChainLength() >= 2) {
        int under = -1;
        const int n = CellItemCount(cell);
        // Takes the first pitched item whose stave step equals the caret's. Items without a pitch
        // are passed over, and a caret that is level with no note gives no target.
        for (int i = 0; i < n && under < 0; ++i) {
            const ITM* item = CellItemAt(cell, i);
            if (item != nullptr && ItemIsPitched(&item->word) && caret.StaveStepAt(i) == caret.StepOffset())
                under = i;
        }
        if (under < 0 || !ItemRefToIndex(ref, under))
            return false;
        // The search above must still succeed for a chord, although its result is then replaced by
        // the cell's first note.
        if (CellAllMatch(cell, ItemIsNote))
            ref = ItemRef::OfCell(cell);
    }
    if (ref.Word() == nullptr || !ItemIsOrdinary(ref.Word()))
        return false;
    *target = ref;
    return true;
}

// The block's cells in the strands of its scope lose every item offset.
EditResult ClearBlockOffsets(CSxwView& view)
{
    const EditSnapshot snapshot = BeginEdit(view);
    BLOC& range = view.Selection();
    // Taken before the range is widened to all strands below, so that Restore gives the user the
    // same block scope back.
    const RangeSnapshot before(range);
    const int line = range.Start().LineCounter();
    bool changed = false;
    ForEachRangeCell(range, [&changed](STATE&, LNK* cell) {
        // The test must come before the clearing, which would hide what was there. Once one offset
        // is found the flag stays set and later cells are cleared without being searched.
        for (const CPT* node = cell; node != nullptr && !changed; node = node->next)
            changed = ItemInfoOffset(&node->item.info) != 0;
        CellClearOffsets(cell);
    });
    if (changed) {
        range.ScopeAllStrands();
        SpacingPass1(range, true);
        int first = -1;
        const bool layout = ReformatAfterEdit(view, range, &first);
        InvalidateFromChange(view, range, layout, first >= 0 ? std::min(first, line) : line);
        view.ResyncOtherViews();
    }
    range.Restore(before);
    EndEdit(view, snapshot);
    // Offsets that were all zero already: no undo step.
    return EditResult(changed);
}

} // namespace

EditResult ItemOffsetCallback(EditView& editView)
{
    auto* view = dynamic_cast<CSxwView*>(&editView);
    if (view == nullptr || view->GetScore() == nullptr)
        return EditResult(false);
    if (view->IsBlockSelected()) {
        int offset = 0;
        if (RunItemOffsetDialog(nullptr, nullptr, offset, view) != 1)
            return EditResult(false);
        if (offset != 0)
            return EditResult(false).SetBeep(true);
        return ClearBlockOffsets(*view);
    }
    ItemRef target;
    if (!OffsetTargetAtCaret(*view, &target))
        return EditResult(false);
    // The cast restores the sign of the 16-bit field: a stored 0xFFFE becomes -2, not 65534.
    int offset = static_cast<std::int16_t>(infofield::nOffset.Get(target.Info()->w1));
    if (RunItemOffsetDialog(target.Word(), target.Info(), offset, view) != 1)
        return EditResult(false);
    view->HideCaret();
    const EditSnapshot snapshot = BeginEdit(*view);
    // A result of zero from SetItemOffset counts as no change. The layout is then skipped, but the
    // edit is still closed and the caret shown again.
    EditResult result(target.SetItemOffset(offset) != 0);
    if (result.IsOk()) {
        BLOC& range = view->Selection();
        FormatAfterRun(range, 0, false);
        int first = -1;
        const int line = range.Start().LineCounter();
        const bool changed = ReformatAfterEdit(*view, range, &first);
        InvalidateFromChange(*view, range, changed, first >= 0 ? std::min(first, line) : line);
        view->ResyncOtherViews();
    }
    EndEdit(*view, snapshot);
    view->ShowCaret();
    return result;
}
