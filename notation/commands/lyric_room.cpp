#include "notation/commands/lyric_room.h"

#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/commands/spacing_commands.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/item_cursor.h"
#include "notation/cursor/state.h"

#include <algorithm>
#include <cstdint>

namespace {

// The caret back on its cell and offset, its positions taken afresh.
void ReseatCaretAfterLyricRoom(STATE& caret)
{
    const CursorPosition position = caret.Position();
    caret.MoveToStart(position.strand);
    caret.GoTo(position);
}

} // namespace

int LyricWidthToTenths(int width, int unitX)
{
    return unitX > 0 ? width * 10 / unitX : 0;
}

bool LyricSpaceNeeded(STATE& cursor, int line, int leftTenths, int rightTenths, int& before, int& after)
{
    before = 0;
    after = 0;
    const ItemCursor here = cursor.CurrentItemCursor();
    if (here.IsOutside() || here.AtStart())
        return false;
    if (ITM* lyric = here.FindLyric(line)) {
        const int offset = -std::max(leftTenths, 0);
        const int length = std::max(leftTenths, 0) + std::max(rightTenths, 0);
        lyric->info.w1 = (static_cast<std::uint32_t>(length) << 16) | (static_cast<std::uint32_t>(offset) & 0xFFFFu);
    }
    const TextContext context = cursor.GetTextContext();
    ItemCursor previous = here;
    if (previous.Prev() && previous.SeekNonMarkup(MoveBackward | MoveInclusive) && previous.Index() < here.Index())
        before = ItemCursor::CellsSpacingNeed(previous, here, context) - ItemCursor::TimeBetween(previous, here);
    ItemCursor next = here;
    if (!here.AtEnd() && next.Next() && next.SeekNonMarkup(MoveForward | MoveInclusive) && next.Index() > here.Index())
        after = ItemCursor::CellsSpacingNeed(here, next, context) - ItemCursor::TimeBetween(here, next);
    return true;
}

EditResult MakeRoomForLyric(
    EditView& view, const STATE& at, int line, int leftTenths, int rightTenths, bool allowShrinking)
{
    STATE cursor = at;
    int before = 0;
    int after = 0;
    if (!LyricSpaceNeeded(cursor, line, leftTenths, rightTenths, before, after))
        return EditResult(false);
    if (!allowShrinking) {
        before = std::max(before, 0);
        after = std::max(after, 0);
    }
    if (before == 0 && after == 0)
        return EditResult(true);

    const int firstLine = cursor.LineCounter();
    EditResult result(true);
    bool changed = false;
    // Space given back first (after the cell, then before it), so the
    // positions of the cell's own strand stay where the insertion expects them.
    // Giving back is as much as the other strands allow: when they need the
    // space, nothing goes, and the room on the other side is made all the same.
    if (after < 0) {
        STATE next = cursor;
        next.StepForward(0);
        changed = RemoveSpaceBeforeCursor(next, -after).IsOk() || changed;
        after = 0;
    }
    if (before < 0) {
        STATE here = cursor;
        ReseatCaretAfterLyricRoom(here);
        changed = RemoveSpaceBeforeCursor(here, -before).IsOk() || changed;
        before = 0;
    }
    // A syllable's room does not wait for room on its line: the bar widens
    // (as long as it still fits a line of its own) and the lines are filled
    // again, so a full line hands its last bar on to the next one.
    if (before > 0 || after > 0) {
        STATE here = cursor;
        ReseatCaretAfterLyricRoom(here);
        BLOC range(here);
        result = InsertSpaceInRange(view, range, false, before, after, SpaceRoom::kInTheBar);
        changed = changed || result.IsOk();
    }
    int firstChanged = -1;
    if (changed) {
        STATE here = cursor;
        ReseatCaretAfterLyricRoom(here);
        BLOC range(here);
        ReformatAfterEdit(view, range, &firstChanged);
    }
    ReseatCaretAfterLyricRoom(view.CaretCursor());
    if (changed) {
        STATE here = cursor;
        ReseatCaretAfterLyricRoom(here);
        const BLOC range(here);
        InvalidateFromChange(view, range, true, firstChanged >= 0 ? std::min(firstChanged, firstLine) : firstLine);
    }
    return result;
}
