// ItemCursor: the grace notes around a note, their values, and the snaps to
// notes and over ghost rests.
#include "notation/cursor/item_cursor.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"

#include <algorithm>

namespace {

// Counts the grace notes on either side of a cursor, rewrites the values of those before a note,
// and snaps a cursor to a note or along ghost rests. The first three counting methods share one
// walk and leave the cursor on the last cell counted; the const ones walk a copy. Graces with and
// without Sty3 are kept apart: each const query counts one kind and lets the other kind end its
// walk. FormatGraceNotes works out a value and hands it to SetPrecedingGraceValues.
int CellHasOnBeatGrace(const LNK* cell)
{
    return CellHasGraceWithoutSty3(cell);
}

int CellHasGraceBeforeBeat(const LNK* cell)
{
    return CellHasGraceWithSty3(cell);
}

// The counting walk of the CountGraces forms: cells passing `counts` become
// the position; a step onto a boundary, a note or rest, a bar line or a
// `stops` cell ends it.
int CountGraceRun(ItemCursor& cursor, bool forward, CellTest counts, CellTest stops)
{
    if (cursor.IsOutside() || (forward ? cursor.AtEnd() : cursor.AtStart()))
        return 0;
    int count = 0;
    ItemCursor c = cursor;
    for (;;) {
        // The starting cell is tested for counting too, but not against the stop conditions, so a
        // cursor standing on a note can still walk away from it. With no match the caller's cursor
        // stays where it was.
        if (c.TestCell(counts)) {
            ++count;
            cursor = c;
        }
        if (!(forward ? c.Next() : c.Prev()) || c.IsOutside())
            break;
        if ((forward ? c.AtEnd() : c.AtStart()) || c.HasNoteOrRest() || c.AtBarline()
            || (stops != nullptr && c.TestCell(stops)))
            break;
    }
    return count;
}

// The first note value of the cell's first note, -1 when none.
int FirstNoteValue(const LNK* cell)
{
    const ITM* note = CellFindItem(cell, ItemIsNote);
    return note ? static_cast<int>(field::typ.Get(note->word.w)) : -1;
}

int ValuePlusOne(int typ)
{
    return std::min(typ + 1, 7);
}

} // namespace

int ItemCursor::CountGracesAfter()
{
    return CountGraceRun(*this, true, CellHasGrace, nullptr);
}

int ItemCursor::CountGracesBefore()
{
    return CountGraceRun(*this, false, CellHasGrace, nullptr);
}

int ItemCursor::CountOnBeatGracesBefore()
{
    return CountGraceRun(*this, false, CellHasOnBeatGrace, CellHasGraceBeforeBeat);
}

// The cursor's own cell is not counted. Bar lines do not end this walk; a timed item or a grace
// without Sty3 does.
int ItemCursor::CountFollowingGraces() const
{
    int count = 0;
    ItemCursor c = *this;
    while (c.IsValid() && !c.AtEnd() && c.Next() && c.IsValid()) {
        if (c.HasTimedItem() || c.TestCell(CellHasOnBeatGrace))
            break;
        if (c.TestCell(CellHasGraceBeforeBeat))
            ++count;
    }
    return count;
}

// Same walk as CountFollowingGraces, ended at the first match; 0 also stands for no such grace.
int ItemCursor::FirstFollowingGraceDuration() const
{
    ItemCursor c = *this;
    while (c.IsValid() && !c.AtEnd() && c.Next() && c.IsValid()) {
        if (c.HasTimedItem() || c.TestCell(CellHasOnBeatGrace))
            break;
        if (c.TestCell(CellHasGraceBeforeBeat))
            return ::CellPlayingDuration(c.Cell());
    }
    return 0;
}

