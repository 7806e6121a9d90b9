// STATE: on which side of the zero-step cells at the cursor's moment (bar
// lines, clefs, signature changes, lyrics) new time goes, strand by strand.
#include "notation/cursor/state.h"
#include "notation/model/cell_tests.h"

namespace {

// The steps of ChooseSpaceSides stay within the cells of one moment.
enum class Walk { Back, Forward };

} // namespace

// Gives the direction in which the nearest cell passing the test lies, or 0 when the moment holds
// none, the cursor is outside or inside a cell, or the test is null. The scans run on copies, so
// the strand stays put. The backward scan comes first, so a match behind wins over one ahead.
int STATE::StrandSideNear(int direction, int strand, CellTest test) const
{
    const TimeCursor& c = StrandCursor(strand);
    if (c.IsOutside() || c.CellOffset() != 0 || test == nullptr)
        return 0;
    // A match under the cursor counts as lying on the side opposite to the given direction: asked
    // with MoveForward, it answers MoveBackward.
    if (c.TestCell(test))
        return direction == MoveBackward ? MoveForward : MoveBackward;
    ItemCursor back = c;
    // The duration of the cell being left is checked before the step, because going back over a
    // cell with duration would leave the moment. The forward scan checks the next cell for the
    // same reason.
    while (back.CellDuration() == 0 && !back.AtStart() && back.Prev()) {
        if (back.TestCell(test))
            return MoveBackward;
    }
    ItemCursor ahead = c;
    while (ahead.NextCell() != nullptr && ahead.NextCellDuration() == 0 && ahead.Next()) {
        if (ahead.TestCell(test))
            return MoveForward;
    }
    return 0;
}

// Compares each strand's timed and context sides with one reference side for each kind, then moves
// the strands that disagree. It changes the strand cursors themselves and fills only the first
// StrandCount() entries of sides.
void STATE::ChooseSpaceSides(int direction, std::array<int, kMaxStrands>& sides)
{
    const int n = StrandCount();
    std::array<int, kMaxStrands> timed {};
    std::array<int, kMaxStrands> context {};
    for (int i = 0; i < n; ++i) {
        timed[static_cast<std::size_t>(i)] = StrandSideNear(direction, i, CellHasTimedItem);
        context[static_cast<std::size_t>(i)] = StrandSideNear(direction, i, CellHasContextItem);
    }
    // The current strand decides if it has a side, then the first strand on its stave, then the
    // first strand of the score. With values 0, back, forward, current strand 0 and only strand 2
    // on its stave, the result is forward.
    const auto reference = [&](const std::array<int, kMaxStrands>& values) {
        if (values[static_cast<std::size_t>(current_)] != 0)
            return values[static_cast<std::size_t>(current_)];
        for (int i = 0; i < n; ++i) {
            if (IsOnCurrentStave(i) && values[static_cast<std::size_t>(i)] != 0)
                return values[static_cast<std::size_t>(i)];
        }
        for (int i = 0; i < n; ++i) {
            if (values[static_cast<std::size_t>(i)] != 0)
                return values[static_cast<std::size_t>(i)];
        }
        return 0;
    };
    const int tT = reference(timed);
    const int tK = reference(context);

    // One zero-time step of strand i (the current strand keeps its counters);
    // false when the step would leave the moment or cannot be made.
    const auto step = [&](int i, Walk walk) {
        TimeCursor& c = StrandCursor(i);
        const int index = c.Index();
        if (walk == Walk::Back) {
            if (c.AtStart() || c.CellDuration() != 0)
                return false;
            if (i == current_)
                StepBack(MoveCurrentStrandOnly);
            else
                c.StepBack();
        } else {
            if (c.NextCell() == nullptr || c.NextCellDuration() != 0 || c.AtEnd())
                return false;
            if (i == current_)
                StepForward(MoveCurrentStrandOnly);
            else
                c.StepForward();
        }
        return c.Index() != index;
    };
    // Also ends when no step is left in the moment, so the cursor may rest on a cell that fails
    // the test.
    const auto until = [&](int i, Walk walk, CellTest test) {
        while (!StrandCursor(i).TestCell(test) && step(i, walk)) { }
    };
    const auto whileNeither = [&](int i, Walk walk) {
        const TimeCursor& c = StrandCursor(i);
        while (!c.TestCell(CellHasContextItem) && !c.TestCell(CellHasNoteOrRest) && step(i, walk)) { }
    };
    const auto toMomentEdge = [&](int i, Walk walk) {
        while (step(i, walk)) { }
    };

    for (int i = 0; i < n; ++i) {
        const std::size_t u = static_cast<std::size_t>(i);
        const int t = timed[u];
        const int k = context[u];
        const bool kFits = k == 0 || k == tK;
        // A strand that agrees with both references keeps this default and its cursor does not
        // move.
        int side = direction;
        if (t == 0 || t == tT) {
            if (!kFits) {
                side = k;
                until(i, k == MoveBackward ? Walk::Back : Walk::Forward, CellHasContextItem);
            }
        } else if (t == MoveBackward) {
            if (kFits) {
                side = MoveBackward;
                until(i, Walk::Back, CellHasNoteOrRest);
            } else if (k == MoveBackward) {
                side = MoveBackward;
                // Going to the far edge first makes the forward walk stop at the earliest cell of
                // the moment with a context item, note or rest. The mirrored branch below does the
                // same from the other end.
                toMomentEdge(i, Walk::Back);
                whileNeither(i, Walk::Forward);
            } else {
                side = MoveForward;
                until(i, Walk::Forward, CellHasContextItem);
            }
        } else {
            if (kFits) {
                side = MoveForward;
                until(i, Walk::Forward, CellHasNoteOrRest);
            } else if (k == MoveBackward) {
                side = MoveBackward;
                until(i, Walk::Back, CellHasContextItem);
            } else {
                side = MoveForward;
                toMomentEdge(i, Walk::Forward);
                whileNeither(i, Walk::Back);
            }
        }
        sides[u] = side;
    }
}
