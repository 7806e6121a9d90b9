#include "notation/commands/backspace_command.h"

#include "notation/commands/clipboard_commands.h"
#include "notation/commands/edit_view.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"
#include "notation/model/lnk.h"

namespace {

// The Left move of the caret movement rules.
constexpr int kBackspaceLeftMove = 1;

// Settles the caret on the cell a Left step reached.
void BackspaceSettleCaret(EditView& view)
{
    if (view.CaretAtWholeBarRest())
        view.CaretSnapToNoteOrRest(MoveForward);
    CaretPosition at = view.CaretSavedPosition();
    if (at.offset != 0) {
        at.offset = 0;
        view.CaretGoTo(at);
    }
    // A closing multiplet marker with no space of its own holds nothing to
    // delete: the multiplet's last cell before it is meant.
    const STATE& caret = view.CaretCursor();
    const LNK* cell = caret.Cell();
    if (cell != nullptr && caret.CellOffset() == 0 && caret.AtMultipletEnd() && CellStoredDuration(cell) == 0
        && at.cell > 0) {
        at = view.CaretSavedPosition();
        --at.cell;
        view.CaretGoTo(at);
    }
}

} // namespace

EditResult DeleteBeforeCaretCommand(EditView& view)
{
    if (view.IsBlockSelected())
        return EditResult(false).SetBeep(true);
    view.HideCaret();
    EditResult result(false);
    if (view.CaretMoveRequest(kBackspaceLeftMove, 1) > 0) {
        BackspaceSettleCaret(view);
        result = DeleteCallback(view);
    }
    view.ShowCaret();
    return result.SetBeep(false);
}
