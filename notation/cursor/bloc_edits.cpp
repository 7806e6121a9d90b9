// BLOC: edits over the range's cells: chord-symbol display, zombie removal,
// the re-beaming clean-up, deletion by test, negative steps and the
// brackets of the multiplets that end in the range.
#include "notation/cursor/internal/bloc_walk.h"
#include "notation/cursor/strand_negative_steps.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"

#include <algorithm>
#include <vector>

namespace {


// The first and last cell index a range covers in one strand.
std::pair<int, int> CoveredCells(const STATE& start, const STATE& end, int strand)
{
    // A start cursor inside a cell leaves that cell out, while the end cursor's cell counts whole.
    // Start cell 4 at offset 120 and end cell 9 give 5 to 9. The first index can exceed the last,
    // which means nothing is covered.
    const int first = start.StrandCellIndex(strand) + (start.StrandCellOffset(strand) > 0 ? 1 : 0);
    int last = end.StrandCellIndex(strand);
    const int count = start.StrandCursor(strand).StrandCellCount();
    if (last >= count)
        last = count - 1;
    return { first, last };
}

} // namespace

int BLOC::UpdateChordSymbols()
{
    int replaced = 0;
    Walk(
        [&](STATE& w) {
            // Each symbol is replaced inside its own node, so the list links stay valid during the
            // loop.
            for (CPT* node = w.Cell(); node != nullptr; node = node->next) {
                if (ItemIsChordSymbolWord(&node->item.word)) {
                    node->item = w.AdjustChordSymbol(node->item);
                    ++replaced;
                }
            }
            return false;
        },
        MoveCurrentStrandOnly);
    working_ = start_;
    return replaced;
}

int BLOC::RemoveZombies()
{
    const StrandScope scope(*this);
    int removed = 0;
    const int n = StaveCount();
    std::vector<std::pair<int, int>> gone;
    for (int i = 0; i < n; ++i) {
        if (!scope.Includes(i))
            continue;
        Strand* strand = start_.StrandCursor(i).GetStrand();
        if (strand == nullptr)
            continue;
        const auto [first, last] = CoveredCells(start_, end_, i);
        // One pass that closes the gaps: kept cells move down, the step of a
        // removed cell goes to the cell after it; the tail moves once.
        gone.clear();
        int write = std::max(first, 0);
        int carry = 0;
        for (int k = write; k <= last; ++k) {
            LNK& cell = strand->CellAt(k);
            // The step is read before anything is moved or cleaned, because a removed cell has to
            // hand it on.
            const int step = CellStoredDuration(&cell);
            // Cell 0 is exempt: when it holds only deleted items it is cleaned below but stays in
            // the strand.
            if (k > 0 && CellHoldsOnlyDeletedItems(&cell)) {
                gone.emplace_back(k, step);
                carry += step;
                continue;
            }
            // Steps add up over a run of removed cells. If cells 3 and 4 go with steps 120 and 60,
            // cell 5 gains 180 and keeps its moment.
            if (carry != 0)
                CellAddToStoredStep(&cell, carry);
            carry = 0;
            if (CellHasDeletedItem(&cell))
                CellRemoveZombies(&cell);
            // The test avoids moving a cell onto itself as long as no gap has opened.
            if (write != k)
                strand->CellAt(write) = std::move(cell);
            ++write;
        }
        // With nothing removed there is no gap to close, and this also skips a strand where the
        // covered range is empty.
        if (gone.empty())
            continue;
        // A carry left after the loop means the last covered cell was removed, so the step goes to
        // the first cell beyond the range. This must precede RemoveAt, which shifts the index of
        // that cell. At the end of the strand there is no cell to receive it.
        if (LNK* after = strand->CellAtChecked(last + 1); after != nullptr && carry != 0)
            CellAddToStoredStep(after, carry);
        // The kept cells now end just before the write index. For cells 2 to 7 with three removed,
        // write is 5 and the count is 8 - 5 = 3.
        strand->RemoveAt(write, last + 1 - write);
        // The cursors follow the removals from the last one back, so that
        // every index they are told is still that of the removed cell.
        for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
            for (STATE* s : { &start_, &working_, &end_ })
                s->StrandCellRemoved(it->first, i, it->second);
        }
        removed += static_cast<int>(gone.size());
    }
    return removed;
}

