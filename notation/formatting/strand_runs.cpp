#include "notation/formatting/strand_runs.h"

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/mplt_info.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/item_conversions.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"

int CombineItemTimes(const LNK* cell, const LNK* next)
{
    if (cell == nullptr || next == nullptr)
        return 0;
    return CellDuration(cell);
}

std::unique_ptr<Strand> StrandOfItem(TextStore* link, const TIMESIG& ts, int from, int to, NOTE item)
{
    if (to <= from)
        return nullptr;
    const bool isNote = ItemIsNoteOrChordSymbol(&item) != 0;
    auto strand = std::make_unique<Strand>(link, 6);
    int previous = 0;
    for (int piece = SplitterStartWithWord(ts, from, to, &item); piece != 0;
         piece = SplitterNext(ts, isNote, true)) {
        NOTE word = item;
        if (!ItemSetDuration(&word, piece))
            return nullptr;
        LNK cell(word);
        cell.SetDuration(previous);
        strand->AppendCell(std::move(cell));
        previous = piece;
    }
    if (strand->Count() == 0)
        return nullptr;
    return strand;
}

int StrandDurationBetween(const Strand& strand, int i, int j)
{
    const int n = strand.Count();
    if (n == 0)
        return 0;
    if (j < 0 || j >= n)
        j = n - 1;
    if (i < 0)
        i = 0;
    int sum = 0;
    for (int k = i + 1; k <= j; ++k)
        sum += CellStoredDuration(&strand.CellAt(k));
    return sum;
}

void StrandRetimeCells(Strand& strand, KEY /*key*/, int first, int last)
{
    const int n = strand.Count();
    if (n < 2)
        return;
    if (last < 0 || last >= n)
        last = n - 1;
    if (first < 0)
        first = 0;
    // Inside a multiplet n:m the written durations take m/n of their time;
    // the steps are rounded so that the multiplet's cells add up exactly.
    int ratioN = 0;
    int ratioM = 0;
    int written = 0;
    for (int k = first; k < last; ++k) {
        const LNK* cell = &strand.CellAt(k);
        int step = CombineItemTimes(cell, &strand.CellAt(k + 1));
        if (const ITM* opening = CellFindItem(cell, ItemIsMultipletStart)) {
            ratioN = MpltFirstNumber(&opening->info);
            ratioM = MpltSecondNumber(&opening->info);
            written = 0;
        } else if (CellFindItem(cell, ItemIsMultipletEnd) != nullptr) {
            ratioN = 0;
        } else if (ratioN > 0 && ratioM > 0) {
            step = (written + step) * ratioM / ratioN - written * ratioM / ratioN;
            written += CellDuration(cell);
        }
        strand.CellAt(k + 1).SetDuration(step);
    }
}

bool StrandRemoveDeadCells(Strand& strand)
{
    bool changed = false;
    for (int k = strand.Count() - 1; k >= 0; --k) {
        LNK& cell = strand.CellAt(k);
        if (CellHoldsOnlyDeletedItems(&cell)) {
            const int step = CellStoredDuration(&cell);
            if (k + 1 < strand.Count()) {
                LNK& next = strand.CellAt(k + 1);
                next.SetDuration(CellStoredDuration(&next) + step);
            }
            strand.RemoveAt(k);
            changed = true;
        } else if (CellHasDeletedItem(&cell)) {
            changed = CellRemoveZombies(&cell) > 0 || changed;
        }
    }
    return changed;
}

std::unique_ptr<Strand> StrandOfEmptyCells(TextStore* link, const TIMESIG& ts, int from, int to, bool pitched)
{
    if (to <= from)
        return nullptr;
    auto strand = std::make_unique<Strand>(link, 6);
    int previous = 0;
    for (int piece = SplitterStart(ts, from, to, pitched); piece != 0; piece = SplitterNext(ts, pitched, true)) {
        LNK cell;
        cell.SetDuration(previous);
        strand->AppendCell(std::move(cell));
        previous = piece;
    }
    if (strand->Count() == 0)
        return nullptr;
    return strand;
}
