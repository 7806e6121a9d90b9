#include "notation/commands/whole_bar_commands.h"

#include "notation/commands/bar_commands.h"
#include "notation/commands/bars_rest_commands.h"
#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/formatting/spacing_passes.h"
#include "notation/formatting/strand_runs.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_conversions.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"

#include <algorithm>
#include <memory>

namespace {

int WholeBarCellTime(const Strand& strand, int index)
{
    int t = 0;
    for (int k = 0; k <= index && k < strand.Count(); ++k)
        t += CellStoredDuration(&strand.CellAt(k));
    return t;
}

// The music of a bar that the whole-bar commands refuse to replace: clef,
// key, time and tempo changes and multi-bar rest markers.
bool WholeBarCellIsFixed(const LNK* cell)
{
    return CellHasSignatureChange(cell) != 0 || CellHasTempoChange(cell) != 0 || CellHasBarsRestMarker(cell) != 0
        || CellHasClefChange(cell) != 0;
}

// The whole-bar item of the bar, when its first music cell holds one.
const ITM* WholeBarItemOf(const Strand& strand, const WholeBar& bar)
{
    for (int k = bar.open + 1; k < bar.close; ++k) {
        const LNK* cell = &strand.CellAt(k);
        if (CellHasNoteOrRest(cell) == 0)
            continue;
        return CellFindItem(cell, ItemIsWholeBar);
    }
    return nullptr;
}

// Replaces the cells strictly inside the bar by `run` (its first cell
// standing at the bar's opening bar line), keeping the closing bar line's time.
void WholeBarReplaceInside(Strand& strand, const WholeBar& bar, Strand& run)
{
    const int span = WholeBarCellTime(strand, bar.close) - WholeBarCellTime(strand, bar.open);
    int used = 0;
    for (int k = 0; k < run.Count(); ++k)
        used += CellStoredDuration(&run.CellAt(k));
    strand.RemoveAt(bar.open + 1, bar.close - bar.open - 1);
    strand.CellAt(bar.open + 1).SetDuration(std::max(span - used, 0));
    strand.InsertCellsFrom(bar.open + 1, run, 0, -1);
    // The ties across the bar's ends lose one of their notes.
    UntieNoteCellFrom(strand, bar.open + 1);
    UntieNoteCellFrom(strand, bar.open + 1 + run.Count() + 1);
}

bool WholeBarHasNotes(const Strand& strand, const WholeBar& bar)
{
    for (int k = bar.open + 1; k < bar.close; ++k)
        if (CellHasNote(&strand.CellAt(k)) != 0)
            return true;
    return false;
}

// The cells of the bar that a repeat-bar sign stands for, written out.
std::unique_ptr<Strand> WholeBarWrittenOut(const Strand& strand, const WholeBar& bar)
{
    const WholeBar previous = FindWholeBar(strand, bar.open, 0);
    if (previous.open < 0 || previous.close != bar.open || previous.atStart)
        return nullptr;
    auto run = std::make_unique<Strand>(strand.TextStoreLink(), 0);
    for (int k = previous.open + 1; k < previous.close; ++k) {
        if (CellFindItem(&strand.CellAt(k), ItemIsRepeatBar) != nullptr)
            return nullptr; // a repeat of a repeat: nothing to write out
        run->AppendCell(strand.CellAt(k));
    }
    if (run->Count() == 0)
        return nullptr;
    return run;
}

// Rests that fill a bar as rests are cut.
std::unique_ptr<Strand> WholeBarRests(const Strand& strand, const TIMESIG& ts)
{
    std::unique_ptr<Strand> run = StrandOfEmptyCells(strand.TextStoreLink(), ts, 0, ts.barLength);
    if (!run || run->Count() == 0)
        return nullptr;
    const int n = run->Count();
    int used = 0;
    for (int k = 1; k < n; ++k)
        used += CellStoredDuration(&run->CellAt(k));
    for (int k = 0; k < n; ++k) {
        const int piece = k + 1 < n ? CellStoredDuration(&run->CellAt(k + 1)) : ts.barLength - used;
        NOTE w;
        if (piece <= 0 || !ItemMakeGhostRestOfDuration(&w, piece))
            return nullptr;
        ItemToRest(&w);
        LNK cell(w);
        cell.SetDuration(k == 0 ? 0 : CellStoredDuration(&run->CellAt(k)));
        run->SetAt(k, cell);
    }
    return run;
}

TIMESIG WholeBarTimeAt(Score& score, int strand, int cell)
{
    STATE at(&score, strand);
    at.MoveToCell(cell, 0);
    return at.TimeSignatureAt(MoveForward);
}


// The caret's bar in its strand: after the bar line the caret stands just
// past, else the bar around the caret's cell.
WholeBar CaretWholeBar(const STATE& caret)
{
    const Strand& strand = caret.GetScore()->StrandAt(caret.CurrentStrand());
    const int cell = caret.CellIndex();
    if (caret.CellOffset() > 0 && CellHasMainBarline(&strand.CellAt(cell)) != 0)
        return FindWholeBar(strand, cell + 1, 0);
    return FindWholeBar(strand, cell, 0);
}

} // namespace

