// BLOC: hairpins over a range: creating the pair, keeping its levels
// consistent with its shape, removing unpaired halves, the questions about
// hairpins at the range's ends, and the height that clears the notes.
#include "notation/cursor/bloc.h"
#include "notation/cursor/cursor_services.h"
#include "notation/cursor/hairpin_words.h"
#include "notation/cursor/strand_scope.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_tests.h"

#include <algorithm>

namespace {

// Has the form of an item test, so that CellFindItem and DeleteItems can pick out one half of a
// pair; the same goes for ItemIsHairpinEnd.
int ItemIsHairpinStart(const NOTE* w)
{
    return ItemIsHairpin(w) && !HairpinIsEnd(w);
}

int ItemIsHairpinEnd(const NOTE* w)
{
    return ItemIsHairpin(w) && HairpinIsEnd(w);
}

ITM HairpinItem(int shape, int end, int level, int height)
{
    // The info starts at zero and only its high half is then filled, with the height; the level
    // goes into the item word.
    ITM item { ItemMakeHairpin(shape, end), ItemInfo { 0, 0 } };
    item.word.w = hairpin::level.Set(item.word.w, static_cast<std::uint32_t>(level));
    InfoSetHighHalf(&item.info, height);
    return item;
}

} // namespace

bool BLOC::CreateHairpin(int shape, int startLevel, int endLevel, int height)
{
    const std::array<int, 3> options = ActiveCursorServices().HairpinOptions();
    ITM start = HairpinItem(shape, 0, startLevel, height);
    ITM end = HairpinItem(shape, 1, endLevel, height);
    // The middle option is shared by both halves, while the first belongs to the start alone and
    // the last to the end alone.
    start.word.w = hairpin::option7.Set(start.word.w, options[0] ? 1u : 0u);
    start.word.w = hairpin::option3.Set(start.word.w, options[1] ? 1u : 0u);
    end.word.w = hairpin::option3.Set(end.word.w, options[1] ? 1u : 0u);
    end.word.w = hairpin::option7.Set(end.word.w, options[2] ? 1u : 0u);
    // The end position is saved as numbers before the first insertion, which shifts the cells
    // behind it.
    const int endIndex = end_.CellIndex();
    const int endOffset = end_.CellOffset();
    // The start half goes in forward only when the start cursor stands exactly on a time
    // signature; everywhere else it goes in backward.
    const int direction
        = (start_.CellOffset() == 0 && start_.HasTimeSignature()) ? MoveForward : MoveBackward;
    bool both = false;
    const ITM first = start_.InsertCellItems(direction, start, MoveCurrentStrandOnly);
    // The insertion reports success through the item it returns. When that is not a hairpin, the
    // end cursor is left untouched.
    if (ItemIsHairpin(&first.word)) {
        // The end cursor is rebuilt from the start cursor, with one cell added for the inserted
        // half. A saved cell 8 at offset 60 becomes cell 9, followed by a move of 60 in time.
        end_ = start_;
        end_.MoveToCell(endIndex + 1, 0);
        if (endOffset > 0)
            end_.MoveByTime(endOffset, 0);
        const ITM second = end_.InsertCellItems(MoveForward, end, MoveCurrentStrandOnly);
        both = ItemIsHairpin(&second.word) != 0;
    }
    working_ = start_;
    return both;
}

