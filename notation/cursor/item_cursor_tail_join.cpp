// The item cursor's tail-join queries and the marking of a join back to the
// previous note.
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/item_cursor.h"
#include "notation/cursor/move_flags.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_words.h"

// Reads and writes the tail joins that beam notes together. A join is stored on the member it
// leaves from, so whether one arrives at a cell is learnt from the member before it. TailJoinState
// combines the two sides into bits, and the group queries take such a state and add the line
// breaks to it.
const ITM* CellTailJoinMember(const LNK* cell)
{
    if (cell == nullptr)
        return nullptr;
    // A grace note's own tail join beams a run of grace notes (a run of
    // notes never reaches over a grace note).
    const ITM* member = CellFindItem(cell, ItemIsVisibleTimedItem);
    return member != nullptr ? member : CellFindItem(cell, ItemIsGrace);
}

int CellHasTailJoinMember(const LNK* cell)
{
    return CellTailJoinMember(cell) != nullptr ? 1 : 0;
}

bool CellMemberJoinsOn(const LNK* cell)
{
    const ITM* member = CellTailJoinMember(cell);
    return member != nullptr && field::tjn.Get(member->word.w) != 0;
}

// Bit 1 says the member joins on to the next, bit 2 that a join arrives, so 3 is the middle of a
// group. A cell without a member reports 3 under an arriving join, as the join passes over it.
int TailJoinStateOnCell(const LNK* cell, bool joinArrives)
{
    const ITM* member = CellTailJoinMember(cell);
    if (member == nullptr)
        return joinArrives ? 3 : 0;
    const bool joinsOn = field::tjn.Get(member->word.w) != 0;
    return (joinsOn ? 1 : 0) | (joinArrives ? 2 : 0);
}

int ItemCursor::TailJoinState() const
{
    if (IsOutside() || Cell() == nullptr)
        return 0;
    ItemCursor previous = *this;
    previous.Seek(CellHasTailJoinMember, MoveBackward | MoveStepFirst);
    // An unchanged index means there is no earlier member; without that test the cell's own join
    // would be read as arriving.
    const bool arrives = previous.Index() != Index() && CellMemberJoinsOn(previous.Cell());
    return TailJoinStateOnCell(Cell(), arrives);
}

bool ItemCursor::IsLastNoteBeforeBreak() const
{
    if (IsOutside())
        return false;
    ItemCursor next = *this;
    next.Seek(CellHasNoteOrChordSymbol, MoveForward | MoveStepFirst | MoveStopBreakBarline);
    return next.Index() == Index() || next.TestCell(CellHasNoteOrChordSymbol) == 0;
}

bool ItemCursor::IsFirstNoteAfterBreak() const
{
    if (IsOutside())
        return false;
    ItemCursor previous = *this;
    previous.Seek(CellHasNoteOrChordSymbol, MoveBackward | MoveStepFirst | MoveStopBreakBarline);
    return previous.Index() == Index() || previous.TestCell(CellHasNoteOrChordSymbol) == 0;
}

// State 2 has a join arriving and none leaving, so the group ends there anyway. States 1 and 3
// join on, yet the group still ends on this line when no further note comes before the break.
bool ItemCursor::EndsGroupOnLine(int state) const
{
    switch (state) {
    case 2:
        return true;
    case 1:
    case 3:
        return IsLastNoteBeforeBreak();
    default:
        return false;
    }
}

bool ItemCursor::StartsGroupOnLine(int state) const
{
    switch (state) {
    case 1:
        return true;
    case 2:
    case 3:
        return IsFirstNoteAfterBreak();
    default:
        return false;
    }
}

bool ItemCursor::MarkTailJoin(int flag)
{
    if (IsOutside() || TestCell(CellHasTimedItem) == 0)
        return false;
    ItemCursor at = *this;
    while (!at.AtStart() && at.Prev()) {
        if (at.TestCell(CellHasNoteOrChordSymbol) != 0)
            break;
    }
    // The walk back may have run to the start without finding a note, or found a chord symbol with
    // no visible timed item; neither can carry the join.
    if (at.Index() == Index() || at.TestCell(CellHasVisibleTimedItem) == 0)
        return false;
    CellSetTjn(at.Cell(), flag);
    // The shown rests between the note and this cell belong to the join.
    while (at.Index() < Index() && at.Next()) {
        if (at.TestCell(CellHasVisibleRest) != 0)
            CellSetTjn(at.Cell(), flag);
    }
    return true;
}
