// ItemCursor: edits through the cursor: inserting and removing cells, stored
// steps, cell-word and head-item fields, special items, time changes,
// brackets and whole-bar rests.
#include "notation/cursor/item_cursor.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_deletion.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"

#include <algorithm>
#include <new>

// Changes a strand through the cell under the cursor, mostly by passing the work to the cell
// helpers and reporting 0 or false when there is no cell. Stored steps need care: removing a cell
// can hand its step to the next one, so that later cells keep their time. Deleting bar line items
// first clears the brackets attached to them. FillBarWithWholeBarRest combines these edits,
// checking the whole bar before it changes anything.
int CellAddToStoredStep(LNK* cell, int delta)
{
    cell->SetDuration(CellStoredDuration(cell) + delta);
    return CellStoredDuration(cell);
}

int ItemCursor::InsertCellsFrom(const Strand& source, int first, int count)
{
    if (IsOutside())
        return 0;
    try {
        const int n = strand_->InsertCellsFrom(index_, source, first, count);
        // The cursor moves on by the number of cells the strand reports. If memory runs out it
        // stays put and the result is 0.
        index_ += n;
        return n;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

// Cell 0 cannot be removed, since the cursor has to step back to the cell before. On refusal
// *removedStep is left untouched.
bool ItemCursor::RemoveCell(bool addToNext, int* removedStep)
{
    if (IsOutside() || index_ == 0)
        return false;
    const int s = StoredStep();
    // Stepping back first keeps the index valid and makes NextCell the cell after the removed one.
    // From 5, the index becomes 4, cell 5 goes, and the old cell 6 is now next.
    --index_;
    strand_->RemoveAt(index_ + 1);
    if (addToNext) {
        if (LNK* next = NextCell())
            CellAddToStoredStep(next, s);
    }
    if (removedStep)
        *removedStep = s;
    return true;
}

// True means that the cell itself is gone. A cell that still holds other items only loses its
// deleted ones, and the result is false.
bool ItemCursor::RemoveDeletedCell(bool addToNext, int* removedStep)
{
    if (HoldsOnlyDeletedItems())
        return RemoveCell(addToNext, removedStep);
    if (HasDeletedItem())
        CellRemoveZombies(Cell());
    if (removedStep)
        *removedStep = 0;
    return false;
}

int ItemCursor::AddToStoredStep(int delta)
{
    LNK* cell = Cell();
    return cell ? CellAddToStoredStep(cell, delta) : 0;
}

// Moves the border between two steps without changing their sum: 120 and 240 with t = 30 become
// 150 and 210. At the end only the cell's own step changes.
void ItemCursor::ShiftNextBoundary(int t)
{
    LNK* cell = Cell();
    if (cell == nullptr)
        return;
    CellAddToStoredStep(cell, t);
    if (!AtEnd()) {
        if (LNK* next = NextCell())
            CellAddToStoredStep(next, -t);
    }
}

namespace {

bool AcceptsPhraseFields(const LNK* cell)
{
    return CellHasNoteOrRest(cell) || CellHasBarline(cell);
}

} // namespace

bool ItemCursor::SetCellMark(int role)
{
    LNK* cell = Cell();
    return cell && CellSetPhraseRole(cell, role);
}

bool ItemCursor::SetPhraseRoleAndDirection(int role, int direction)
{
    LNK* cell = Cell();
    if (cell == nullptr || !AcceptsPhraseFields(cell))
        return false;
    cell->word = cellfield::mPhr.Set(cell->word, static_cast<std::uint32_t>(role));
    // Any nonzero direction is stored as 1.
    cell->word = cellfield::mPhrd.Set(cell->word, direction ? 1u : 0u);
    return true;
}

bool ItemCursor::SetPhraseDirection(int direction)
{
    LNK* cell = Cell();
    if (cell == nullptr || !AcceptsPhraseFields(cell))
        return false;
    cell->word = cellfield::mPhrd.Set(cell->word, direction ? 1u : 0u);
    return true;
}

bool ItemCursor::SetCellItem(bool add, std::uint32_t code)
{
    LNK* cell = Cell();
    // Only codes from 0x8000 up, after masking, are accepted here: 0x7FFF is refused.
    if (cell == nullptr || (code & kCodeMask) < 0x8000u)
        return false;
    try {
        return CellSetCodeItem(cell, add, code);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

namespace {

// A null test counts as well, so DeleteItems also clears brackets when it is called without a
// test.
bool IsBarlineTest(ItemTest test)
{
    return test == nullptr || test == ItemIsBarline || test == ItemIsMainBarline || test == ItemIsExtraBarline
        || test == ItemIsBarlineWithBreak;
}

} // namespace

bool ItemCursor::DeleteItems(ItemTest test, int flags)
{
    LNK* cell = Cell();
    if (cell == nullptr)
        return false;
    // Has to come before the deletion, because RemoveBracket finds the other bar lines of the
    // chain from the one under the cursor.
    if (AtBarline() && IsBarlineTest(test))
        RemoveBracket();
    // The cursor has no object store: deleted lyrics keep their text objects.
    return DeleteMatchingItems(cell, test, nullptr, flags);
}

bool ItemCursor::SetTimeChange(const TIMESIG& before, const TIMESIG& after, bool force)
{
    LNK* cell = Cell();
    if (cell == nullptr)
        return false;
    // Equal signatures need no change items, so existing ones are deleted unless force is set.
    if (before == after && !force)
        return DeleteItems(ItemIsTimeChange, 0);
    const NOTE numerator = ItemMakeTimeNumeratorChange(after, before);
    const NOTE denominator = ItemMakeTimeDenominatorChange(after, before);
    bool result = false;
    // Only items already in the cell are rewritten; none is added. False means that there was
    // nothing to rewrite, although the bar's stored time is still set below.
    if (ITM* item = CellFindItem(cell, ItemIsTimeNumeratorChange)) {
        item->word = numerator;
        result = true;
    }
    if (ITM* item = CellFindItem(cell, ItemIsTimeDenominatorChange)) {
        item->word = denominator;
        result = true;
    }
    CellSetBarTime(cell, after);
    return result;
}

// Clears a whole chain of adjoining brackets, not just the one at the cursor. With A a start, B an
// end and start, and C an end, a call on B goes back to A, then clears A, B and finally C. The
// cursor itself does not move.
bool ItemCursor::RemoveBracket()
{
    if (!HasBracketBarline())
        return false;
    ItemCursor c = *this;
    // A bar line that ends a bracket has a start before it, so the walk goes back until it finds a
    // start that ends nothing.
    while (c.HasBracketEndBarline()) {
        if (!c.SeekBracketStartBarline(MoveBackward | MoveStepFirst))
            break;
    }
    bool cleared = false;
    while (c.HasBracketStartBarline()) {
        cleared |= CellClearBarBrackets(c.Cell());
        if (!c.SeekBracketEndBarline(MoveForward | MoveStepFirst))
            break;
    }
    // The last bracket's end goes with it: no end mark is left without its start.
    if (c.HasBracketEndBarline() && !c.HasBracketStartBarline())
        cleared |= CellClearBarBrackets(c.Cell());
    return cleared;
}

// The cursor must stand on the main bar line or first cell that opens the bar, and a main bar line
// must close it. Without replace the method only checks whether the bar qualifies, and leaves the
// cells unchanged.
bool ItemCursor::FillBarWithWholeBarRest(int value, bool hide, bool replace)
{
    if (!(AtMainBarline() || AtFirstCell()))
        return false;
    ItemCursor bar = *this;
    bar.SeekClass(MoveForward | MoveStepFirst | MoveStopMainBarline);
    if (bar.Index() <= index_ || !bar.AtMainBarline())
        return false;
    TIMESIG ts;
    // The time signature comes from the closing bar line, whose stored context is the one in force
    // up to it.
    BarInfoGetContext(&bar.Cell()->item.info, nullptr, nullptr, &ts);
    if (ts.numerator <= 0)
        return false;
    NOTE rest = ItemMakeWholeBarRest(ts, value != 0);
    if (hide)
        rest.w = field::hid.Set(rest.w, 7);

    ItemCursor first = *this;
    first.SeekNoteOrRest(MoveForward | MoveStepFirst);
    ItemCursor last = bar;
    last.SeekNoteOrRest(MoveBackward | MoveStepFirst);
    // At least two notes or rests are needed: with a single one, first and last are the same cell
    // and the bar is refused.
    if (!first.HasNoteOrRest() || !last.HasNoteOrRest() || first.Index() >= last.Index()
        || last.Index() >= bar.Index())
        return false;
    // An extra bar line or a signature or tempo change between the first and last note rules the
    // bar out before any cell is touched.
    for (int i = first.Index(); i <= last.Index(); ++i) {
        const LNK* cell = &strand_->CellAt(i);
        if (LNK::FindExtraBarline(cell) || CellHasSignatureOrTempoChange(cell))
            return false;
    }
    if (replace) {
        ItemCursor c = last;
        while (c.Index() > first.Index()) {
            if (c.HasNoteOrRest()) {
                // Each removed cell passes its step to the one after it, which keeps the bar's
                // total, and leaves c one cell back. Cells without a note or rest stay in place.
                c.RemoveCell(true);
            } else {
                c.Prev();
            }
        }
        LNK* cell = first.Cell();
        ITM* item = CellFindItem(cell, ItemIsNoteOrRest);
        if (item) {
            item->word = rest;
        } else {
            first.DeleteItems(nullptr, 0);
            item = &cell->AppendItem(ITM { rest, ItemInfo {} })->item;
        }
        ItemInfoSetTLen(&item->info, 0);
        // Otherwise the cell would keep the mPhr value of the note that stood here.
        cell->word = cellfield::mPhr.Set(cell->word, 0);
    }
    SetIndexClamped(index_);
    return true;
}

void ItemCursor::SetAccents(int value)
{
    if (LNK* cell = Cell())
        CellSetAccents(cell, value);
}

bool ItemCursor::SetLyric(
    int line, const char* text, int length, int offset, bool bold, bool italic, IdAllocator* objects)
{
    LNK* cell = Cell();
    return cell != nullptr && CellSetLyric(cell, line, text, length, offset, bold, italic, objects);
}

bool ItemCursor::SetTieCode(int code)
{
    LNK* cell = Cell();
    return cell != nullptr && CellApplyTieCode(cell, code);
}

// The reference is built even when there is no cell, so the callers here check IsValid before they
// use it.
ItemRef ItemCursor::HeadRef() const
{
    return ItemRef(Cell());
}

// A result of 0 also covers a head reference that is not valid.
int ItemCursor::CellRefLookup() const
{
    const ItemRef ref = HeadRef();
    return ref.IsValid() ? ref.TiePattern(nullptr, nullptr) : 0;
}

bool ItemCursor::SetStemDirection(int value)
{
    ItemRef ref = HeadRef();
    return ref.IsValid() && ref.SetStemDirection(value);
}