bool BLOC::NormaliseHairpinLevels()
{
    LNK* startCell = start_.Cell();
    LNK* endCell = end_.Cell();
    ITM* s = startCell ? CellFindItem(startCell, ItemIsHairpinStart) : nullptr;
    ITM* e = endCell ? CellFindItem(endCell, ItemIsHairpinEnd) : nullptr;
    if (s == nullptr || e == nullptr)
        return false;
    // The start half decides the shape; the end half's own shape is overwritten below.
    const int shape = static_cast<int>(hairpin::shape.Get(s->word.w));
    int a = static_cast<int>(hairpin::level.Get(s->word.w));
    int b = static_cast<int>(hairpin::level.Get(e->word.w));
    int m = static_cast<int>(hairpin::middle.Get(s->word.w));
    switch (shape) {
    case 0:
        // The end level must lie above the start level, and the start level is kept where
        // possible. Levels 5 and 3 become 5 and 6; 7 and 7 would need an 8, so they become 6 and
        // 7.
        if (a >= b) {
            b = a + 1;
            if (b > 7) {
                b = 7;
                a = 6;
            }
        }
        break;
    case 1:
        // The end level must lie below the start level: 2 and 4 become 2 and 1.
        if (b >= a) {
            b = a - 1;
            // Levels stop at 0: a diminuendo from level 0 starts at 1.
            if (b < 0) {
                b = 0;
                a = 1;
            }
        }
        break;
    case 2: {
        // The middle level must lie above both ends. Ends 3 and 5 with middle 4 get middle 6. Ends
        // 7 and 7 push it to 8, so it is held at 7 and both ends drop to 6.
        const int x = std::max(a, b);
        if (m <= x) {
            m = x + 1;
            if (m == 8) {
                m = 7;
                a = std::min(a, 6);
                if (b >= m)
                    b = m - 1;
            }
        }
        break;
    }
    case 3: {
        // The middle level must lie below both ends. Ends 4 and 2 with middle 3 get middle 1. Ends
        // 0 and 5 push it to -1, so it is held at 0 and the first end rises to 1.
        const int x = std::min(a, b);
        if (m >= x) {
            m = x - 1;
            // The mirror of the top limit of shape 2.
            if (m < 0) {
                m = 0;
                a = std::max(a, 1);
                if (b <= m)
                    b = m + 1;
            }
        }
        break;
    }
    default:
        // Returning before any write leaves both items unchanged for an unknown shape.
        return false;
    }
    s->word.w = hairpin::level.Set(s->word.w, static_cast<std::uint32_t>(a));
    // The middle level is read from and written to the start half only; shapes 0 and 1 write it
    // back unchanged.
    s->word.w = hairpin::middle.Set(s->word.w, static_cast<std::uint32_t>(m));
    e->word.w = hairpin::shape.Set(e->word.w, static_cast<std::uint32_t>(shape));
    e->word.w = hairpin::level.Set(e->word.w, static_cast<std::uint32_t>(b));
    return true;
}

bool BLOC::RemoveUnpairedHairpins()
{
    bool removed = false;
    StrandScopeGuard guard(this);
    const int n = StaveCount();
    for (int strand = 0; strand < n; ++strand) {
        if (!guard.Includes(strand))
            continue;
        SelectStrand(strand);
        const ItemCursor from = start_.CurrentItemCursor();
        const ItemCursor to = end_.CurrentItemCursor();
        if (from.IsOutside() || to.IsOutside())
            continue;
        const int i = from.Index();
        const int j = to.Index();
        ItemCursor before = from;
        // Stepping first keeps the range's own edge cells out of the search, and the index
        // comparison confirms that the cursor really left the range. A start half found there is
        // the partner of the first end half inside.
        before.Seek(CellHasHairpin, MoveBackward | MoveStepFirst);
        const bool openBefore = before.Index() < i && before.HasHairpinStart();
        ItemCursor after = to;
        after.Seek(CellHasHairpin, MoveForward | MoveStepFirst);
        const bool closedAfter = after.Index() > j && after.HasHairpinEnd();
        bool open = openBefore;
        // The forward pass removes end halves with no open start. The end is tested before the
        // start, so a cell holding both closes one hairpin and opens the next.
        for (ItemCursor c = from; c.IsValid() && c.Index() <= j; c.Next()) {
            if (c.HasHairpinEnd()) {
                if (open)
                    open = false;
                else
                    removed |= c.DeleteItems(ItemIsHairpinEnd, 0);
            }
            if (c.HasHairpinStart())
                open = true;
        }
        open = closedAfter;
        // The backward pass mirrors the first and removes start halves with no end after them. For
        // cells holding end, start, start, end, with nothing open outside, the forward pass
        // removes the first end and this one the first start, leaving the last two as a pair.
        for (ItemCursor c = to; c.IsValid() && c.Index() >= i;) {
            if (c.HasHairpinStart()) {
                if (open)
                    open = false;
                else
                    removed |= c.DeleteItems(ItemIsHairpinStart, 0);
            }
            if (c.HasHairpinEnd())
                open = true;
            if (!c.Prev())
                break;
        }
    }
    guard.RestoreStrand();
    return removed;
}