namespace {

// Ends a change of one bar of the caret's strand: on success the strand is
// laid out again from the bar and the caret goes to `caretCell`; a failure
// beeps. The caret was hidden and the edit begun by the caller.
EditResult EndWholeBarEdit(EditView& view, Score& score, int strandIndex, CaretPosition saved, int caretCell,
    EditResult result, const EditSnapshot& snapshot)
{
    if (!result.IsOk()) {
        result.SetBeep(true);
    } else {
        RelayoutAfterBarChange(view, score, strandIndex, caretCell);
        saved.strand = strandIndex;
        saved.cell = std::min(caretCell, score.StrandAt(strandIndex).Count() - 1);
        saved.offset = 0;
    }
    EndEdit(view, snapshot);
    view.CaretGoTo(saved);
    view.ResyncOtherViews();
    view.ShowCaret();
    return result;
}

} // namespace

void RelayoutAfterBarChange(EditView& view, Score& score, int strand, int cell)
{
    score.RebuildBarIndex(0);
    score.RebuildLineTable();
    STATE at(&score, strand);
    at.MoveToCell(std::clamp(cell, 0, score.StrandAt(strand).Count() - 1), 0);
    BLOC& range = view.Selection();
    const std::uint32_t flags = range.Flags();
    range.SetAllCursors(at);
    range.ScopeAllStrands();
    SpacingPass1(range, true);
    range.SetFlagWord(flags);
    ReformatAfterEdit(view, range, nullptr);
    view.SendViewHint(kHintRepaintFromLine, 0, true);
}

WholeBar FindWholeBar(const Strand& strand, int cell, int /*flags*/)
{
    WholeBar bar;
    if (strand.IsIndexOutside(cell) || strand.Count() < 2)
        return bar;
    int s = cell - 1;
    while (s > 0 && CellHasMainBarline(&strand.CellAt(s)) == 0)
        --s;
    if (s <= 0) {
        // The first bar opens after the start of the part and its signatures.
        s = 1;
        while (s < strand.Count() && CellStoredDuration(&strand.CellAt(s)) == 0 && CellHasNoteOrRest(&strand.CellAt(s)) == 0
            && CellHasBarline(&strand.CellAt(s)) == 0 && CellHasEndOfPart(&strand.CellAt(s)) == 0)
            ++s;
        s -= 1;
        bar.atStart = true;
    }
    int e = std::max(cell, s + 1);
    while (e < strand.Count() && CellHasMainBarline(&strand.CellAt(e)) == 0)
        ++e;
    if (e >= strand.Count())
        return WholeBar {};
    bar.open = s;
    bar.close = e;
    return bar;
}

int MakeWholeBarItem(Score& score, int strandIndex, const WholeBar& bar, bool rest, bool anyMusic)
{
    Strand& strand = score.StrandAt(strandIndex);
    if (bar.open < 0 || bar.close <= bar.open || strand.IsIndexOutside(bar.close))
        return 0;
    if (!rest && (bar.atStart || CellHasSignatureChange(&strand.CellAt(bar.open)) != 0))
        return 0; // nothing before it to repeat, or the bar opens in another key, metre or clef
    for (int k = bar.open + 1; k < bar.close; ++k)
        if (WholeBarCellIsFixed(&strand.CellAt(k)))
            return 0;
    if (!anyMusic && WholeBarHasNotes(strand, bar))
        return 0;
    const TIMESIG ts = WholeBarTimeAt(score, strandIndex, bar.open);
    Strand run(strand.TextStoreLink(), 0);
    LNK item(ItemMakeWholeBarRest(ts, rest));
    item.SetDuration(0);
    run.AppendCell(item);
    WholeBarReplaceInside(strand, bar, run);
    return 1;
}

