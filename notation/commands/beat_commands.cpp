/*
 * Opens or removes a stretch of time at the caret and moves the music after it, in the strands the
 * scope picks. The two commands gather the scope and hand it to BeatShift, which makes its checks,
 * runs BeatShiftStrand on a copy of each chosen strand, and swaps the copies in only when none of
 * them refused. Once strands have been replaced, the edit's place is found again by its time
 * within the bar, through BeatCellAtTime. The bar index and line table have to be rebuilt after
 * the swap and before the range is formatted and laid out.
 */
#include "notation/commands/beat_commands.h"

#include "notation/commands/bar_operations.h"
#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/commands/note_entry_commands.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"
#include "notation/cursor/strand_scope.h"
#include "notation/cursor/time_cursor.h"
#include "notation/score/caret_position.h"
#include "notation/score/score.h"
#include "notation/formatting/beat_shift.h"
#include "notation/formatting/strand_runs.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_conversions.h"
#include "notation/model/item_deletion.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"
#include "notation/model/strand.h"

#include <algorithm>
#include <vector>

namespace {

// Put in and later matched as a whole word, so both uses must keep the same value.
constexpr std::uint32_t kBeatEndMarker = 0xF0001401u;

bool BeatCellEndsSection(const LNK* cell)
{
    return CellHasKeyChange(cell) || CellHasTimeNumeratorChange(cell) || CellHasTimeDenominatorChange(cell);
}

// Zombies are passed over, and the first other item that is not a ghost rest settles the answer as
// false. A cell holding nothing but zombies also gives false, because no ghost rest was seen.
bool BeatCellOnlyGhosts(const LNK* cell)
{
    bool ghost = false;
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        const NOTE& w = node->item.word;
        if (ItemIsZombie(&w))
            continue;
        if (!ItemIsGhostRest(&w))
            return false;
        ghost = true;
    }
    return ghost;
}

// The strands the shift works on.
std::vector<int> BeatStrands(const STATE& at, std::uint32_t strands)
{
    // Only bits 0x2000 and 0x4000 of the choice reach the scope; other bits are dropped here.
    const StrandScope scope(at, static_cast<int>(strands & 0x6000u));
    std::vector<int> out;
    for (int s = 0; s < at.StrandCount(); ++s)
        if (scope.Includes(s))
            out.push_back(s);
    return out;
}

// Where the shift ends in a strand copy: the index of the cell that takes the
// end marker (a bar line or a section's key or time change), or -1 for the
// end of the part.
int BeatExtentCell(const Strand& strand, int from, int extent)
{
    if (extent == kBeatExtentToEnd)
        return -1;
    // The search starts one cell past the caret's, so a bar line or key change in the caret's own
    // cell does not end the shift.
    for (int k = from + 1; k < strand.Count(); ++k) {
        const LNK* cell = &strand.CellAt(k);
        // Tested before the extents, so a last cell that also holds a bar line still gives -1 and
        // takes no marker.
        if (CellHasEndOfPart(cell))
            return -1;
        if (extent == kBeatExtentBar && CellHasMainBarline(cell))
            return k;
        if (extent == kBeatExtentSection && BeatCellEndsSection(cell))
            return k;
    }
    return -1;
}

// The cell starting at time `t` of the bar holding cell `from`, or -1.
int BeatCellAtTime(Score* score, int strandIndex, int from, int t)
{
    const Strand& strand = score->StrandAt(strandIndex);
    STATE at(score, strandIndex);
    at.MoveToCell(from, 0);
    // Back to the bar line that opens the bar, so the scan below covers the bar from its start.
    at.SeekClass(MoveBackward | MoveInclusive | MoveStopMainBarline | MoveCurrentStrandOnly);
    for (int guard = 0; guard < strand.Count(); ++guard) {
        const LNK* cell = at.Cell();
        if (cell == nullptr || at.AtEndOfPart())
            return -1;
        // Only cells with a duration can match; others at the same time are passed over. Times are
        // taken to rise through the bar: with starts 0, 240 and 480, t = 240 gives the second
        // cell, while t = 300 gives up on reaching 480.
        if (CellFindFirst(cell, ItemHasDuration) != 0) {
            const int time = at.CurrentTimeInBarAt(MoveBackward);
            if (time == t)
                return at.CellIndex();
            if (time > t)
                return -1;
        }
        // A step that leaves the cursor where it was ends the walk, as nothing further can be
        // reached.
        const int index = at.CellIndex();
        at.StepForward(MoveCurrentStrandOnly);
        if (at.CellIndex() == index)
            return -1;
    }
    return -1;
}