bool BLOC::ClearStaleTailJoins()
{
    if (working_.CellOffset() == 0 && working_.TailJoinState() == 3 && working_.HasPitchedNote())
        return false;
    // Both scans run on copies of this cursor and include its cell. A pitched note there ends both
    // at once, so only the refresh below takes place.
    const ItemCursor from = working_.CurrentItemCursor();
    for (ItemCursor c = from; c.IsValid() && c.Index() >= start_.CellIndex();) {
        if (c.HasPitchedNote())
            break;
        if (c.HasRest())
            CellSetTjn(c.Cell(), 0);
        if (!c.Prev())
            break;
    }
    for (ItemCursor c = from; c.IsValid() && c.Index() <= end_.CellIndex();) {
        if (c.HasPitchedNote())
            break;
        if (c.HasVisibleRest())
            CellSetTjn(c.Cell(), 0);
        if (c.AtEnd() || !c.Next())
            break;
    }
    // The refresh comes after both scans, because it has to see the tail-join values they cleared.
    start_.RefreshTailContext(MoveCurrentStrandOnly);
    end_.RefreshTailContext(MoveCurrentStrandOnly);
    working_.RefreshTailContext(MoveCurrentStrandOnly);
    return true;
}

EditResult BLOC::DeleteItemsWhere(ItemTest test, int flags)
{
    bool deleted = false;
    Walk(
        [&](STATE& w) {
            // The compound assignment makes the call for every visited cell; a short-circuiting
            // "or" would stop deleting after the first success.
            deleted |= w.CurrentTimeCursor().DeleteItems(test, flags);
            return false;
        },
        MoveCurrentStrandOnly);
    return EditResult(deleted);
}

bool BLOC::FixNegativeSteps()
{
    const StrandScope scope(*this);
    bool changed = false;
    const int n = StaveCount();
    for (int i = 0; i < n; ++i) {
        if (!scope.Includes(i))
            continue;
        Strand* strand = start_.StrandCursor(i).GetStrand();
        if (strand == nullptr || strand->Count() < 2)
            continue;
        const auto [first, last] = CoveredCells(start_, end_, i);
        // The cover is empty when the start cursor stands inside the last covered cell, and the
        // strand is then left alone.
        if (first <= last)
            changed |= StrandFixNegativeDurations(*strand, first, last);
    }
    return changed;
}

bool BLOC::PlaceMultipletBrackets(bool apply)
{
    bool changed = false;
    bool stop = false;
    StrandScopeGuard guard(this);
    const int n = StaveCount();
    for (int strand = 0; strand < n && !stop; ++strand) {
        if (!guard.Includes(strand))
            continue;
        SelectStrand(strand);
        // A local cursor does the walking, so the range's own cursors change only their selected
        // strand.
        STATE w = start_;
        const auto place = [&] {
            if (w.PlaceMultipletBracket(apply)) {
                changed = true;
                // A check needs just one bracket that would change and stops there, while applying
                // goes on through all the scoped strands.
                stop = !apply;
            }
        };
        for (;;) {
            if (w.CellOffset() == 0 && w.AtMultipletEnd())
                place();
            // The end test follows the placing, so a multiplet that ends exactly at the end cursor
            // is still handled.
            if (stop || w.AtEndOfPart() || STATE::ComparePosition(w, end_) >= 0)
                break;
            const int index = w.CellIndex();
            w.StepForward(MoveCurrentStrandOnly);
            // A step that leaves the cell index unchanged would repeat forever, so it ends the
            // walk.
            if (w.CellIndex() == index)
                break;
        }
        // A walk that stops inside a multiplet follows it to its end, even past the end cursor.
        // The last condition leaves out a multiplet whose bracket the loop has just handled.
        // Arrival is tested again before placing.
        if (!stop && w.MultipletState() != 0 && !(w.CellOffset() == 0 && w.AtMultipletEnd())) {
            w.StepToMultipletEnd(MoveCurrentStrandOnly);
            if (w.AtMultipletEnd())
                place();
        }
    }
    guard.RestoreStrand();
    return changed;
}
