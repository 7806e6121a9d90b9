// ItemCursor: the clef, key and time signature in force, read from the
// context that bar lines store, and the clef and shift value before a cell.
#include "notation/cursor/internal/context_rules.h"
#include "notation/cursor/item_cursor.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"

namespace contextrules {

// Works out the clef, key and time signature at a cell by taking the values stored at a bar line
// behind it and applying the changes in between. StoreContextInBars works the other way, carrying
// a running context forward and writing it into the bars. Since ContextAt does not recompute
// earlier bars, stored values have to be refreshed after a change that affects them. Both follow
// the coda jump: after a coda bar line the context comes from the To Coda mark. ClefBefore and
// ShiftValueBefore search the items backward instead of using stored context.
int HeadIsBarline(const LNK* cell)
{
    return ItemIsBarline(&cell->item.word);
}

// The start and end of the part hold a context as well, so ContextAt has something to read where
// no bar line is found.
int IsContextHolder(const NOTE* w)
{
    return ItemIsBarline(w) || ItemIsStartOfPart(w) || ItemIsEndOfPart(w);
}

// Null outputs are skipped. Key and time changes are relative to the value passed in, so each cell
// must be applied exactly once and in order. With keepClefOnNone, a kClefChangeNone item leaves
// the clef as it was.
void ApplyCellChanges(const LNK* cell, CLEF* clef, KEY* key, TIMESIG* time, bool keepClefOnNone)
{
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        const NOTE* w = &node->item.word;
        if (ItemIsClefChange(w)) {
            if (clef && !(keepClefOnNone && ItemHasCode(w, kClefChangeNone)))
                *clef = ClefFromCode(ItemClef(w));
        } else if (ItemIsKeyChange(w)) {
            if (key)
                KeyAddFifths(*key, ItemKeyChangeAmount(w));
        } else if (ItemIsTimeNumeratorChange(w)) {
            if (time)
                TimeSigAddNumerator(*time, ItemTimeNumeratorAmount(w));
        } else if (ItemIsTimeDenominatorChange(w)) {
            if (time)
                TimeSigShiftDenominator(*time, ItemTimeDenominatorValue(w));
        }
    }
}

} // namespace contextrules

using contextrules::ApplyCellChanges;
using contextrules::HeadIsBarline;

bool ItemCursor::ContextAt(CLEF* clef, KEY* key, TIMESIG* time) const
{
    if (IsOutside())
        return false;
    ItemCursor c = *this;
    // The last cell is read directly, without going back to a bar line.
    if (!c.IsOnLastCell())
        c.Seek(HeadIsBarline, MoveBackward | MoveInclusive);
    if (!c.AtStart() && !c.TestCell(HeadIsBarline) && !c.AtEnd())
        return false;
    CLEF cl;
    KEY k = 0;
    TIMESIG t;
    if (const ITM* holder = CellFindItem(c.Cell(), contextrules::IsContextHolder))
        BarInfoGetContext(&holder->info, &cl, &k, &t);
    // Music after a coda is reached from the To Coda mark, so the context there replaces the
    // stored one. The strict comparison leaves a cursor on the coda bar line with its own stored
    // values, and keeps the nested call at the mark from jumping again.
    if (c.Index() < index_ && c.HasCodaBarline())
        c.ContextAtCodaJump(&cl, &k, &t);
    // For a bar line at 10 and a cursor at 13, the changes in cells 10, 11 and 12 apply. The
    // cursor's own changes do not count yet.
    for (int i = c.Index(); i < index_; ++i)
        ApplyCellChanges(&strand_->CellAt(i), &cl, &k, &t, false);
    if (clef)
        *clef = cl;
    if (key)
        *key = k;
    if (time)
        *time = t;
    return true;
}

bool ItemCursor::ContextInDirection(int direction, TIMESIG* time) const
{
    if (!ContextAt(nullptr, nullptr, time))
        return false;
    // Forward also counts a time change in the cursor's own cell.
    if (direction == MoveForward && time)
        *time = CellApplyTimeChange(Cell(), *time);
    return true;
}

bool ItemCursor::ContextAtCodaJump(CLEF* clef, KEY* key, TIMESIG* time) const
{
    ItemCursor c = *this;
    c.MoveToFirstCodaMark();
    return c.ContextAt(clef, key, time);
}