int SplitWholeBarItem(Score& score, int strandIndex, const WholeBar& bar, bool rest)
{
    Strand& strand = score.StrandAt(strandIndex);
    const ITM* item = WholeBarItemOf(strand, bar);
    if (item == nullptr || (rest ? ItemIsWholeBarRest(&item->word) : ItemIsRepeatBar(&item->word)) == 0)
        return 0;
    std::unique_ptr<Strand> run;
    if (ItemIsRepeatBar(&item->word) != 0)
        run = WholeBarWrittenOut(strand, bar);
    else
        run = WholeBarRests(strand, WholeBarTimeAt(score, strandIndex, bar.open));
    if (!run)
        return 0;
    WholeBarReplaceInside(strand, bar, *run);
    return 1;
}

EditResult WholeBarCommand(EditView& view, bool rest)
{
    STATE& caret = view.CaretCursor();
    Score* score = caret.GetScore();
    if (score == nullptr)
        return EditResult(false);
    const bool block = view.IsBlockSelected();
    const int strandIndex = block ? view.Selection().Start().CurrentStrand() : caret.CurrentStrand();

    if (!block) {
        Strand& strand = score->StrandAt(strandIndex);
        WholeBar bar = CaretWholeBar(caret);
        const bool appending = bar.open < 0;
        int lastBar = strand.Count() - 2;
        if (appending) {
            // At the end of the music: a new bar holding the item (hidden
            // rests in the other strands). The last bar must be closed.
            while (lastBar > 0 && CellHasMainBarline(&strand.CellAt(lastBar)) == 0) {
                if (CellHasNoteOrRest(&strand.CellAt(lastBar)) != 0)
                    return EditResult(false).SetBeep(true);
                --lastBar;
            }
            if (!rest && lastBar <= 0)
                return EditResult(false).SetBeep(true); // no bar to repeat
            // A new bar after a key, time or clef change cannot repeat the bar before it.
            for (int k = std::max(lastBar, 0); !rest && k < strand.Count(); ++k)
                if (CellHasSignatureChange(&strand.CellAt(k)) != 0)
                    return EditResult(false).SetBeep(true);
        } else if (InsideBarsRest(*score, strandIndex, caret.CellIndex())) {
            return EditResult(false).SetBeep(true); // a bar of a multi-bar rest stays as it is
        }
        const ITM* present = appending ? nullptr : WholeBarItemOf(strand, bar);
        const bool has = present != nullptr
            && (rest ? ItemIsWholeBarRest(&present->word) != 0 && ItemIsGhost(&present->word) == 0
                     : ItemIsRepeatBar(&present->word) != 0);
        view.HideCaret();
        CaretPosition saved = view.CaretSavedPosition();
        const EditSnapshot snapshot = BeginEdit(view);
        EditResult result(false);
        int caretCell = saved.cell;
        if (appending) {
            int at = 0;
            const TIMESIG ts = caret.TimeSignatureAt(MoveBackward);
            if (InsertBarsAt(*score, strandIndex, std::max(lastBar, 1), 1, false, ts, nullptr, &at) == 1) {
                const WholeBar added = FindWholeBar(score->StrandAt(strandIndex), at, 0);
                if (MakeWholeBarItem(*score, strandIndex, added, rest, true) != 0) {
                    result = EditResult(true);
                    caretCell = FindWholeBar(score->StrandAt(strandIndex), at, 0).close + 1;
                } else {
                    result.SetBeep(true);
                }
            }
        } else if (has) {
            result = EditResult(SplitWholeBarItem(*score, strandIndex, bar, rest) != 0);
            caretCell = bar.open + 1;
        } else {
            result = EditResult(MakeWholeBarItem(*score, strandIndex, bar, rest, true) != 0);
            caretCell = bar.open + 1;
        }
        return EndWholeBarEdit(view, *score, strandIndex, saved, caretCell, result, snapshot);
    }

    // A block: every whole bar of it that holds no notes, in the strands the
    // block covers, gets the item; when the caret's bar already holds it
    // (a shown whole-bar rest, or the repeat sign), the items of that kind in
    // the block's bars are turned back instead.
    bool splitBack = false;
    if (const WholeBar at = CaretWholeBar(caret); at.open >= 0) {
        const ITM* present = WholeBarItemOf(score->StrandAt(caret.CurrentStrand()), at);
        splitBack = present != nullptr
            && (rest ? ItemIsWholeBarRest(&present->word) != 0 && ItemIsGhost(&present->word) == 0
                     : ItemIsRepeatBar(&present->word) != 0);
    }
    BLOC& selection = view.Selection();
    const int first = selection.Start().CellIndex();
    const int lastCell = std::max(selection.End().CellIndex(), first);
    const bool oneStrand = selection.MovesOneStrand();
    for (int k = first; k <= lastCell && k < score->StrandAt(strandIndex).Count(); ++k)
        if (CellHasBarsRestMarker(&score->StrandAt(strandIndex).CellAt(k)) != 0)
            return EditResult(false).SetBeep(true);
    const std::vector<int> startCells = CellsAtSameTime(*score, strandIndex, first);
    const std::vector<int> endCells = CellsAtSameTime(*score, strandIndex, lastCell);
    view.HideCaret();
    const CaretPosition saved = view.CaretSavedPosition();
    EditSnapshot snapshot = BeginEdit(view);
    int changed = 0;
    for (int i = 0; i < static_cast<int>(startCells.size()); ++i) {
        if ((oneStrand && i != strandIndex) || startCells[static_cast<std::size_t>(i)] < 0
            || endCells[static_cast<std::size_t>(i)] < 0)
            continue;
        // From the last bar back, so the earlier cells keep their indices.
        const Strand& strand = score->StrandAt(i);
        std::vector<WholeBar> bars;
        int from = startCells[static_cast<std::size_t>(i)];
        if (CellHasMainBarline(&strand.CellAt(from)) != 0)
            ++from; // a block from a bar line starts with the bar after it
        for (WholeBar bar = FindWholeBar(strand, from, 0);
             bar.open >= 0 && bar.open < endCells[static_cast<std::size_t>(i)];
             bar = FindWholeBar(strand, bar.close + 1, 0))
            bars.push_back(bar);
        for (auto it = bars.rbegin(); it != bars.rend(); ++it)
            changed += splitBack ? SplitWholeBarItem(*score, i, *it, rest) : MakeWholeBarItem(*score, i, *it, rest, false);
    }
    EditResult result(changed > 0);
    if (changed > 0) {
        snapshot.blockSelected = 0; // the block's cells are gone
        RelayoutAfterBarChange(view, *score, strandIndex, first);
    } else {
        result.SetBeep(true);
    }
    EndEdit(view, snapshot);
    view.CaretGoTo(saved);
    view.ResyncOtherViews();
    view.ShowCaret();
    return result;
}

EditResult WriteOutRepeatBarCommand(EditView& view)
{
    STATE& caret = view.CaretCursor();
    Score* score = caret.GetScore();
    if (score == nullptr || view.IsBlockSelected())
        return EditResult(false).SetBeep(true);
    const int strandIndex = caret.CurrentStrand();
    const WholeBar bar = CaretWholeBar(caret);
    const ITM* present = bar.open < 0 ? nullptr : WholeBarItemOf(score->StrandAt(strandIndex), bar);
    if (present == nullptr || ItemIsRepeatBar(&present->word) == 0)
        return EditResult(false).SetBeep(true);
    view.HideCaret();
    const CaretPosition saved = view.CaretSavedPosition();
    const EditSnapshot snapshot = BeginEdit(view);
    const EditResult result(SplitWholeBarItem(*score, strandIndex, bar, false) != 0);
    return EndWholeBarEdit(view, *score, strandIndex, saved, bar.open + 1, result, snapshot);
}
