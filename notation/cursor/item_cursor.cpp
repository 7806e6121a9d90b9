// ItemCursor: construction, single moves, cell access and the seek engine.
#include "notation/cursor/item_cursor.h"

#include "notation/cursor/internal/item_cursor_walk.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_tests.h"

#include <algorithm>

ItemCursor::ItemCursor(Strand* strand, int index)
    : strand_(strand)
    , index_(index)
    , textStore_(strand ? strand->TextStoreLink() : nullptr)
{
    // The empty case comes first because std::clamp needs a lower bound no greater than the upper
    // one. With 5 cells, index 9 becomes 4 and -2 becomes 0.
    if (strand_ == nullptr || strand_->Count() == 0)
        index_ = -1;
    else
        index_ = std::clamp(index_, 0, strand_->Count() - 1);
}

bool ItemCursor::AtStart() const
{
    if (IsOutside())
        return false;
    // A start-of-part item counts at any index, so a backward walk can stop before cell 0. The
    // outside test above ensures there is a cell to examine.
    return AtFirstCell() || CellHasStartOfPart(Cell());
}

bool ItemCursor::AtEnd() const
{
    if (IsOutside())
        return false;
    return IsOnLastCell() || CellHasEndOfPart(Cell());
}

bool ItemCursor::Next()
{
    if (IsOutside())
        return false;
    // From the last cell this still succeeds and leaves the index at count, which is outside. Prev
    // refuses to move from there, so only the index setters bring the cursor back.
    ++index_;
    return true;
}

bool ItemCursor::Prev()
{
    if (index_ > 0 && index_ < StrandCellCount()) {
        --index_;
        return true;
    }
    return false;
}

int ItemCursor::SetToLast()
{
    // An empty or missing strand gives -1, and MoveToLast then returns false.
    index_ = StrandCellCount() - 1;
    return index_;
}

bool ItemCursor::MoveToLast()
{
    SetToLast();
    return IsOnLastCell();
}

void ItemCursor::SetIndexClamped(int i)
{
    const int count = StrandCellCount();
    index_ = count == 0 ? -1 : std::clamp(i, 0, count - 1);
}

ITM* ItemCursor::FindItem(ItemTest test) const
{
    LNK* cell = Cell();
    return cell ? CellFindItem(cell, test) : nullptr;
}

int ItemCursor::TestCell(CellTest test) const
{
    const LNK* cell = Cell();
    return (cell && test) ? test(cell) : 0;
}

int ItemCursor::CellDuration() const
{
    const LNK* cell = Cell();
    // A cell's step is the time taken to arrive at it, so at the start of the part it counts as 0.
    // StoredStep reads the raw value there.
    if (cell == nullptr || AtStart())
        return 0;
    return CellStoredDuration(cell);
}

int ItemCursor::NextCellDuration() const
{
    // This is the time a forward step would add, which lets a forward seek stop before time
    // advances.
    const LNK* next = NextCell();
    return next ? CellStoredDuration(next) : 0;
}

int ItemCursor::StoredStep() const
{
    const LNK* cell = Cell();
    return cell ? CellStoredDuration(cell) : 0;
}

int ItemCursor::CellItemDuration() const
{
    const LNK* cell = Cell();
    // The :: is needed because the member of the same name would otherwise hide the free function.
    return cell ? ::CellDuration(cell) : 0;
}

int ItemCursor::CellPlayingDuration() const
{
    const LNK* cell = Cell();
    return cell ? ::CellPlayingDuration(cell) : 0;
}

// --- Seeks ----------------------------------------------------------------------------------

bool ItemCursor::Seek(CellTest test, int flags, int* timeMoved)
{
    // A null test matches no cell, leaving bar-line classes, time steps and the bounding cell to
    // stop the walk.
    return cursorwalk::Seek(
        *this, [test](const ItemCursor& c) { return test != nullptr && c.TestCell(test) != 0; }, flags,
        timeMoved);
}

bool ItemCursor::SeekCode(std::uint32_t code, int flags, int* timeMoved)
{
    return cursorwalk::Seek(
        *this, [code](const ItemCursor& c) { return code != 0 && c.HasCode(code); }, flags, timeMoved);
}

bool ItemCursor::SeekClass(int flags)
{
    // Code 0 matches nothing either, so without a class the seek would run on to the bounding
    // cell.
    if (MoveFlagsBarlineClasses(flags) == 0)
        flags |= MoveBarlineClasses;
    return SeekCode(0, flags, nullptr);
}

int ItemCursor::TimeBetween(const ItemCursor& from, const ItemCursor& to)
{
    ItemCursor c = from;
    int sum = 0;
    // Adds the step of each cell entered, not that of the starting cell. With steps 0, 4, 4, 8,
    // going from index 1 to 3 gives 4 + 8 = 12. Equal cursors give 0, and cursors on different
    // strands never compare equal, so they end in -1.
    while (c != to) {
        if (!c.Next())
            return -1;
        // The end of the part is accepted as the target itself, but a walk may not pass through
        // it.
        if (c != to && (c.AtEnd() || c.IsOutside()))
            return -1;
        sum += c.CellDuration();
    }
    return sum;
}

LNK* ItemCursor::PeekSeek(CellTest test, int flags, int* timeMoved) const
{
    ItemCursor copy = *this;
    copy.Seek(test, flags, timeMoved);
    return copy.Cell();
}

// --- Tests that are more than one cell test ----------------------------------------------------

bool ItemCursor::HasCode(std::uint32_t code) const
{
    const LNK* cell = Cell();
    return cell && CellHasCode(cell, code);
}

bool ItemCursor::NextHasCode(std::uint32_t code) const
{
    const LNK* next = NextCell();
    return next && CellHasCode(next, code);
}

bool ItemCursor::NextTestCell(CellTest test) const
{
    const LNK* next = NextCell();
    return next && test && test(next);
}

bool ItemCursor::HasBarlineOfClass(int flags) const
{
    const LNK* cell = Cell();
    return cell && CellHasBarlineOfClass(cell, flags);
}

bool ItemCursor::IsPhraseFirst() const
{
    const LNK* cell = Cell();
    return cell && cellfield::mPhr.Get(cell->word) == 1;
}

bool ItemCursor::IsPhraseLast() const
{
    const LNK* cell = Cell();
    // The last-cell role counts only where the cell also holds a note; IsPhraseFirst has no such
    // condition.
    return cell && CellHasNote(cell) && cellfield::mPhr.Get(cell->word) == 2;
}

