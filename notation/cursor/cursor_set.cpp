/*
 * Keeps a duplicate-free list of borrowed cursor pointers and passes a cell merge on to each of
 * them.
 */
#include "notation/cursor/cursor_set.h"

#include "notation/cursor/bloc.h"
#include "notation/cursor/state.h"

#include <algorithm>

CursorSet::CursorSet(STATE* cursor, BLOC* first, BLOC* second)
{
    Add(cursor);
    AddRange(first);
    if (second != first)
        AddRange(second);
}

int CursorSet::Add(STATE* cursor)
{
    if (cursor == nullptr)
        return 0;
    if (Contains(cursor))
        return 1;
    cursors_.push_back(cursor);
    return Count() - 1;
}

void CursorSet::AddRange(BLOC* range)
{
    if (range == nullptr)
        return;
    // These are the range's own cursors, not copies, so the range must outlive its use through the
    // set.
    Add(&range->Start());
    Add(&range->End());
    Add(&range->Working());
}

bool CursorSet::Contains(const STATE* cursor) const
{
    return std::find(cursors_.begin(), cursors_.end(), cursor) != cursors_.end();
}

bool CursorSet::CellMerged(int cellIndex, int strand, int offset)
{
    bool changed = false;
    // The compound assignment does not short-circuit: later cursors are still told after one has
    // changed.
    for (STATE* cursor : cursors_)
        changed |= cursor->StrandCellRemoved(cellIndex, strand, offset);
    return changed;
}
