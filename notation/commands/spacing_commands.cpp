/*
 * Puts time units in or takes them out at a cursor in all strands, then lays the music out again.
 * An insertion first has its request trimmed to suit the place, then passes a room test, and only
 * then reaches InsertSpaceAtCursor. The before and after arguments carry state through this chain:
 * they start as the request, are trimmed on the way and end as the units added. Cursors that
 * outlive a change must be reseated, because their stored positions no longer match the score.
 */
#include "notation/commands/spacing_commands.h"

#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/range_snapshot.h"
#include "notation/formatting/range_context.h"
#include "notation/score/score_page_layout.h"

#include "notation/cursor/move_flags.h"
#include "notation/score/score.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/note.h"

#include <algorithm>

namespace {

// Demands that the code is the cell's only item, whereas HeadIs looks at the first item and allows
// others after it.
bool HoldsOnly(const LNK* cell, std::uint32_t code)
{
    return cell != nullptr && CellItemCount(cell) == 1 && cell->item.word.w == code;
}

bool HeadIs(const LNK* cell, std::uint32_t code)
{
    return cell != nullptr && cell->item.word.w == code;
}

// Gives the full length of the line, wherever on it the cursor stands. A line from 40 to 72 counts
// 32 even with the cursor at 50.
int LineUsed(const STATE& cursor)
{
    const Score* score = cursor.GetScore();
    if (score == nullptr)
        return 0;
    const int line = cursor.LineCounter();
    const LineTable& lines = score->Lines();
    // For the last line of the table the end is not read; only the stretch up to the cursor
    // counts, so a cursor at 50 on a line from 40 gives 10.
    if (line < 0 || line + 1 >= lines.Count())
        return cursor.TimePosition() - lines.StartTime(line);
    return lines.EndTime(line) - lines.StartTime(line);
}

// Puts the cursor back on its cell and offset with its positions taken
// afresh, after space changed before it.
void Reseat(STATE& cursor)
{
    const CursorPosition position = cursor.Position();
    // Going to the start first makes GoTo count its way forward again instead of building on
    // outdated positions.
    cursor.MoveToStart(position.strand);
    cursor.GoTo(position);
}

// After space went in or out at the range's start: the lines laid out again
// from there (with the phrase marks and hairpins the moved music carries),
// the changed lines repainted when asked, the other views resynchronised.
void RelayoutAfterSpaceChange(EditView& view, const BLOC& range, bool redraw, int line)
{
    BLOC widened(range);
    widened.ScopeAllStrands();
    WidenOneUnit(widened);
    int first = -1;
    ReformatAfterEdit(view, widened, &first);
    if (redraw)
        InvalidateFromChange(view, range, true, first >= 0 ? std::min(line, first) : line);
    view.ResyncOtherViews();
}

} // namespace

namespace {

// The place's adjustments of a space request (see RoomForSpace); false
// inside a multi-bar rest.
bool AdjustSpaceRequest(STATE& cursor, int& before, int& after)
{
    if (cursor.InMultiBarRest())
        return false;
    const LNK* cell = cursor.Cell();
    // Offset 0 means the cursor is at the front of the cell; the other branch handles a cursor
    // inside it.
    if (cursor.CellOffset() == 0) {
        if (CellHasStartOfPart(cell)) {
            before = 0;
        } else if (before != 0 && (HoldsOnly(cell, kMultipletEnd) || HeadIs(cell, kMultipletStart))) {
            cursor.StepBack(0);
            // The cell is fetched again so that the bar line and end-of-part tests below look at
            // the cell stepped back to.
            cell = cursor.Cell();
        }
        if (CellHasEndOfPart(cell) || CellHasBarline(cell))
            after = 0;
    } else if (HoldsOnly(cell, kMultipletStart)) {
        cursor.StepBack(0);
        after = 0;
    }
    return true;
}

} // namespace

// The cursor may have moved and the request may be trimmed even when the answer is false, so a
// caller that must keep its cursor passes a copy.
bool RoomForSpace(STATE& cursor, int& before, int& after, int lineCapacity)
{
    if (!AdjustSpaceRequest(cursor, before, after))
        return false;
    // 64-bit sum: the request comes from callers and must not wrap.
    const long long needed = static_cast<long long>(LineUsed(cursor)) + before + after + 1;
    return lineCapacity >= needed;
}

bool RoomForSpaceInBar(STATE& cursor, int& before, int& after, int lineCapacity)
{
    if (!AdjustSpaceRequest(cursor, before, after))
        return false;
    const long long bar = static_cast<long long>(cursor.NextBarStartTime()) - cursor.BarStartTime();
    // A negative bar length counts as 0. A bar of 16 units widened by 1 needs 18.
    const long long needed = std::max(bar, 0LL) + before + after + 1;
    return lineCapacity >= needed;
}

bool FitsInLine(const STATE& cursor, int lineCapacity)
{
    const Score* score = cursor.GetScore();
    if (score == nullptr)
        return false;
    return cursor.TimePosition() - score->Lines().StartTime(cursor.LineCounter()) < lineCapacity;
}

