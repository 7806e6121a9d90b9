/*
 * Takes surplus space out of the music, either inside whole bars or after the last of it. The bar
 * variant runs between BeginEdit and EndEdit and leaves the work to CompressRangeSpace. The end
 * variant takes no snapshot, reformats only when something was trimmed, and restores the caret
 * itself.
 */
#include "notation/commands/compress_commands.h"

#include "notation/commands/bar_operations.h"
#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/commands/spacing_compress.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"

EditResult CompressBarCommand(EditView& view)
{
    const EditSnapshot snapshot = BeginEdit(view);
    BLOC& range = view.Selection();
    range.ScopeAllStrands();
    // Whole bars: back to the opening main bar line (or the start of the
    // part), on to the closing one.
    range.Start().SeekClass(MoveBackward | MoveInclusive | MoveStopMainBarline);
    range.End().SeekClass(MoveForward | MoveInclusive | MoveStopMainBarline);
    range.RewindWorking();
    const EditResult result = CompressRangeSpace(view, range, true);
    EndEdit(view, snapshot);
    return result;
}

int CompressEnd(EditView& view, int allowance)
{
    STATE& caret = view.CaretCursor();
    if (caret.GetScore() == nullptr)
        return 0;
    const int noted = caret.TimePosition();
    view.HideCaret();
    const CaretPosition saved = view.CaretSavedPosition();
    BLOC range(caret);
    const int removed = TrimFreeSpace(range, allowance);
    if (removed > 0) {
        range.ScopeAllStrands();
        ReformatAfterEdit(view, range, nullptr);
        view.SendViewHint(kHintRepaintFromLine, 0, true);
        view.SetModified();
    }
    view.CaretGoTo(saved);
    STATE end = view.CaretCursor();
    end.MoveToEnd(0);
    // Tested once the caret is back, because trimming can pull the end of the music in front of
    // it. With a noted time of 960 and an end now at 768, the caret goes to the end position and
    // keeps only its saved stepOffset.
    if (noted > end.TimePosition() || view.CaretCursor().TimePosition() > end.TimePosition())
        view.CaretGoTo(CaretPosition { end.CurrentStrand(), end.CellIndex(), end.CellOffset(), saved.stepOffset });
    view.ResyncOtherViews();
    view.ShowCaret();
    return removed;
}
