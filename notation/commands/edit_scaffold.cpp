#include "notation/commands/edit_scaffold.h"

#include "notation/commands/mark_placement.h"
#include "notation/commands/edit_view.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/range_snapshot.h"
#include "notation/document/line_formatting.h"
#include "notation/score/score.h"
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

bool ReformatAfterEdit(EditView& view, BLOC& range, int* firstChanged)
{
    if (firstChanged != nullptr)
        *firstChanged = -1;
    Score* score = range.Start().GetScore();
    if (score == nullptr)
        return false;
    const RangeSnapshot snapshot(range);
    const std::uint32_t flags = range.Flags();
    constexpr int kFormatClass = MoveBackward | MoveStepFirst | MoveStopMainBarline;
    range.Start().SeekClass(kFormatClass);
    range.Start().SeekClass(kFormatClass);
    STATE from = range.Start();
    int first = -1;
    const bool changed = FormatLines(*score, &from, true, &first, false);
    score->UpdatePageCount();
    score->UpdateLineCount();
    view.SendViewHint(kHintPageCount, 0, false);
    range.Restore(snapshot);
    // The hairpins and phrase marks the change touched follow the music.
    range.ScopeAllStrands();
    PlaceMarksInRange(view, range);
    range.SetFlagWord(flags);
    range.Restore(snapshot);
    if (firstChanged != nullptr)
        *firstChanged = first;
    return changed;
}

namespace {
// A cursor re-made on its strand at a time position (cells before it may
// have gone).
void ScaffoldReseatAtTime(STATE& cursor, int strand, int time)
{
    Score* score = cursor.GetScore();
    if (score == nullptr)
        return;
    STATE fresh(score, strand);
    fresh.MoveToTime(time, 0);
    cursor = fresh;
}
} // namespace

int RemoveZombiesInRange(EditView& view, BLOC& range)
{
    view.HideCaret();
    STATE& caret = view.CaretCursor();
    const int caretStrand = caret.CurrentStrand();
    const int caretTime = caret.TimePosition();
    BLOC& selection = view.Selection();
    const bool other = &selection != &range;
    const int selStrand = selection.Start().CurrentStrand();
    const int times[3] = { selection.Start().TimePosition(), selection.Working().TimePosition(),
        selection.End().TimePosition() };
    const int removed = range.RemoveZombies();
    if (removed > 0) {
        ScaffoldReseatAtTime(caret, caretStrand, caretTime);
        if (other) {
            ScaffoldReseatAtTime(selection.Start(), selStrand, times[0]);
            ScaffoldReseatAtTime(selection.Working(), selStrand, times[1]);
            ScaffoldReseatAtTime(selection.End(), selStrand, times[2]);
        }
    }
    view.ShowCaret();
    return removed;
}

int RemoveZombiesFromCaret(EditView& view)
{
    BLOC whole(view.CaretCursor());
    whole.SpanWholePart(view.CaretCursor().CurrentStrand());
    whole.ScopeAllStrands();
    return RemoveZombiesInRange(view, whole);
}
