// The spacing operations: adding space around the caret in all strands at
// once (so parallel strands stay aligned) and the room test that note entry
// and Insert space make first.
#pragma once

#include "notation/cursor/state.h"
#include "notation/model/edit_result.h"

// Whether the cursor's line has room for before + after more units within
// lineCapacity (the line's room in space units). Adjusts the request to the
// place: nothing goes before the start of the part, nothing after a bar
// line or the end of the part; next to a multiplet marker the cursor steps
// back onto the cell before it. False inside a multi-bar rest.
bool RoomForSpace(STATE& cursor, int& before, int& after, int lineCapacity);

// The same adjustments, but the test is whether the cursor's bar, widened by
// before + after, still fits on a line of its own: a full line then gives
// its last bars to the next line when the lines are filled again.
bool RoomForSpaceInBar(STATE& cursor, int& before, int& after, int lineCapacity);

// The cursor's position, less the start of its line, is below the capacity.
bool FitsInLine(const STATE& cursor, int lineCapacity);

// Adds `after` units to the cursor's cell and `before` units to the cell
// before it, in every strand. At the end of the part the space asked after
// goes before the cursor instead, and the cursor ends up in front of it; on a
// time signature's boundary nothing goes before. On return before and after
// hold the units added. Success when all the units asked for went in; a
// request that cannot go anywhere is a silent failure.
EditResult InsertSpaceAtCursor(STATE& cursor, int& before, int& after);

// The room test, then the insertion.
EditResult InsertSpaceIfRoom(STATE& cursor, int& before, int& after, int lineCapacity);

// Removes up to `units` of space just before the cursor in every strand,
// limited to what every strand can give. Inside a multi-bar rest, or with
// nothing to remove, a failure with a beep; units <= 0 is a success with
// nothing done. `removed` (when given) receives the units taken away.
EditResult RemoveSpaceBeforeCursor(STATE& cursor, int units, int* removed = nullptr);

class BLOC;
class EditView;

// The line room at the range's start: the score's page layout's capacity for
// the line's signatures (unbounded without a layout).
int LineCapacityAt(const STATE& cursor);

// Insert space on the view's selection: refused (silent failure) with a
// block selected; otherwise one edit bracket around InsertSpaceInRange with
// redraw. before and after receive the units added.
EditResult InsertSpaceCommand(EditView& view, int& before, int& after);
// The Insert space command: one unit before the caret; a failure beeps.
EditResult InsertSpaceCallback(EditView& view);
// Which room an insertion needs: room left on the cursor's line (Insert
// space), or only a bar that still fits a line (the caller fills the lines
// again after it).
enum class SpaceRoom { kOnTheLine, kInTheBar };

// The room test and the insertion at the range's start, then the repaint
// from the range's line; the range is put back. No room: silent failure.
EditResult InsertSpaceInRange(
    EditView& view, BLOC& range, bool redraw, int& before, int& after, SpaceRoom room = SpaceRoom::kOnTheLine);

// Removes up to `units` before the caret in every strand: a block gives a
// failure, units <= 0 a success with nothing done; the caret keeps its cell.
EditResult DeleteSpaceAtCaret(EditView& view, bool redraw, int units);
