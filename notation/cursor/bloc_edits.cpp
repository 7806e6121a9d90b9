// BLOC: edits over the range's cells: chord-symbol display, zombie removal,
// the re-beaming clean-up, deletion by test, negative steps and the
// brackets of the multiplets that end in the range.
#include "notation/cursor/internal/bloc_walk.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"

namespace {

int IsChordSymbolItem(const NOTE* w)
{
    return ItemIsChordWord(w) && field::scl.Get(w->w) != 0;
}

// A cell that takes no part in the negative-step clean-up.
bool KeepsItsStep(const LNK* cell)
{
    return CellHasNoteOrRest(cell) || CellHasBarline(cell) || CellHasEndOfPart(cell);
}

// The first and last cell index a range covers in one strand.
std::pair<int, int> CoveredCells(const STATE& start, const STATE& end, int strand)
{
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
            for (CPT* node = w.Cell(); node != nullptr; node = node->next) {
                if (IsChordSymbolItem(&node->item.word)) {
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
    for (int i = 0; i < n; ++i) {
        if (!scope.Includes(i))
            continue;
        Strand* strand = start_.StrandCursor(i).GetStrand();
        if (strand == nullptr)
            continue;
        const auto [first, last] = CoveredCells(start_, end_, i);
        for (int k = last; k >= first && k >= 0; --k) {
            LNK* cell = &strand->CellAt(k);
            if (!CellHasDeletedItem(cell))
                continue;
            if (k > 0 && CellHoldsOnlyDeletedItems(cell)) {
                ItemCursor remover(strand, k);
                int step = 0;
                if (remover.RemoveCell(true, &step)) {
                    for (STATE* s : { &start_, &working_, &end_ })
                        s->StrandCellRemoved(k, i, step);
                    ++removed;
                }
            } else {
                CellRemoveZombies(cell);
            }
        }
    }
    return removed;
}

bool BLOC::ClearStaleTailJoins()
{
    if (working_.CellOffset() == 0 && working_.TailJoinState() == 3 && working_.HasPitchedNote())
        return false;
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
        for (int k = std::max(first + 1, 1); k <= last; ++k) {
            LNK* cell = &strand->CellAt(k);
            const int step = CellStoredDuration(cell);
            if (step < 0 && !KeepsItsStep(cell)) {
                ItemCursor c(strand, k);
                c.ShiftNextBoundary(-step);
                changed = true;
            }
        }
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
        STATE w = start_;
        const auto place = [&] {
            if (w.PlaceMultipletBracket(apply)) {
                changed = true;
                stop = !apply;
            }
        };
        for (;;) {
            if (w.CellOffset() == 0 && w.AtMultipletEnd())
                place();
            if (stop || w.AtEndOfPart() || STATE::ComparePosition(w, end_) >= 0)
                break;
            const int index = w.CellIndex();
            w.StepForward(MoveCurrentStrandOnly);
            if (w.CellIndex() == index)
                break;
        }
        if (!stop && w.MultipletState() != 0 && !(w.CellOffset() == 0 && w.AtMultipletEnd())) {
            w.StepToMultipletEnd(MoveCurrentStrandOnly);
            if (w.AtMultipletEnd())
                place();
        }
    }
    guard.RestoreStrand();
    return changed;
}
