#include "notation/commands/edit_scaffold.h"

#include "notation/commands/edit_view.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"
#include "notation/model/cell_tests.h"

EditSnapshot BeginEdit(EditView& view)
{
    EditSnapshot snapshot;
    snapshot.blockSelected = view.IsBlockSelected() ? 1 : 0;
    const int gap = view.CaretGapOffset();
    snapshot.recentre = view.CaretAtWholeBarRest() && gap >= -1 && gap <= 1 ? 1 : 0;
    if (!snapshot.blockSelected && view.CaretHighlightsItems() && view.CaretCellOffset() == 0)
        snapshot.displayWord = view.CaretDisplayWord();
    snapshot.textEditorOpen = view.TextEntryOpen() ? 1 : 0;

    const int offset = view.CaretCellOffset();
    view.HideCaret();
    if (snapshot.blockSelected) {
        view.SetSelectionSavedWord(-1);
        view.EndBlockSelection();
        return snapshot;
    }
    view.SetSelectionSavedWord(snapshot.displayWord);
    STATE& caret = view.CaretCursor();
    if (offset != 0 && snapshot.recentre && !caret.TestCell(CellHasBarsRestStart)
        && !caret.TestCell(CellHasBarsRestEnd))
        view.CaretSnapToNoteOrRest(caret.TimeInBar() != 0 ? MoveBackward : MoveForward);
    BLOC& selection = view.Selection();
    selection.SetAllCursors(view.CaretCursor());
    selection.ScopeCurrentStrandOnly();
    return snapshot;
}

void EndEdit(EditView& view, const EditSnapshot& snapshot)
{
    view.UpdateWindow();
    if (snapshot.blockSelected) {
        view.StartBlockSelection(false);
        view.CaretMoveToSelection();
    } else if (snapshot.recentre && view.CaretAtWholeBarRest()) {
        view.CaretRecentreInGap(view.CaretGapOffset() / 2);
    }
    view.ShowCaret();
}

void InvalidateFromChange(EditView& view, const BLOC& range, bool layoutChanged, int firstChangedLine)
{
    int a = range.Start().LineCounter();
    const int b = range.End().LineCounter();
    if (firstChangedLine >= 0 && firstChangedLine < a)
        a = firstChangedLine;
    if (layoutChanged)
        view.SendViewHint(kHintRepaintFromLine, a, true);
    else if (a < b)
        view.SendViewHint(kHintLines, static_cast<long>(b) * 65536 + a, true);
    else
        view.SendViewHint(kHintLineFrom, a, true);
}

void LineInvalidate(EditView& view, int line, bool everyView)
{
    view.SendViewHint(everyView ? kHintRepaintFromLine : kHintLineFrom, line, everyView);
}
