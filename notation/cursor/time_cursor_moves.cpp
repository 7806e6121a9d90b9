// TimeCursor: moves by time and to an index, seeks, and the edits made
// through the cursor.
#include "notation/cursor/time_cursor.h"

#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"

#include <algorithm>

// Returns the signed distance moved, so a backward move cut short by the strand's start returns
// less than asked: -10 with only 6 steps before the cursor gives -6.
int TimeCursor::MoveByTime(int delta)
{
    if (delta == 0 || IsOutside())
        return 0;
    if (delta > 0) {
        if (AtEnd())
            return 0;
        if (TimeToNextCell() > delta) {
            SetCellOffset(cellOffset_ + delta);
            return delta;
        }
        int remainder = delta;
        // The >= also takes steps of length 0, so the cursor ends on the last cell of the moment
        // it reaches. From offset 2, with the next cell at 6 and another 8 further on, a delta of
        // 10 spends 4 on the first step and leaves 6 as the new offset.
        while (!AtEnd() && remainder >= TimeToNextCell())
            remainder -= StepForward();
        // At the end the rest may stay as an offset in the end cell's span
        // (kept within the 16-bit field).
        if (remainder != 0)
            SetCellOffset(std::min(cellOffset_ + remainder, 0x7FFF));
        return delta;
    }
    if (AtStart()) {
        if (cellOffset_ + delta >= 0) {
            SetCellOffset(cellOffset_ + delta);
            return delta;
        }
        const int old = cellOffset_;
        if (old > 0)
            SetCellOffset(0);
        return -old;
    }
    int remainder = delta;
    while (remainder < 0 && (cellOffset_ > 0 || !AtStart())) {
        const int stepped = StepBack();
        if (stepped == 0 && cellOffset_ == 0 && AtStart())
            break;
        // Whole cells are taken back, which can overshoot: -3 from a cell whose step is 8 gives 5,
        // which becomes the offset in the cell before.
        remainder += stepped;
    }
    if (remainder > 0) {
        SetCellOffset(remainder);
        remainder = 0;
    }
    return delta - remainder;
}

// Walks cell by cell instead of setting index_, because the steps keep the context and the time in
// bar current. A pending offset is dropped first, and an index beyond either end stops at that
// end.
int TimeCursor::MoveToIndex(int index)
{
    if (IsOutside())
        return index_;
    if (cellOffset_ > 0)
        StepBack();
    while (index_ > index && !AtStart())
        StepBack();
    while (index_ < index && !AtEnd())
        StepForward();
    return index_;
}

// The result is a positive sum in both directions. It does not tell whether the test passed, since
// the walk also ends at a limit, a bar line of the wanted classes or the strand's end; the caller
// must look at the cell.
int TimeCursor::Seek(CellTest test, int flags, const ItemCursor* limit)
{
    if (IsOutside())
        return 0;
    const bool stopAtStep = (flags & MoveStopAtTimeStep) != 0;
    const bool stepFirst = (flags & MoveStepFirst) != 0;
    const int classes = MoveFlagsBarlineClasses(flags);
    const auto passes = [&] { return test != nullptr && TestCell(test) != 0; };
    int total = 0;
    if (MoveFlagsDirection(flags) == MoveBackward) {
        if (stopAtStep && TimeIntoCell() != 0)
            return 0;
        if (limit && SameIndex(*limit) && cellOffset_ == 0)
            return 0;
        // With an offset pending this step only clears it, so the same cell is tested next, even
        // under MoveStepFirst.
        if (cellOffset_ > 0 || (stepFirst && !AtStart()))
            total += StepBack();
        while (!AtStart() && !passes()) {
            if ((classes && HasBarlineOfClass(classes)) || (stopAtStep && TimeIntoCell() != 0)
                || (limit && SameIndex(*limit)))
                break;
            total += StepBack();
        }
        return total;
    }
    if (MoveFlagsDirection(flags) != MoveForward)
        return 0;
    if (stopAtStep && TimeToNextCell() != 0)
        return 0;
    if (limit && SameIndex(*limit))
        return 0;
    if (cellOffset_ > 0 || (stepFirst && !AtEnd()))
        total += StepForward();
    while (!AtEnd() && !passes()) {
        if ((classes && HasBarlineOfClass(classes)) || (stopAtStep && TimeToNextCell() != 0)
            || (limit && SameIndex(*limit)))
            break;
        total += StepForward();
    }
    return total;
}

