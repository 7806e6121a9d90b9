#include "notation/formatting/music_end_trim.h"

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/state.h"
#include "notation/cursor/strand_scope.h"
#include "notation/score/score.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_deletion.h"
#include "notation/model/item_tests.h"

namespace {

bool TrimCellAllZombies(const LNK* cell)
{
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        if (!ItemIsZombie(&node->item.word))
            return false;
    }
    return true;
}

// The index of the strand's end-of-part cell; -1 when it has none.
int TrimEndIndex(const Strand& strand)
{
    for (int i = strand.Count() - 1; i >= 0; --i) {
        if (CellHasEndOfPart(&strand.CellAt(i)))
            return i;
    }
    return -1;
}

// The last cell before `before` that is not all zombies; -1 when none.
int TrimLiveCellBefore(const Strand& strand, int before)
{
    for (int i = before - 1; i >= 0; --i) {
        if (!TrimCellAllZombies(&strand.CellAt(i)))
            return i;
    }
    return -1;
}

// The index of the bar line closing the strand's last bar when that bar may
// go (empty, not the first bar, no signature change on its bar line); -1
// otherwise.
int TrimRemovableLastBarline(const Strand& strand)
{
    const int end = TrimEndIndex(strand);
    if (end < 0)
        return -1;
    const int closing = TrimLiveCellBefore(strand, end);
    if (closing < 0) 
        return -1;
    const LNK* bar = &strand.CellAt(closing);
    if (!CellHasBarline(bar) || CellHasSignatureChange(bar) || CellHasClefLikeItem(bar))
        return -1;
    for (int i = closing - 1; i >= 0; --i) {
        const LNK* cell = &strand.CellAt(i);
        if (TrimCellAllZombies(cell) || MusicEndCellRemovable(cell))
            continue;
        // The bar line opening the last bar: the bar before it stays.
        return CellHasBarline(cell) ? closing : -1;
    }
    return -1;
}

} // namespace

bool MusicEndCellRemovable(const LNK* cell)
{
    if (cell == nullptr)
        return false;
    return CellHasVisibleTimedItem(cell) == 0 && CellHasChordSymbol(cell) == 0 && CellHasBarline(cell) == 0
        && CellHasSignatureChange(cell) == 0 && CellHasClefLikeItem(cell) == 0 && CellHasHairpin(cell) == 0
        && CellHasStartOfPart(cell) == 0 && CellHasEndOfPart(cell) == 0;
}

bool ClearTrailingCells(BLOC& range)
{
    Score* score = range.GetScore();
    if (score == nullptr)
        return false;
    const StrandScope scope(range);
    bool any = false;
    for (int s = 0; s < range.StaveCount(); ++s) {
        if (!scope.Includes(s))
            continue;
        Strand& strand = score->StrandAt(s);
        const int end = TrimEndIndex(strand);
        for (int i = end - 1; i >= 0; --i) {
            LNK* cell = &strand.CellAt(i);
            if (TrimCellAllZombies(cell))
                continue;
            if (!MusicEndCellRemovable(cell))
                break;
            any = DeleteCellItems(cell, nullptr, 0) || any;
        }
    }
    return any;
}

bool CanRemoveLastBar(const BLOC& range)
{
    const Score* score = range.GetScore();
    if (score == nullptr || range.StaveCount() < 1)
        return false;
    for (int s = 0; s < range.StaveCount(); ++s) {
        if (TrimRemovableLastBarline(score->StrandAt(s)) < 0)
            return false;
    }
    return true;
}

bool RemoveLastBarline(BLOC& range)
{
    if (!CanRemoveLastBar(range))
        return false;
    Score* score = range.GetScore();
    for (int s = 0; s < range.StaveCount(); ++s) {
        Strand& strand = score->StrandAt(s);
        const int closing = TrimRemovableLastBarline(strand);
        DeleteCellItems(&strand.CellAt(closing), nullptr, 0);
    }
    score->Bars().RemoveLast();
    return true;
}

bool TrimScoreEnd(STATE& cursor)
{
    Score* score = cursor.GetScore();
    if (score == nullptr)
        return false;
    // Only from the last bar: the index ends with the end of the part after
    // the closing bar line, so the last bar's counter is LastBarNumber - 1.
    const int bars = score->Bars().Count();
    if (bars > 0 && cursor.BarCounter() < score->Bars().LastBarNumber() - 1)
        return false;
    BLOC all(cursor);
    all.ScopeAllStrands();
    bool trimmed = false;
    // Each round takes one empty bar off the end of every strand; a bar can
    // go only once the cells after its closing bar line are cleared.
    for (;;) {
        const bool cleared = ClearTrailingCells(all);
        const bool removed = RemoveLastBarline(all);
        trimmed = trimmed || cleared || removed;
        if (!removed)
            break;
    }
    if (!trimmed)
        return false;
    score->RebuildBarIndex(0);
    score->RebuildLineTable();
    return true;
}

bool TrimEndFromEnd(BLOC& range)
{
    Score* score = range.GetScore();
    if (score == nullptr)
        return false;
    const int strand = range.End().CurrentStrand();
    range.Working() = range.End();
    if (!TrimScoreEnd(range.Working()))
        return false;
    STATE end(score, strand);
    end.MoveToEnd(0);
    range.End() = end;
    range.Start() = end;
    range.Start().Seek(CellHasMainBarlineOrStart, MoveBackward | MoveStepFirst);
    range.Working() = range.Start();
    return true;
}

bool TidyMusicEnd(BLOC& range)
{
    if (range.GetScore() == nullptr)
        return false;
    const STATE& end = range.End();
    for (int s = 0; s < end.StrandCount(); ++s) {
        const TimeCursor& c = end.StrandCursor(s);
        if (c.IsOutside())
            continue;
        const Strand& strand = *c.GetStrand();
        // The end's own cell counts when the end lies inside it.
        int i = c.Index() + (c.CellOffset() > 0 ? 0 : 1);
        for (; i < strand.Count(); ++i) {
            const LNK* cell = &strand.CellAt(i);
            if (CellHasEndOfPart(cell))
                break;
            if (TrimCellAllZombies(cell) || CellHasBarline(cell) || MusicEndCellRemovable(cell))
                continue;
            return false;
        }
    }
    return TrimEndFromEnd(range);
}
