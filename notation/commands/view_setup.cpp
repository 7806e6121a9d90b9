/*
 * Prepares a score for its view according to where it came from. SetUpForScore either closes the
 * music of a clipboard score whose last bar is full, or formats an imported or copied score as a
 * whole and then places the caret. Both helpers hide the caret while cells and lines change and
 * show it again at the end.
 */
#include "notation/commands/view_setup.h"

#include "notation/commands/bar_operations.h"
#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"
#include "notation/document/line_formatting.h"
#include "notation/score/score.h"
#include "notation/formatting/spacing_passes.h"

namespace {

CaretPosition SetupCaretPlace(const EditView& view, const STATE& at)
{
    // Starting from the saved position keeps the fields of it that are not set here.
    CaretPosition place = view.CaretSavedPosition();
    place.strand = at.CurrentStrand();
    place.cell = at.CellIndex();
    place.offset = at.CellOffset();
    return place;
}

} // namespace

EditResult RelayoutWholeScore(EditView& view, bool redrawAll)
{
    STATE& caret = view.CaretCursor();
    Score* score = caret.GetScore();
    if (score == nullptr)
        return EditResult(true);
    // Taken before formatting, to be compared with the count refreshed by UpdatePageCount below.
    const int pages = score->CountPages();
    view.HideCaret();
    STATE from(score, 0);
    FormatLines(*score, &from, false, nullptr, false);
    RemoveZombiesFromCaret(view);
    bool sent = false;
    score->UpdatePageCount();
    score->UpdateLineCount();
    if (score->CountPages() != pages) {
        view.SendViewHint(kHintPageCount, 1, false);
        sent = true;
    }
    if (redrawAll) {
        view.UpdateAllViews();
        sent = true;
    }
    // With redrawAll false and an unchanged page count nothing is sent, so the caller must ask for
    // any repainting itself.
    if (sent)
        view.UpdateWindow();
    view.ShowCaret();
    return EditResult(true);
}

bool CloseMusicIfBarsFull(EditView& view)
{
    STATE& caret = view.CaretCursor();
    Score* score = caret.GetScore();
    if (score == nullptr)
        return false;
    bool full = false;
    const int strands = caret.StrandCount();
    for (int i = 0; i < strands && !full; ++i) {
        STATE end(score, i);
        end.MoveToEnd(0);
        // One strand ending on an exactly full bar is enough. With a bar length of 96, an end at
        // 96 counts, while 48 (unfinished) and 0 (nothing in the bar) do not.
        full = end.AtEndOfPart() && end.TimeInBar() > 0 && end.TimeInBar() == end.BarLength();
    }
    if (!full)
        return false;
    view.HideCaret();
    const EditSnapshot snapshot = BeginEdit(view);
    BLOC& range = view.Selection();
    const int strand = caret.CurrentStrand();
    range.Start().MoveToEnd(0);
    range.RewindWorking();
    // An empty range at the end of the music is what CloseMusic works on; the end is moved again
    // afterwards to cover the result.
    range.End() = range.Start();
    CloseMusic(range, 0);
    range.End().MoveToEnd(0);
    // Saved so that the widening to all strands lasts only for the spacing pass.
    const std::uint32_t flags = range.Flags();
    range.ScopeAllStrands();
    SpacingPass1(range, true);
    range.SetFlagWord(flags);
    int first = -1;
    const bool changed = ReformatAfterEdit(view, range, &first);
    InvalidateFromChange(view, range, changed, first);
    // A new cursor is made after reformatting, on the strand noted before the edit.
    STATE at(score, strand);
    at.MoveToEnd(0);
    view.CaretGoTo(SetupCaretPlace(view, at));
    view.SetModified();
    EndEdit(view, snapshot);
    view.ShowCaret();
    return true;
}

void SetUpForScore(EditView& view, int origin)
{
    Score* score = view.CaretCursor().GetScore();
    if (score == nullptr)
        return;
    const int strand = view.CaretCursor().CurrentStrand();
    switch (origin) {
    case ScoreOrigin::kFromClipboard:
        CloseMusicIfBarsFull(view);
        break;
    case ScoreOrigin::kImported: {
        // Passing false leaves the repainting to the hint that follows.
        RelayoutWholeScore(view, false);
        view.SendViewHint(9, 0, false); // the whole view
        STATE at(score, strand);
        view.CaretGoTo(SetupCaretPlace(view, at));
        view.CaretScrollIntoView();
        break;
    }
    case ScoreOrigin::kCopy: {
        RelayoutWholeScore(view, false);
        view.SendViewHint(9, 0, false);
        STATE at(score, strand);
        // Unlike an imported score, a copy gets the caret at the end of the strand.
        at.MoveToEnd(0);
        view.CaretGoTo(SetupCaretPlace(view, at));
        view.CaretScrollIntoView();
        break;
    }
    default:
        break;
    }
}