bool BLOC::TouchesHairpin(bool startStart, bool endEnd)
{
    // The two arguments choose whether a hairpin's proper halves at the range's ends count as
    // contact. IsSingleHairpin passes false for both because it has already required them.
    if ((startStart && start_.HasHairpinStart()) || (endEnd && end_.HasHairpinEnd()))
        return true;
    // An end half at the start, or a start half at the end, belongs to some other hairpin and
    // counts whatever the arguments say.
    if (start_.HasHairpinEnd() || end_.HasHairpinStart())
        return true;
    const ItemCursor c = start_.CurrentItemCursor();
    if (c.IsOutside())
        return false;
    const Strand& strand = *c.GetStrand();
    for (int k = c.Index() + 1; k < end_.CellIndex() - 1 && k < strand.Count(); ++k) {
        if (CellHasHairpin(&strand.CellAt(k)))
            return true;
    }
    return false;
}

bool BLOC::IsSingleHairpin()
{
    return start_.HasHairpinStart() && end_.HasHairpinEnd() && !TouchesHairpin(false, false);
}

void BLOC::DynamicLevels(int* before, int* after) const
{
    ItemCursor c = start_.CurrentItemCursor();
    int level = 4;
    // At the start of the strand there is no earlier cell to ask, so the default level 4 stands.
    if (c.IsValid() && !c.AtStart()) {
        ItemCursor back = c;
        if (back.Prev())
            level = back.DynamicLevelBefore();
    }
    if (before)
        *before = level;
    if (after) {
        *after = level;
        c.DynamicLevelUpTo(after, end_.CellIndex());
    }
}

int BLOC::ExtremeNoteHeight(int direction)
{
    CursorServices& services = ActiveCursorServices();
    int best = 0;
    bool any = false;
    // The working cursor does the walking and is rewound afterwards, so its earlier position is
    // lost.
    working_ = start_;
    // The loop ends on reaching the end cursor, so a note standing there is not measured, and a
    // range whose start and end coincide gives 0.
    while (!IsEmpty() && !working_.AtEndOfPart()) {
        if (working_.HasPitchedNote()) {
            const int h = services.ExtremeNoteHeight(working_, direction);
            // The first note is taken unconditionally, because the initial 0 is no measured
            // height. Otherwise heights -4 and -2 would give 0 instead of -2 in direction 1.
            if (!any || (direction == 1 ? h > best : h < best))
                best = h;
            any = true;
        }
        const int index = working_.CellIndex();
        working_.StepForward(MoveCurrentStrandOnly);
        if (working_.CellIndex() == index)
            break;
    }
    working_ = start_;
    return best;
}

int BLOC::HairpinHeight(int startHeight, int endHeight, int direction)
{
    const int h = 2 * ExtremeNoteHeight(direction);
    int result = h;
    if (direction == 1) {
        // A height of 0 means none is given. The end height can only lower the result here, and
        // the start height is then a floor. With h 12, end 8 and start 10, the result goes to 8
        // and then up to 10.
        if (endHeight != 0 && endHeight < h)
            result = endHeight;
        if (startHeight != 0 && result < startHeight)
            result = startHeight;
        return result;
    }
    // The given heights are negated for the other direction, and the start height again has the
    // last word. With h -6, end 4 and start 5, the result goes to -4 and then to -5.
    if (endHeight != 0 && h < -endHeight)
        result = -endHeight;
    if (startHeight != 0 && -startHeight < result)
        result = -startHeight;
    return result;
}