int ItemCursor::CountPrecedingGraces() const
{
    int count = 0;
    ItemCursor c = *this;
    while (c.IsValid() && !c.AtStart() && c.Prev()) {
        if (c.HasTimedItem() || c.TestCell(CellHasGraceBeforeBeat))
            break;
        if (c.TestCell(CellHasOnBeatGrace))
            ++count;
    }
    return count;
}

int ItemCursor::LastPrecedingGraceDuration() const
{
    ItemCursor c = *this;
    while (c.IsValid() && !c.AtStart() && c.Prev()) {
        if (c.HasTimedItem() || c.TestCell(CellHasGraceBeforeBeat))
            break;
        if (c.TestCell(CellHasOnBeatGrace))
            return ::CellPlayingDuration(c.Cell());
    }
    return 0;
}

int ItemCursor::FormatGraceNotes()
{
    if (!HasPitchedNote())
        return 0;
    // The graces get one step above the note's value, held within 5 to 7: a note value of 2 gives
    // 3 and so 5, 5 gives 6, and 7 gives 8 and so 7.
    const int v = FirstNoteValue(Cell());
    return SetPrecedingGraceValues(std::min(std::max(5, v + 1), 7), 1) ? 1 : 0;
}

bool ItemCursor::SetPrecedingGraceValues(int value, int style)
{
    if (!HasPitchedNote())
        return false;
    const int noteValue = FirstNoteValue(Cell());
    ItemCursor c = *this;
    // Over the cells between the note and its grace notes.
    for (;;) {
        if (c.AtStart() || !c.Prev())
            return false;
        if (c.HasGrace())
            break;
        if (c.HasNoteOrRest() || c.AtBarline())
            return false;
    }
    // The cursor is now on the nearest grace. Going back, every grace cell gets the play style,
    // but an acciaccatura keeps its value and does not count as set. A Sty1 grace ends the work at
    // once and takes the note's value plus one, not the value passed in.
    bool set = false;
    while (!(c.HasNoteOrRest() || c.AtBarline())) {
        LNK* cell = c.Cell();
        if (c.HasGrace()) {
            CellSetGracePlay(cell, style, 2);
            if (c.HasGraceWithSty1()) {
                CellSetValue(cell, ValuePlusOne(noteValue));
                return true;
            }
            if (!c.HasAcciaccatura()) {
                CellSetValue(cell, value);
                set = true;
            }
        }
        if (c.AtStart() || !c.Prev())
            break;
    }
    return set;
}

// A note that has a grace directly before it, markup aside, yields that grace instead of the note.
// On false the cursor has not moved.
bool ItemCursor::SnapToNote()
{
    ItemCursor c = *this;
    c.SeekNonMarkup(MoveForward | MoveInclusive);
    if (c.IsOutside())
        return false;
    if (c.HasGrace()) {
        *this = c;
        return true;
    }
    if (!c.HasTimedItem())
        return false;
    ItemCursor before = c;
    before.SeekNonMarkup(MoveBackward | MoveStepFirst);
    *this = before.Index() != c.Index() && before.HasGrace() ? before : c;
    return true;
}

namespace {

// Moves the cursor over the ghost-rest cells in one direction; whether it moved.
bool GhostRun(ItemCursor& cursor, int direction)
{
    ItemCursor c = cursor;
    c.SeekNonMarkup(direction | MoveInclusive);
    bool moved = false;
    while (c.IsValid() && c.HasGhostRest()) {
        if (c.Index() != cursor.Index()) {
            cursor = c;
            moved = true;
        }
        // A seek that finds nowhere to go leaves the index unchanged; without this check the loop
        // would stay on the last ghost rest forever.
        const int before = c.Index();
        c.SeekNonMarkup(direction | MoveStepFirst);
        if (c.Index() == before)
            break;
    }
    return moved;
}

} // namespace

// Backward is tried first, and forward is tried just when nothing moved backward, so one call
// never goes both ways.
bool ItemCursor::MoveOverGhostRests()
{
    return GhostRun(*this, MoveBackward) || GhostRun(*this, MoveForward);
}