int TimeCursor::SeekClass(int flags)
{
    // Seek gets no test here, so without a class it would run past the bar lines.
    if (MoveFlagsBarlineClasses(flags) == 0)
        flags |= MoveBarlineClasses;
    return Seek(nullptr, flags);
}

bool TimeCursor::MoveToMultipletStart()
{
    // The search runs on a plain item cursor, so a failure leaves this one unmoved; MoveToIndex
    // then walks there to carry the context along.
    ItemCursor c = *this;
    if (!c.MoveToMultipletStart())
        return false;
    MoveToIndex(c.Index());
    return true;
}

bool TimeCursor::MoveToMultipletEnd()
{
    ItemCursor c = *this;
    if (!c.MoveToMultipletEnd())
        return false;
    MoveToIndex(c.Index());
    return true;
}

bool TimeCursor::SeekAtSameTime(CellTest test)
{
    if (test == nullptr || cellOffset_ != 0 || IsOutside())
        return false;
    if (TestCell(test))
        return true;
    TimeCursor c = *this;
    // A step of 0 into a cell means the cell before it belongs to the same moment.
    while (c.CellDuration() == 0 && !c.AtStart()) {
        c.StepBack();
        if (c.TestCell(test)) {
            *this = c;
            return true;
        }
    }
    c = *this;
    while (!c.AtEnd() && c.NextCellDuration() == 0) {
        c.StepForward();
        if (c.TestCell(test)) {
            *this = c;
            return true;
        }
    }
    return false;
}

bool TimeCursor::RemoveCell(int* removedStep)
{
    if (cellOffset_ != 0 || IsOutside() || index_ == 0)
        return false;
    const int s = StoredStep();
    StepBack();
    ItemCursor remover = *this;
    remover.SetIndex(index_ + 1);
    if (!remover.RemoveCell(true, nullptr))
        return false;
    // The next cell has taken over the removed step: with steps 4 and 6 it now lies 10 away, and
    // the cursor gets offset 4 in the cell before.
    MoveByTime(s);
    if (removedStep)
        *removedStep = s;
    return true;
}

bool TimeCursor::CellRemoved(int removedIndex, int removedStep)
{
    bool changed = false;
    if (removedIndex < index_) {
        --index_;
        changed = true;
    } else if (removedIndex == index_ && index_ > 0) {
        --index_;
        // The same moment measured from the cell before: offset 2 after a removed step of 5
        // becomes 7.
        cellOffset_ = static_cast<std::int16_t>(cellOffset_ + removedStep);
        changed = true;
    }
    if (strand_ && (index_ >= strand_->Count() || (index_ == strand_->Count() - 1 && cellOffset_ > 0))) {
        Rewind();
        MoveToEnd();
    }
    return changed;
}

int TimeCursor::InsertCellsAt(const Strand& source, int first, int count)
{
    if (IsOutside())
        return 0;
    first = std::max(first, 0);
    const int available = source.Count() - first;
    if (available <= 0)
        return 0;
    if (count < 0 || count > available)
        count = available;
    int total = 0;
    for (int i = first + 1; i < first + count; ++i)
        total += CellStoredDuration(&source.CellAt(i));
    const int o = cellOffset_;
    // The step left for the cell after the insertion. With the next cell at 10, offset 3 and inner
    // steps of 4, room is 3, and 3 + 4 + 3 keeps that cell in place. The first copied cell's own
    // step is not counted, as the offset replaces it.
    const int room = NextCellDuration() - total - o;
    if (room < 0)
        return 0;
    ItemCursor at = *this;
    if (!at.Next())
        return 0;
    const int direction = at.PhraseDirectionAhead();
    const int n = at.InsertCellsFrom(source, first, count);
    if (n == 0)
        return 0;
    if (LNK* after = strand_->CellAtChecked(index_ + 1 + n))
        after->SetDuration(room);
    strand_->CellAt(index_ + 1).SetDuration(o);
    for (int i = index_ + 1; i <= index_ + n; ++i) {
        LNK* cell = &strand_->CellAt(i);
        if (CellHasBarline(cell))
            cell->word = cellfield::mPhrd.Set(cell->word, direction ? 1u : 0u);
    }
    return n;
}