// The shift in one strand, on a copy: the end marker put in, the stretch from
// the caret's bar to the marker timed again from the items, shifted, the
// marker taken out. False (the copy to be dropped) when the shift refused.
bool BeatShiftStrand(Strand& strand, int index, KEY key, int extent, bool insert, NOTE item, int from, int to)
{
    // Retiming has to begin where times count from zero: the bar line at or before the caret, or
    // the start of the part.
    int barStart = index;
    while (barStart > 0 && !CellHasMainBarline(&strand.CellAt(barStart)) && !CellHasStartOfPart(&strand.CellAt(barStart)))
        --barStart;
    const int marker = BeatExtentCell(strand, index, extent);
    if (marker >= 0) {
        ITM end {};
        end.word = NOTE(kBeatEndMarker);
        CellAddItem(&strand.CellAt(marker), end);
    }
    // Runs after the marker is in, and up to its cell. Without a marker it runs to the last cell
    // of the strand.
    StrandRetimeCells(strand, key, barStart, marker >= 0 ? marker : strand.Count() - 1);
    TimeCursor cursor(&strand, 0);
    cursor.Rewind();
    cursor.MoveToIndex(index);
    EditResult result = insert ? ShiftBeatsForInsert(&cursor, item, from) : ShiftBeatsForDelete(&cursor, from, to);
    if (!result.IsOk())
        return false;
    // Every cell is searched, since the marker's index from before the shift need not hold after
    // it.
    for (LNK& cell : strand)
        if (CellHasEndMarker(&cell)) {
            DeleteMatchingItems(&cell, [](const NOTE* w) { return w->w == kBeatEndMarker ? 1 : 0; }, nullptr, 0);
            CellRemoveZombies(&cell);
        }
    return true;
}

// The bars of the strand (main bar lines).
int BeatBarCount(const Strand& strand)
{
    int bars = 0;
    for (const LNK& cell : strand)
        if (CellHasMainBarline(&cell))
            ++bars;
    return bars;
}

// After an insertion to the end of the piece: the empty bar appended for
// room goes again when no strand's music reached into it.
void BeatTrimAppendedBar(Score* score, int strands, int barsBefore)
{
    // This first pass only looks, and a single strand failing a test ends the function, so the bar
    // goes from all strands or from none.
    for (int s = 0; s < strands; ++s) {
        const Strand& strand = score->StrandAt(s);
        if (BeatBarCount(strand) <= barsBefore)
            return;
        int k = strand.Count() - 2; // before the end of the part
        if (k <= 0 || !CellHasMainBarline(&strand.CellAt(k)))
            return;
        // Walks back through the last bar to the bar line before it. A cell with a duration counts
        // as music unless it holds only ghost rests.
        for (--k; k > 0 && !CellHasMainBarline(&strand.CellAt(k)); --k)
            if (CellFindFirst(&strand.CellAt(k), ItemHasDuration) != 0 && !BeatCellOnlyGhosts(&strand.CellAt(k)))
                return;
    }
    for (int s = 0; s < strands; ++s) {
        Strand& strand = score->StrandAt(s);
        const int last = strand.Count() - 2;
        int k = last - 1;
        while (k > 0 && !CellHasMainBarline(&strand.CellAt(k)))
            --k;
        // With 20 cells, the end of the part at 19 and bar lines at 14 and 18, last is 18 and k is
        // 14: cells 15 to 18 go and the end of the part slides to 15. Its stored duration is read
        // before the removal and set on it again afterwards.
        const int step = CellStoredDuration(&strand.CellAt(strand.Count() - 1));
        strand.RemoveAt(k + 1, last - k);
        strand.CellAt(k + 1).SetDuration(step);
    }
}

