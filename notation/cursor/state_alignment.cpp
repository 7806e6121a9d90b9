// STATE: bringing the other strands to the matching cell of the current
// strand's moment, and the moves that settle offsets and zero-step cells.
#include "notation/cursor/state.h"

#include "notation/model/cell_queries.h"
#include "notation/model/cell_walks.h"

#include <cstdlib>

// Moves the strand cursors between cells that share one moment. AlignStrands settles finished
// offsets through CompleteOffsets, takes a test from the current cell and seeks it in the other
// strands; SeekAtSameTime applies a caller's test to the current strand as well.
// SkipZeroDurationCells moves on to cells that last, and BackToPreviousCell returns to the end of
// the cell before.
bool STATE::CompleteOffsets(int flags)
{
    bool moved = false;
    // The end of a cell and the start of the next are one moment: offset 4 in a cell of length 4
    // becomes offset 0 in the next.
    if (CellOffset() > 0 && TimeToNextCell() == 0) {
        StepForward(MoveCurrentStrandOnly);
        moved = true;
    }
    if (MoveFlagsAllStrands(flags)) {
        const int n = StrandCount();
        for (int i = 0; i < n; ++i) {
            TimeCursor& c = sub_[static_cast<std::size_t>(i)];
            if (i != current_ && c.CellOffset() != 0 && c.CellOffset() == c.NextCellDuration()) {
                c.StepForward();
                moved = true;
            }
        }
    }
    return moved;
}

bool STATE::AlignStrands()
{
    const int n = StrandCount();
    if (n < 2)
        return true;
    CompleteOffsets(0);
    if (CellOffset() > 0)
        return false;
    const LNK* cell = Cell();
    bool strict = false;
    const CellTest test = cell ? CellAlignmentTest(cell, &strict) : nullptr;
    if (test == nullptr)
        return false;
    bool all = true;
    for (int i = 0; i < n; ++i) {
        if (i != current_ && !sub_[static_cast<std::size_t>(i)].SeekAtSameTime(test))
            all = false;
    }
    // Unless the test is strict, a strand without a matching cell does not make the alignment
    // fail.
    return strict ? all : true;
}

bool STATE::SeekAtSameTime(CellTest test)
{
    bool found = false;
    const int n = StrandCount();
    for (int i = 0; i < n; ++i) {
        if (i != current_) {
            found |= sub_[static_cast<std::size_t>(i)].SeekAtSameTime(test);
            continue;
        }
        // The current strand moves by zero-time steps of the score cursor so
        // that its counters, key and time signature stay exact.
        TimeCursor target = CurrentTimeCursor();
        // The seek is tried on a copy, so a failure leaves the current strand where it was.
        if (!target.SeekAtSameTime(test))
            continue;
        found = true;
        while (CellIndex() != target.Index()) {
            const int index = CellIndex();
            if (index > target.Index())
                StepBack(MoveCurrentStrandOnly);
            else
                StepForward(MoveCurrentStrandOnly);
            // A step that leaves the index unchanged would otherwise repeat forever.
            if (CellIndex() == index)
                break;
        }
    }
    return found;
}

bool STATE::FindItemAtSameTime(ItemTest test)
{
    // The item test reaches the cell test through a shared setting, so the old one must be
    // restored afterwards.
    const ItemTest old = SetCurrentItemTest(test);
    const bool found = SeekAtSameTime(CellMatchesCurrentTest);
    SetCurrentItemTest(old);
    return found;
}

bool STATE::SkipZeroDurationCells(int rule)
{
    const int n = StrandCount();
    if (n < 2)
        return true;
    bool moved = false;
    for (int i = 0; i < n; ++i) {
        TimeCursor& c = sub_[static_cast<std::size_t>(i)];
        const auto step = [&] {
            const int index = c.Index();
            if (i == current_)
                StepForward(MoveCurrentStrandOnly);
            else
                c.StepForward();
            moved |= c.Index() != index;
            return c.Index() != index;
        };
        // A finished cell is left first; the loop then passes zero-length cells until one lasts or
        // the strand ends.
        if (c.CellOffset() != 0 && c.CellOffset() == c.NextCellDuration())
            step();
        while (c.CellOffset() == 0 && c.NextCellDuration() == 0 && !c.AtEnd()) {
            if (!step())
                break;
        }
    }
    if (rule != 0)
        SelectStrandByRule(rule);
    return moved;
}

bool STATE::BackToPreviousCell(int flags)
{
    bool moved = false;
    const auto back = [&](TimeCursor& c, bool isCurrent) {
        if (c.CellOffset() != 0 || c.AtStart())
            return;
        const int t = c.StepBack();
        // The time stepped back over becomes the offset, so the moment stays the same: a cell of
        // length 4 is entered at offset 4.
        c.SetCellOffset(t);
        moved = true;
        // barCounter_ belongs to the current strand, so only its step back over a main bar line
        // lowers it.
        if (isCurrent && t == 0 && c.AtMainBarline())
            --barCounter_;
    };
    back(CurrentTimeCursor(), true);
    if (MoveFlagsAllStrands(flags)) {
        const int n = StrandCount();
        for (int i = 0; i < n; ++i) {
            if (i != current_)
                back(sub_[static_cast<std::size_t>(i)], false);
        }
    }
    return moved;
}