// The caller passes in the context in force at the cursor's cell and gets back the one after the
// last cell. Returns the bar index of the first bar whose stored values changed, or -1.
int ItemCursor::StoreContextInBars(ItemContext& context) const
{
    if (IsOutside())
        return -1;
    int firstChanged = -1;
    ItemCursor c = *this;
    for (int i = index_; i < strand_->Count(); ++i) {
        c.SetIndex(i);
        LNK* cell = &strand_->CellAt(i);
        // At the starting cell the caller's context stands, even on a coda bar line.
        if (i > index_ && c.HasCodaBarline())
            c.ContextAtCodaJump(&context.clef, &context.key, &context.time);
        // Stored before the cell's own changes are applied, because ContextAt applies those itself
        // when it starts from this cell.
        if (CellSetBarContext(cell, context.clef, context.key, context.time) && firstChanged < 0)
            firstChanged = c.BarIndex(MoveBackward);
        ApplyCellChanges(cell, &context.clef, &context.key, &context.time, true);
    }
    return firstChanged;
}

TIMESIG ItemCursor::ApplyTimeChange(const TIMESIG& t) const
{
    const LNK* cell = Cell();
    return cell ? CellApplyTimeChange(cell, t) : t;
}

bool ItemCursor::MoveToStartClef()
{
    if (StrandCellCount() == 0)
        return false;
    for (int i = 0; i < strand_->Count(); ++i) {
        const LNK* cell = &strand_->CellAt(i);
        if (CellHasClef(cell)) {
            index_ = i;
            return true;
        }
        // A bar line in cell 0 does not end the search, but the next one does. The clef test comes
        // first, so a clef in that bar line's cell is still found.
        if (i > 0 && CellHasBarline(cell))
            break;
    }
    return false;
}

CLEF ItemCursor::StartClef() const
{
    ItemCursor c = *this;
    if (!c.MoveToStartClef())
        return CLEF {};
    const ITM* item = CellFindItem(c.Cell(), ItemIsClef);
    return ClefFromCode(item ? ItemClef(&item->word) : kClefNone);
}

namespace {

// Walks back from the cell before the cursor's to the first cell passing
// `hit`; a coda-beginning bar line sends the walk to the first To Coda or
// coda mark of the strand (once, and only backwards). Returns the index
// reached: the hit, or the start cell (index 0 or the start-of-part cell).
template<class Hit> int WalkBackWithCodaJump(const ItemCursor& from, Hit hit)
{
    ItemCursor c = from;
    if (!c.Prev())
        return c.Index();
    bool jumped = false;
    while (!c.AtStart()) {
        if (hit(c.Cell()))
            return c.Index();
        if (!jumped && c.HasCodaBarline()) {
            ItemCursor mark = c;
            mark.MoveToFirstCodaMark();
            jumped = true;
            if (mark.Index() < c.Index()) {
                c = mark;
                // Goes back to the hit test, so the mark's own cell is examined before the walk
                // moves on.
                continue;
            }
        }
        if (!c.Prev())
            break;
    }
    return c.Index();
}

} // namespace

CLEF ItemCursor::ClefBefore(bool skipNone) const
{
    if (IsOutside())
        return CLEF {};
    const auto hit = [skipNone](const LNK* cell) {
        const ITM* item = CellFindItem(cell, ItemIsClefOrClefChange);
        return item && !(skipNone && ItemHasCode(&item->word, kClefChangeNone));
    };
    ItemCursor c = *this;
    c.SetIndex(WalkBackWithCodaJump(*this, hit));
    // Reaching the start means that no clef was found behind, so the first clef from the start
    // onward is used, even if it lies at or after the cursor.
    if (c.AtStart()) {
        c.Seek(CellHasClef, MoveForward | MoveInclusive);
        if (!c.HasClef())
            return CLEF {};
    }
    const ITM* item = CellFindItem(c.Cell(), ItemIsClefOrClefChange);
    return ClefFromCode(item ? ItemClef(&item->word) : kClefNone);
}

int ItemCursor::ShiftValueBefore() const
{
    if (IsOutside())
        return 0;
    const int i = WalkBackWithCodaJump(*this, [](const LNK* cell) { return CellHasShiftItem(cell) != 0; });
    const LNK* cell = &strand_->CellAt(i);
    // The walk may end on the start cell without a hit, so the item is looked up again; the result
    // is 0 if that cell has none.
    const ITM* item = CellFindItem(cell, ItemIsShiftSetting);
    return item ? ItemShiftValue(&item->word) : 0;
}
