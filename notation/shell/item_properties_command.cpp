#include "notation/shell/item_properties_command.h"

#include "notation/commands/bar_commands.h"
#include "notation/commands/time_signature_commands.h"
#include "notation/dialogs/item_property_dialogs.h"
#include "notation/model/cell_queries.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_ref.h"
#include "notation/model/item_tests.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/message_box.h"

namespace {

constexpr int kPropertiesBlock = 0x20000;
constexpr int kPropertiesOrnament = 6;

// The caret's cell and its highlighted item (-1 when none).
LNK* PropertiesCell(CSxwView& view, int* index)
{
    CR& caret = view.Caret();
    *index = caret.DisplayWord();
    return caret.CurrentCell();
}

EditResult OrnamentProperties(CSxwView& view)
{
    int index = -1;
    LNK* cell = PropertiesCell(view, &index);
    ItemRef ref = ItemRef::OfCell(cell);
    if (cell == nullptr || index < 0 || !ItemRefToIndex(ref, index) || ref.Word() == nullptr
        || !ItemIsOrnament(ref.Word()))
        return EditResult(false);
    // The ornamented note is the next note of the chain.
    ItemRef note = ref;
    const int step = note.StepTo(ItemIsNote) ? static_cast<int>(field::scl.Get(note.Word()->w)) : 0;
    COrnamentPropertiesDlg dialog(*ref.Word(), &view, view.Caret().Key(), step);
    if (RunModal(dialog) != QDialog::Accepted)
        return EditResult(false);
    if (ref.Word()->w == dialog.Ornament().w)
        return EditResult(true);
    view.HideCaret();
    ref.Word()->w = dialog.Ornament().w;
    view.ShowCaret();
    EditResult result(true);
    result.SetUpdateAllViews();
    return result;
}

EditResult GenericProperties(CSxwView& view, int kind)
{
    int index = -1;
    LNK* cell = PropertiesCell(view, &index);
    if (cell == nullptr)
        return EditResult(false);
    const std::uint32_t before = cell->word;
    EditResult result = RunItemPropertiesDialog(cell, index, kind, &view);
    if (result.IsOk() && cell->word != before)
        result.SetUpdateAllViews();
    return result;
}

} // namespace

EditResult ItemPropertiesCallback(EditView& editView)
{
    auto* view = dynamic_cast<CSxwView*>(&editView);
    if (view == nullptr || view->GetScore() == nullptr)
        return EditResult(false);
    const int kind = CaretPropertiesClass(*view);
    switch (kind) {
    case 0:
        return EditResult(false).SetBeep(true);
    case kPropertiesOrnament:
        return OrnamentProperties(*view);
    case 1: // bar line: the "Barline properties" dialog of the bar commands
        return BarlineCommand(editView, 6);
    case 5: // time signature
        return EditTimeSignatureProperties(editView);
    case 7: // chord symbol
    case 8: // grace note
    case 9: // lyric
    case kPropertiesBlock:
        return EditResult(false);
    default:
        return GenericProperties(*view, kind);
    }
}

int CaretPropertiesClass(const CSxwView& view)
{
    const CR& caret = view.Caret();
    if (view.IsBlockSelected())
        return kPropertiesBlock;
    if (!caret.IsPlainInsertionPoint())
        return 0;
    const LNK* cell = caret.CurrentCell();
    if (cell == nullptr)
        return 0;
    return CellSelectionClassAt(cell, caret.DisplayWord());
}
