// Clean-up of the music after a score file was read: marker items deleted,
// zombie items and cells removed.
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/item_cursor.h"
#include "notation/score/score.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"

#include <vector>

namespace {
// Removes the cells holding only zombies from the strand in one pass; each
// removed cell's step goes to the next cell kept (as removing them one by
// one would do); the first cell always stays. The number removed.
int CompactZombieCells(Strand& strand)
{
    std::vector<LNK> kept;
    kept.reserve(static_cast<std::size_t>(strand.Count()));
    std::int64_t carry = 0;
    int removed = 0;
    for (int i = 0; i < strand.Count(); ++i) {
        LNK& cell = strand.CellAt(i);
        if (i > 0 && CellHoldsOnlyDeletedItems(&cell)) {
            carry += CellStoredDuration(&cell);
            ++removed;
            continue;
        }
        if (carry != 0) {
            cell.SetDuration(static_cast<int>(CellStoredDuration(&cell) + carry));
            carry = 0;
        }
        kept.push_back(std::move(cell));
    }
    strand.RemoveAll();
    strand.SetSize(static_cast<int>(kept.size()));
    for (std::size_t i = 0; i < kept.size(); ++i)
        strand.CellAt(static_cast<int>(i)) = std::move(kept[i]);
    return removed;
}
} // namespace

int ScoreMusic::RemoveMarkers()
{
    int markers = 0;
    for (int p = 0; p < PartCount() && p < kStrandCount; ++p) {
        for (LNK& cell : StrandAt(p)) {
            for (CPT* node = &cell; node != nullptr; node = node->next) {
                if (ItemIsMarker(&node->item.word)) {
                    node->item.word.w = kZombie;
                    ++markers;
                }
            }
        }
    }
    if (markers > 0)
        RemoveZombies();
    return markers;
}

int ScoreMusic::RemoveZombies()
{
    int removed = 0;
    for (int p = 0; p < PartCount() && p < kStrandCount; ++p) {
        Strand& strand = StrandAt(p);
        bool wholeCells = false;
        for (int i = 0; i < strand.Count(); ++i) {
            const LNK* cell = &strand.CellAt(i);
            if (!CellHasDeletedItem(cell))
                continue;
            if (i > 0 && CellHoldsOnlyDeletedItems(cell))
                wholeCells = true;
            else
                ItemCursor(&strand, i).RemoveDeletedCell(false);
        }
        if (wholeCells)
            removed += CompactZombieCells(strand);
    }
    return removed;
}
