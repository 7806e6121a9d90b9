/*
 * Tests whether a cell may be passed over inside a ghost run; a null cell may not.
 */
#include "notation/formatting/ghost_runs.h"

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/model/cell_tests.h"

bool IsPassableMarkupCell(const LNK* cell)
{
    return cell != nullptr && CellHoldsOnlyMarkup(cell) && !CellHasBarline(cell);
}

