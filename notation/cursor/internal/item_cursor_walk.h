// The seek engine of the item cursor, shared by the seeks that test a cell
// predicate and those that test an item code. Internal to notation/cursor.
#pragma once

#include "notation/cursor/item_cursor.h"

namespace cursorwalk {

// Walks a copy of the cursor in the flags' direction to the nearest cell that
// passes `stop`, holds a bar line of the flags' classes, or (0x800) where the
// position would advance; the bounding cell (start backward, end forward) is
// never tested. Assigns the copy back and returns true.
template<class Stop> bool Seek(ItemCursor& cursor, Stop stop, int flags, int* timeMoved)
{
    const bool stopAtStep = (flags & MoveStopAtTimeStep) != 0;
    const bool stepFirst = (flags & MoveStepFirst) != 0;
    const int classes = MoveFlagsBarlineClasses(flags);
    ItemCursor c = cursor;
    const auto classStop = [&](const ItemCursor& x) { return classes != 0 && x.HasBarlineOfClass(classes); };
    switch (MoveFlagsDirection(flags)) {
    case MoveBackward:
        if (stopAtStep && c.CellDuration() != 0)
            return true;
        if (stepFirst && !c.AtStart())
            c.Prev();
        while (!c.AtStart()) {
            if (stop(c) || classStop(c) || (stopAtStep && c.CellDuration() != 0))
                break;
            if (!c.Prev())
                break;
        }
        if (timeMoved)
            *timeMoved = ItemCursor::TimeBetween(c, cursor);
        break;
    case MoveForward:
        if (stopAtStep && c.NextCellDuration() != 0)
            return true;
        if (stepFirst && !c.AtEnd())
            c.Next();
        while (!c.AtEnd()) {
            if (stop(c) || classStop(c) || (stopAtStep && c.NextCellDuration() != 0))
                break;
            if (!c.Next() || c.IsOutside())
                break;
        }
        if (timeMoved)
            *timeMoved = ItemCursor::TimeBetween(cursor, c);
        break;
    default:
        break;
    }
    cursor = c;
    return true;
}

} // namespace cursorwalk
