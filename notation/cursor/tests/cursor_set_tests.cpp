/*
 * Checks how a set of cursors is filled and how it keeps them in step when a cell is merged away.
 * The set holds pointers, and a range enters its start, end and working cursors as three separate
 * members. A reported merge changes the positions of the held cursors themselves, so the results
 * are read back from the cursors and not from the set.
 */
#include "notation/cursor/cursor_set.h"

#include "notation/cursor/bloc.h"
#include "notation/cursor/state.h"
#include "notation/cursor/tests/score_builder.h"

#include <gtest/gtest.h>

using namespace testmusic;

TEST(CursorSet, HoldsEachCursorOnceAndIgnoresNull)
{
    auto score = MakeScore(ThreePartMusic(), { 0, 1, 0 });
    STATE caret(score.get(), 0);
    BLOC range { STATE(score.get(), 0) };

    const CursorSet set(&caret, &range, &range);
    EXPECT_EQ(set.Count(), 4) << "the same range twice counts once";
    EXPECT_EQ(set.At(0), &caret);
    EXPECT_EQ(set.At(1), &range.Start());
    EXPECT_EQ(set.At(2), &range.End());
    EXPECT_EQ(set.At(3), &range.Working());

    CursorSet other;
    EXPECT_EQ(other.Add(nullptr), 0);
    other.AddRange(nullptr);
    EXPECT_EQ(other.Count(), 0);
    EXPECT_EQ(other.Add(&caret), 0) << "the index it got";
    EXPECT_EQ(other.Add(&caret), 1) << "already held";
    EXPECT_EQ(other.Count(), 1);
    const CursorSet copy(other);
    EXPECT_TRUE(copy.Contains(&caret));
    EXPECT_FALSE(copy.Contains(&range.Start()));
}

TEST(CursorSet, AMergedCellMovesTheCursorsOnAndBehindIt)
{
    auto score = MakeScore(ThreePartMusic(), { 0, 1, 0 });
    STATE behind(score.get(), 0);
    behind.MoveToCell(4, 0);
    STATE on(score.get(), 0);
    on.MoveToCell(3, 0);
    STATE before(score.get(), 0);
    before.MoveToCell(1, 0);
    CursorSet set;
    set.Add(&behind);
    set.Add(&on);
    set.Add(&before);

    // Cell 3 of strand 0 goes into cell 2 with 5 units of time: index 4 becomes 3, and index 3
    // becomes 2 with offset 5.
    EXPECT_TRUE(set.CellMerged(3, 0, 5));
    EXPECT_EQ(behind.StrandCellIndex(0), 3);
    EXPECT_EQ(on.StrandCellIndex(0), 2);
    EXPECT_EQ(on.StrandCellOffset(0), 5) << "the merged cell's time goes into the offset";
    EXPECT_EQ(before.StrandCellIndex(0), 1) << "a cursor before the cell stays";
}
