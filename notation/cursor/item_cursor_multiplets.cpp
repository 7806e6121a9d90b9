// ItemCursor: the walks that find a multiplet's start and end, measure it
// and tidy its end marker.
#include "notation/cursor/item_cursor.h"
#include "notation/cursor/mplt_info.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_tests.h"

// Finds the borders of the multiplet around a cursor and measures what lies between them. This
// walk goes back to a start marker but also stops at a main bar line or the first cell, so its
// result alone does not prove that a multiplet was found. The two Move methods do report that, and
// leave the cursor in place on failure; the emptiness and count queries build on
// MoveToMultipletStart.
int ItemCursor::MultipletStartCell() const
{
    if (IsOutside())
        return index_;
    ItemCursor c = *this;
    while (!c.AtStart() && !c.AtMultipletStart() && !c.AtMainBarline())
        c.Prev();
    return c.Index();
}

int ItemCursor::MultipletRealSpan(int which) const
{
    if (IsOutside())
        return 0;
    // The found cell may be a bar line or the first cell, so its head item is checked before its
    // info is read as a multiplet's.
    const LNK& cell = strand_->CellAt(MultipletStartCell());
    if (!ItemIsMultipletStart(&cell.item.word))
        return 0;
    return MpltSpan(&cell.item.info, which);
}

int ItemCursor::MultipletTimeSoFar() const
{
    if (IsOutside())
        return 0;
    int start = index_;
    while (true) {
        const LNK* cell = &strand_->CellAt(start);
        if (CellHasMultipletStart(cell))
            break;
        ItemCursor at = *this;
        at.SetIndex(start);
        if (CellHasBarline(cell) || at.AtStart())
            return 0;
        --start;
    }
    // Adds up the timed cells after the start, including the cursor's own: with the start at 4 and
    // durations of 8 at cells 5 and 6, a cursor on 6 gives 16.
    int sum = 0;
    for (int i = start + 1; i <= index_; ++i) {
        const LNK* cell = &strand_->CellAt(i);
        if (CellHasEndOfPart(cell) || CellHasMultipletEnd(cell) || CellHasBarline(cell))
            break;
        if (CellHasTimedItem(cell))
            sum += ::CellDuration(cell);
    }
    return sum;
}

bool ItemCursor::MoveToMultipletStart()
{
    if (IsOutside())
        return false;
    ItemCursor c = *this;
    // An end marker stops the walk below, so a cursor on its own multiplet's end must first step
    // inside.
    if (c.AtMultipletEnd())
        c.Prev();
    while (true) {
        if (c.AtMultipletStart()) {
            *this = c;
            return true;
        }
        if (c.AtBarline() || c.AtMultipletEnd() || c.TestCell(CellHasStartOfPart) || !c.Prev())
            return false;
    }
}

bool ItemCursor::MoveToMultipletEnd()
{
    if (IsOutside())
        return false;
    if (AtMultipletEnd())
        return true;
    ItemCursor c = *this;
    if (c.AtMultipletStart())
        c.Next();
    while (c.IsValid()) {
        if (c.AtMultipletEnd()) {
            *this = c;
            return true;
        }
        if (c.AtBarline() || c.AtMultipletStart() || c.TestCell(CellHasEndOfPart) || !c.Next())
            return false;
    }
    return false;
}

// False also means that no multiplet was found. Hidden rests do not make it count as filled.
bool ItemCursor::MultipletIsEmpty() const
{
    ItemCursor c = *this;
    if (!c.MoveToMultipletStart())
        return false;
    for (c.Next(); c.IsValid() && !c.AtMultipletEnd() && !c.AtEnd(); c.Next()) {
        if (c.HasNoteOrShownRest())
            return false;
    }
    return true;
}

int ItemCursor::MultipletTimedCount() const
{
    ItemCursor c = *this;
    if (!c.MoveToMultipletStart())
        return 0;
    int n = 0;
    for (c.Next(); c.IsValid() && !c.AtMultipletEnd() && !c.AtBarline() && !c.AtEnd(); c.Next()) {
        if (c.HasTimedItem())
            ++n;
    }
    return n;
}

