#include "notation/formatting/ghost_runs.h"

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/item_cursor.h"
#include "notation/model/cell_tests.h"

namespace {

// The far ghost cell met walking from c (inclusive) in the direction; -1 when
// the first cell that is not a passable marking is no ghost cell.
int GhostRunEnd(ItemCursor c, bool forward)
{
    int far = -1;
    while (c.IsValid()) {
        const LNK* cell = c.Cell();
        if (CellHoldsOnlyGhostRests(cell))
            far = c.Index();
        else if (!IsPassableMarkupCell(cell) || (forward ? c.AtEnd() : c.AtStart()))
            break;
        if (forward ? (c.AtEnd() || !c.Next()) : !c.Prev())
            break;
    }
    return far;
}

} // namespace

bool IsPassableMarkupCell(const LNK* cell)
{
    return cell != nullptr && CellHoldsOnlyMarkup(cell) && !CellHasBarline(cell);
}

bool MoveToGhostRunEdge(STATE& cursor, int flags)
{
    const ItemCursor from = cursor.CurrentItemCursor();
    int far = GhostRunEnd(from, false);
    if (far < 0)
        far = GhostRunEnd(from, true);
    if (far < 0)
        return false;
    if (far != cursor.CellIndex() || cursor.CellOffset() != 0)
        cursor.MoveToCell(far, flags);
    return true;
}
