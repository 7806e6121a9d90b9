/*
 * Sets and clears bar numbers on a score and stores its numbering options. NumberBarsCommand
 * widens the caret or block to a span of cells on one strand, and ToggleBarNumbers carries the
 * change to the other strands by matching times, since a cell index on one strand need not mean
 * the same moment on another. RenumberBars comes after the bar lines or options are written,
 * because it works from them.
 */
#include "notation/commands/numbering_commands.h"

#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/formatting/score_passes.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"

#include <algorithm>
#include <vector>

EditResult ToggleBarNumbers(Score& score, int strandIndex, int first, int end)
{
    if (strandIndex < 0 || strandIndex >= score.PartCount())
        return EditResult(false).SetBeep(true);
    const Strand& own = score.StrandAt(strandIndex);
    int k = std::max(first, 0);
    while (k < own.Count() && CellHasMainBarline(&own.CellAt(k)) == 0)
        ++k;
    if (k >= own.Count())
        return EditResult(false).SetBeep(true);
    const ITM* bar = CellFindItem(&own.CellAt(k), ItemIsMainBarline);
    // The first bar line decides for the whole span: states off, on, off all become on, while on,
    // off both become off.
    const bool number = BarInfoNumbered(&bar->info) == 0;
    // The times of the strand's main bar lines from k up to `end`, in order.
    std::vector<int> times;
    // Counting starts at cell 0, though only bar lines from k on are kept, so that t is measured
    // from the strand's start. A cell's duration is added before the test: cells of 4, 4 and 8
    // with the bar line in the third give 16.
    int t = 0;
    for (int c = 0; c < own.Count() && c < end; ++c) {
        t += CellStoredDuration(&own.CellAt(c));
        if (c >= k && CellHasMainBarline(&own.CellAt(c)) != 0)
            times.push_back(t);
    }
    // Every strand walked once, its main bar lines at those times set.
    const int strands = std::min(score.PartCount(), ScoreMusic::kStrandCount);
    for (int i = 0; i < strands; ++i) {
        Strand& strand = score.StrandAt(i);
        std::size_t next = 0;
        int time = 0;
        for (int c = 0; c < strand.Count() && next < times.size(); ++c) {
            time += CellStoredDuration(&strand.CellAt(c));
            // Drops times this strand has passed without a main bar line: with 16 and 32 wanted
            // and the strand at 20, it goes on to 32.
            while (next < times.size() && times[next] < time)
                ++next;
            if (next == times.size() || times[next] != time)
                continue;
            // next moves on only when a bar line was found, so a following cell of no duration can
            // still match the same time.
            if (ITM* item = CellFindItem(&strand.CellAt(c), ItemIsMainBarline)) {
                BarInfoSetNumbered(&item->info, number ? 1 : 0);
                ++next;
            }
        }
    }
    RenumberBars(score);
    return EditResult(true);
}

int RenumberBars(Score& score)
{
    if (score.PartCount() <= 0)
        return 0;
    STATE at(&score, 0);
    return at.ApplyBarNumberInterval();
}

EditResult NumberBarsCommand(EditView& view)
{
    STATE& caret = view.CaretCursor();
    Score* score = caret.GetScore();
    if (score == nullptr)
        return EditResult(false);
    if (caret.TimeInBar() == 0 && caret.BarCounter() == 0)
        return EditResult(false).SetBeep(true);
    const bool block = view.IsBlockSelected();
    const BLOC& selection = view.Selection();
    const int strandIndex = block ? selection.Start().CurrentStrand() : caret.CurrentStrand();
    const int from = block ? selection.Start().CellIndex() : caret.CellIndex();
    const int to = block ? std::max(selection.End().CellIndex(), from) : from;
    const Strand& strand = score->StrandAt(strandIndex);
    // Whole bars: back from the start to a main bar line, on from the end to
    // one; a single bar line when both meet.
    int first = from;
    // With bar lines in cells 3 and 8 and the caret in cell 5, first becomes 3 and end 8; end is
    // excluded, so only the bar line in cell 3 toggles.
    while (first > 0 && CellHasMainBarline(&strand.CellAt(first)) == 0)
        --first;
    int end = to;
    while (end < strand.Count() - 1 && CellHasMainBarline(&strand.CellAt(end)) == 0)
        ++end;
    // Starting on the bar line in cell 3, both walks stop at once and the span would be empty, so
    // end moves on to cell 8.
    if (end == first) {
        ++end;
        while (end < strand.Count() - 1 && CellHasMainBarline(&strand.CellAt(end)) == 0)
            ++end;
    }
    view.HideCaret();
    const CaretPosition saved = view.CaretSavedPosition();
    const EditSnapshot snapshot = BeginEdit(view);
    const EditResult result = ToggleBarNumbers(*score, strandIndex, first, end);
    if (result.IsOk())
        view.SendViewHint(kHintRepaintFromLine, 0, true);
    // Runs after a failed toggle too, so that each BeginEdit gets its EndEdit.
    EndEdit(view, snapshot);
    view.CaretGoTo(saved);
    view.ResyncOtherViews();
    view.ShowCaret();
    return result;
}

EditResult BarNumberingCommand(EditView& view)
{
    Score* score = view.CaretCursor().GetScore();
    if (score == nullptr)
        return EditResult(false);
    bool lineStarts = ManualBarNumbering(*score);
    // A negative interval is raised to 0 first, as the unsigned cast would make it a huge number.
    std::uint32_t interval = static_cast<std::uint32_t>(std::max(score->BarNumberInterval(), 0));
    std::int32_t firstBar = FirstBarNumber(*score);
    std::int32_t rehearsal = FirstRehearsalMark(*score);
    if (!view.AskBarNumbering(lineStarts, interval, firstBar, rehearsal))
        return EditResult(false);
    if (lineStarts) {
        SetManualBarNumbering(*score, true);
    } else if (static_cast<std::int32_t>(interval) <= 0) {
        // Read as signed again, an interval above 2147483647 comes out negative and is stored as
        // 0.
        SetManualBarNumbering(*score, false);
        SetBarNumberInterval(*score, 0);
    } else {
        SetBarNumberInterval(*score, static_cast<int>(interval));
    }
    SetFirstBarNumber(*score, firstBar);
    RenumberBars(*score);
    SetFirstRehearsalMark(*score, rehearsal);
    view.SetModified();
    view.SendViewHint(kHintRepaintFromLine, 0, true);
    return EditResult(true);
}