EditResult InsertSpaceAtCursor(STATE& cursor, int& before, int& after)
{
    if (before == 0 && after == 0)
        return EditResult(true);
    if (before < 0 || after < 0)
        return EditResult(false);
    int moved = 0;
    // Suppose before is 1 and after is 2 at the end of the part: all 3 units go in before the
    // cursor, which then moves back by 2, and the caller is told 1 and 2 again.
    if (after > 0 && cursor.AtEndOfPart()) {
        moved = after;
        before += after;
        after = 0;
    }
    if (cursor.CellOffset() == 0 && CellHasTimeSignature(cursor.Cell()))
        before = 0;
    // A request trimmed to nothing fails, unlike one that was empty from the start, which succeeds
    // above.
    if (before == 0 && after == 0)
        return EditResult(false);
    // All strands must stand at the same time before the insertion, or the space would go in at
    // different places.
    cursor.AlignStrands();
    const int addedAfter = after > 0 ? cursor.InsertSpace(after, MoveForward) : 0;
    int addedBefore = before > 0 ? cursor.InsertSpace(before, MoveBackward) : 0;
    // A partial insertion counts as a failure, but it is not undone here; before and after report
    // what really went in.
    const bool ok = addedAfter == after && addedBefore == before;
    int reportedAfter = addedAfter;
    if (moved > 0 && ok) {
        cursor.AlignStrands();
        cursor.MoveByTime(-moved, 0);
        addedBefore -= moved;
        reportedAfter = moved;
    }
    before = addedBefore;
    after = reportedAfter;
    return EditResult(ok);
}

EditResult InsertSpaceIfRoom(STATE& cursor, int& before, int& after, int lineCapacity)
{
    if (!RoomForSpace(cursor, before, after, lineCapacity)) {
        // Zeroed because the caller reads these as the units added.
        before = 0;
        after = 0;
        return EditResult(false);
    }
    return InsertSpaceAtCursor(cursor, before, after);
}

EditResult RemoveSpaceBeforeCursor(STATE& cursor, int units, int* removed)
{
    // Set before the first return, so the caller gets a defined count on every path.
    if (removed != nullptr)
        *removed = 0;
    if (cursor.InMultiBarRest())
        return EditResult(false).SetBeep(true);
    if (units <= 0)
        return EditResult(true);
    cursor.AlignStrands();
    const int spare = cursor.NearestDistance(MoveBackward, kAllStrands);
    if (spare <= 0)
        return EditResult(false).SetBeep(true);
    // If 4 units are asked for and the tightest strand can spare 2, then 2 are requested.
    const int taken = cursor.RemoveSpace(std::min(units, spare), MoveBackward);
    if (removed != nullptr)
        *removed = taken;
    return taken > 0 ? EditResult(true) : EditResult(false).SetBeep(true);
}

int LineCapacityAt(const STATE& cursor)
{
    const Score* score = cursor.GetScore();
    if (score == nullptr || score->PageLayout() == nullptr)
        return ScorePageLayout::kUnboundedLine;
    return score->PageLayout()->LineTimeCapacity(cursor.MaxSignatureWidth(), cursor.LineCounter());
}

EditResult InsertSpaceInRange(EditView& view, BLOC& range, bool redraw, int& before, int& after, SpaceRoom room)
{
    const RangeSnapshot snapshot(range);
    // Read before the insertion, while the cursor's line number still matches the old layout.
    const int line = range.Start().LineCounter();
    // The room test may move its cursor, so it works on a copy and a refusal leaves the range as
    // it was.
    STATE at = range.Start();
    const int capacity = LineCapacityAt(at);
    const bool fits = room == SpaceRoom::kOnTheLine ? RoomForSpace(at, before, after, capacity)
                                                    : RoomForSpaceInBar(at, before, after, capacity);
    if (!fits) {
        before = 0;
        after = 0;
        return EditResult(false);
    }
    // The adjusted cursor has to be taken over together with the trimmed request, since the two
    // belong together.
    range.Start() = at;
    const EditResult result = InsertSpaceAtCursor(range.Start(), before, after);
    range.End() = range.Start();
    range.RewindWorking();
    if (result.IsOk())
        RelayoutAfterSpaceChange(view, range, redraw, line);
    // Restored whether or not the insertion succeeded, because start, end and working cursor were
    // all changed above.
    range.Restore(snapshot);
    return result;
}

EditResult InsertSpaceCommand(EditView& view, int& before, int& after)
{
    if (view.IsBlockSelected()) {
        before = 0;
        after = 0;
        return EditResult(false);
    }
    const EditSnapshot snapshot = BeginEdit(view);
    view.HideCaret();
    EditResult result = InsertSpaceInRange(view, view.Selection(), true, before, after);
    // The caret is a separate cursor from the selection, so it is reseated here, before it is
    // shown again.
    if (result.IsOk())
        Reseat(view.CaretCursor());
    view.ShowCaret();
    EndEdit(view, snapshot);
    return result;
}

EditResult InsertSpaceCallback(EditView& view)
{
    int before = 1;
    int after = 0;
    EditResult result = InsertSpaceCommand(view, before, after);
    if (!result.IsOk())
        result.SetBeep(true);
    return result;
}

// Opens no edit bracket of its own, unlike InsertSpaceCommand.
EditResult DeleteSpaceAtCaret(EditView& view, bool redraw, int units)
{
    if (view.IsBlockSelected())
        return EditResult(false);
    if (units <= 0)
        return EditResult(true);
    STATE& caret = view.CaretCursor();
    const int line = caret.LineCounter();
    view.HideCaret();
    // The removal aligns and edits through a copy, so the caret's own strand and cell stay put.
    STATE at = caret;
    const EditResult result = RemoveSpaceBeforeCursor(at, units);
    // The caret keeps its cell; its positions follow the removed space.
    Reseat(caret);
    if (result.IsOk()) {
        BLOC changed(caret);
        RelayoutAfterSpaceChange(view, changed, redraw, line);
        // Reseated a second time because the new layout can move the caret's cell to another line.
        Reseat(caret);
        view.CaretScrollIntoView();
    }
    view.ShowCaret();
    return result;
}