// Refusals up to the multiplet test return with the score untouched. Once BeginEdit has run there
// must be no early return, because EndEdit and ShowCaret are reached only at the bottom; a refused
// shift is therefore carried in ok.
EditResult BeatShift(EditView& view, std::uint32_t strands, int extent, bool insert, NOTE item)
{
    STATE& caret = view.CaretCursor();
    Score* score = caret.GetScore();
    if (view.EditDocument() == nullptr || score == nullptr || view.IsBlockSelected())
        return EditResult(false).SetBeep(true);
    const int strandIndex = caret.CurrentStrand();
    const int caretCell = caret.CellIndex();
    const bool inGap = caret.CellOffset() != 0;
    const LNK* cell = caret.Cell();
    if (cell == nullptr)
        return EditResult(false).SetBeep(true);
    STATE at(score, strandIndex);
    at.MoveToCell(caretCell, 0);
    const int cellStart = at.CurrentTimeInBarAt(MoveBackward);
    const int duration = CellFindFirst(cell, ItemHasDuration) != 0 ? CellDuration(cell) : 0;
    int from = cellStart;
    int to = cellStart;
    if (insert) {
        // In the gap behind an item the rest opens at the item's end: an item at 240 lasting 120
        // gives from = 360.
        if (inGap)
            from += duration;
        // Ending exactly on the bar line is allowed. In a bar of 960, a rest of 240 at 720 fits,
        // while one of 480 would reach 1200 and is refused.
        if (from + ItemDuration(&item) > at.BarLength())
            return EditResult(false).SetMessage(kMessageBeatTooLong);
    } else {
        if (inGap || duration <= 0 || at.AtEndOfPart())
            return EditResult(false).SetBeep(true);
        to = from + duration;
    }
    const std::vector<int> chosen = BeatStrands(at, strands);
    // The one exception is the caret's own strand with the caret at the multiplet's start; another
    // strand in a multiplet state refuses the edit.
    for (int s : chosen)
        if (at.StrandMultipletState(s) != 0 && !(s == strandIndex && at.AtMultipletStart()))
            return EditResult(false).SetMessage(kMessageBeatInMultiplet);

    view.HideCaret();
    const EditSnapshot snapshot = BeginEdit(view);
    const int line = at.LineCounter();
    const int barsBefore = BeatBarCount(score->StrandAt(strandIndex));
    // Inserting to the end of the piece needs room after the music: the
    // music is closed and an empty bar appended in every strand first.
    const int strandTotal = at.StrandCount();
    // Appending bars changes the score itself, not a copy, so all strands are kept for putting
    // back, not just the chosen ones. In the other cases this stays empty and the restoring loop
    // does nothing.
    std::vector<Strand> saved;
    if (insert && extent == kBeatExtentToEnd) {
        for (int s = 0; s < strandTotal; ++s)
            saved.push_back(score->StrandAt(s));
        BLOC grow(at);
        CloseMusicAndAppendBars(grow, 2, 0);
    }
    STATE placed(score, strandIndex);
    placed.MoveToCell(caretCell, 0);
    bool ok = true;
    std::vector<Strand> shifted;
    for (int s : chosen) {
        // No strand of the score is replaced until all copies have succeeded. If the second of
        // three refuses, the finished first copy is dropped with the vector.
        Strand copy = score->StrandAt(s);
        const int index = s == strandIndex ? caretCell : placed.StrandCellIndex(s);
        if (!BeatShiftStrand(copy, index, placed.KeyAt(MoveBackward), extent, insert, item, from, to)) {
            ok = false;
            break;
        }
        shifted.push_back(std::move(copy));
    }
    EditResult result = EditResult(false).SetBeep(true);
    if (!ok) {
        for (std::size_t s = 0; s < saved.size(); ++s)
            score->StrandAt(static_cast<int>(s)) = std::move(saved[s]);
        score->RebuildBarIndex(0);
        score->RebuildLineTable();
    } else {
        // shifted was filled in the order of chosen with no gaps, so the same index pairs them.
        for (std::size_t i = 0; i < chosen.size(); ++i)
            score->StrandAt(chosen[i]) = std::move(shifted[i]);
        // Has to follow the swap, because it looks at where the shifted music ended, and precede
        // the rebuild, so that the tables describe the final bars.
        if (insert && extent == kBeatExtentToEnd)
            BeatTrimAppendedBar(score, strandTotal, barsBefore);
        score->RebuildBarIndex(0);
        score->RebuildLineTable();
        // The inserted time shows as a rest of the entry value.
        if (insert)
            for (int s : chosen) {
                STATE sc(score, strandIndex);
                // Clamped because the strand may now be shorter than it was when caretCell was
                // taken.
                sc.MoveToCell(std::min(caretCell, score->StrandAt(strandIndex).Count() - 1), 0);
                const int index = s == strandIndex ? caretCell : sc.StrandCellIndex(s);
                const int rest = BeatCellAtTime(score, s, index, from);
                // The cell at the edit's time is changed only if it holds a ghost rest.
                if (rest >= 0 && CellHasGhostRest(&score->StrandAt(s).CellAt(rest)))
                    CellShowGhostRest(&score->StrandAt(s).CellAt(rest));
            }
        result = EditResult(true);
    }
    // The bars from the caret's on formatted again (beams by the default
    // pattern) and laid out; the caret on the cell at the edit's time.
    const int target = std::max(0, BeatCellAtTime(score, strandIndex, std::min(caretCell, score->StrandAt(strandIndex).Count() - 1), from));
    if (result.IsOk()) {
        BLOC& range = view.Selection();
        STATE first(score, strandIndex);
        // A target of 0 also stands for "not found", as the max above turns -1 into 0; the clamped
        // caret cell is used then.
        first.MoveToCell(target > 0 ? target : std::min(caretCell, score->StrandAt(strandIndex).Count() - 1), 0);
        range.SetAllCursors(first);
        range.Start().SeekClass(MoveBackward | MoveInclusive | MoveStopMainBarline);
        range.End().MoveToEnd(0);
        if (extent != kBeatExtentToEnd)
            range.End().SeekClass(MoveForward | MoveStepFirst | MoveStopMainBarline);
        range.RewindWorking();
        FormatEditedBars(range);
        int changed = -1;
        const bool relaid = ReformatAfterEdit(view, range, &changed);
        // changed stays -1 when no line is reported, and repainting starts from the caret's old
        // line. Otherwise the earlier line wins: 5 and 3 give 3.
        InvalidateFromChange(view, range, relaid, changed >= 0 ? std::min(changed, line) : line);
        CaretPosition place = view.CaretSavedPosition();
        // Only strand, cell and offset are replaced; the rest of the saved position is kept.
        place.strand = strandIndex;
        place.cell = target > 0 ? target : std::min(caretCell, score->StrandAt(strandIndex).Count() - 1);
        place.offset = 0;
        view.CaretGoTo(place);
        view.CaretScrollIntoView();
        view.ResyncOtherViews();
    }
    EndEdit(view, snapshot);
    view.ShowCaret();
    return result;
}

} // namespace

