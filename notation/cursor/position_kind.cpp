/*
 * Classifies a strand cell by the most significant item it holds and gives that class a printable
 * name. The cell function sets only the kind; the cursor method starts from its result and adds a
 * count for extra bar lines, which needs the neighbouring cells.
 */
#include "notation/cursor/position_kind.h"

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/item_cursor.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_tests.h"

#include <cstring>

int PositionKind::Name(char* buffer, int size) const
{
    if (buffer == nullptr || size <= 0)
        return 0;
    const char* name = nullptr;
    switch (kind) {
    case kBarline:
        name = "ABar";
        break;
    case kStaveItem:
        name = "STV";
        break;
    case kTimed:
        name = "RNGC";
        break;
    case kEndOfPart:
        name = "End";
        break;
    default:
        break;
    }
    std::strncpy(buffer, name ? name : "???", static_cast<std::size_t>(size));
    return name ? 1 : 0;
}

PositionKind CellPositionKind(const LNK* cell)
{
    PositionKind k;
    if (cell == nullptr)
        return k;
    // The order of the tests is the priority: a cell with both a timed item and a bar line is
    // timed.
    if (CellFindFirst(cell, ItemHasDuration))
        k.kind = PositionKind::kTimed;
    else if (CellHasBarline(cell))
        k.kind = PositionKind::kBarline;
    else if (CellHasClefLikeItem(cell))
        k.kind = PositionKind::kStaveItem;
    else if (CellHasEndOfPart(cell))
        k.kind = PositionKind::kEndOfPart;
    return k;
}

int CellHasPositionKind(const LNK* cell)
{
    return CellPositionKind(cell).IsSet() ? 1 : 0;
}

::PositionKind ItemCursor::PositionKind() const
{
    ::PositionKind k = CellPositionKind(Cell());
    if (k.kind == ::PositionKind::kBarline && TestCell(LNK::FindExtraBarline)) {
        ItemCursor c = *this;
        int count = 0;
        // The walk back runs on a copy, so this cursor stays put. Counting comes before the stop
        // test, so a bar line that also ends the walk is included.
        while (c.Prev()) {
            if (c.AtBarline())
                ++count;
            if (CellFindFirst(c.Cell(), ItemHasDuration) || c.AtMainBarline())
                break;
        }
        k.count = static_cast<std::uint16_t>(count);
    }
    return k;
}
