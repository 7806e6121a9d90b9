#include "notation/shell/item_offset_command.h"

#include "notation/commands/edit_scaffold.h"
#include "notation/commands/note_entry_commands.h"
#include "notation/dialogs/item_offset_dialog.h"
#include "notation/model/item_ref.h"
#include "notation/model/item_tests.h"
#include "notation/shell/sxw_view.h"

#include <algorithm>
#include <cstdint>

namespace {

// The caret's target item: the highlighted one, or the cell's only item.
bool OffsetTargetAtCaret(CSxwView& view, ItemRef* target)
{
    CR& caret = view.Caret();
    if (!caret.IsPlainInsertionPoint())
        return false;
    LNK* cell = caret.CurrentCell();
    if (cell == nullptr)
        return false;
    ItemRef ref = ItemRef::OfCell(cell);
    const int index = caret.DisplayWord();
    if (index >= 0) {
        if (!ItemRefToIndex(ref, index))
            return false;
    } else if (ref.ChainLength() >= 2) {
        return false;
    }
    if (ref.Word() == nullptr || !ItemIsOrdinary(ref.Word()))
        return false;
    *target = ref;
    return true;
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
        return offset != 0 ? EditResult(false).SetBeep(true) : EditResult(false);
    }
    ItemRef target;
    if (!OffsetTargetAtCaret(*view, &target))
        return EditResult(false);
    int offset = static_cast<std::int16_t>(infofield::nOffset.Get(target.Info()->w1));
    if (RunItemOffsetDialog(target.Word(), target.Info(), offset, view) != 1)
        return EditResult(false);
    view->HideCaret();
    const EditSnapshot snapshot = BeginEdit(*view);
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