EditResult InsertBeatWithScope(EditView& view, std::uint32_t strands, int extent, NOTE item)
{
    // Works on the by-value copy, so a caller may pass a note and only its duration matters.
    ItemToRest(&item);
    return BeatShift(view, strands, extent, true, item);
}

EditResult DeleteBeatWithScope(EditView& view, std::uint32_t strands, int extent)
{
    return BeatShift(view, strands, extent, false, NOTE());
}

EditResult InsertBeatCommand(EditView& view, const BeatScopeChooser& choose)
{
    if (view.EditDocument() == nullptr || view.CaretCursor().GetScore() == nullptr)
        return EditResult(false);
    // Taken before the chooser runs, which is why the entry note keeps its new pitch after Cancel.
    const NOTE item = EntryItemAtCaret(view, true);
    std::uint32_t strands = 0x2000;
    int extent = kBeatExtentToEnd;
    // An empty chooser counts as Cancel. Otherwise it starts from the current strand and the end
    // of the piece.
    if (!choose || !choose(strands, extent))
        return EditResult(false);
    return InsertBeatWithScope(view, strands, extent, item);
}

EditResult DeleteBeatCommand(EditView& view, const BeatScopeChooser& choose)
{
    if (view.EditDocument() == nullptr || view.CaretCursor().GetScore() == nullptr)
        return EditResult(false);
    std::uint32_t strands = 0x2000;
    int extent = kBeatExtentToEnd;
    if (!choose || !choose(strands, extent))
        return EditResult(false);
    return DeleteBeatWithScope(view, strands, extent);
}
