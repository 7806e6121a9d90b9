/*
 * Checks how a cursor walks, measures, reads and edits a strand, a row of cells that each store
 * the time elapsed since the cell before. The tests place a cursor at a known index and compare
 * the resulting index, time or context with values counted by hand. Those indices depend on the
 * order of the builder calls: the builder supplies cell 0 itself and each call adds its cells
 * after it. Times are in units where a crotchet is 16 and a quaver 8. Failed moves are checked as
 * well, for where they leave the cursor and the output arguments.
 */
#include "notation/cursor/item_cursor.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_fields.h"
#include "strand_builder.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {

// start | treble clef | 3/4 time | C D E | bar | F G A | bar(line break) | B c d | end
Strand ThreeBars()
{
    const TIMESIG t34 = Time(3, 4);
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder b;
    // The builder's own start cell is 0, so the clef becomes cell 1, the time signature cell 2 and
    // the first note cell 3.
    b.Clef(kClefTreble).Special(kTimeSignatureItem);
    b.Note(1, kCrotchet).Note(2, kCrotchet).Note(3, kCrotchet).Bar(treble, 0, t34);
    // The extra word bits 0x10 make this bar line break the line. The line-break checks rely on it
    // being the only one.
    b.Note(4, kCrotchet).Note(5, kCrotchet).Note(6, kCrotchet).Bar(treble, 0, t34, 0x10);
    b.Note(7, kCrotchet).Note(1, kCrotchet).Note(2, kCrotchet).Bar(treble, 0, t34);
    b.End();
    return b.Build();
}

} // namespace

class ItemCursorTests : public ::testing::Test {
protected:
    // gtest builds a new fixture object for every test, so tests that insert or remove cells do
    // not disturb the others.
    Strand strand = ThreeBars();
    // Cell indices of the fixture.
    static constexpr int kFirstNote = 3;
    // Each bar takes three note cells and one bar line cell, so the bar lines lie four apart.
    // Adding a cell to ThreeBars means recounting these constants.
    static constexpr int kBar1 = 6;
    static constexpr int kBar2 = 10;
    static constexpr int kBar3 = 14;
    static constexpr int kEnd = 15;
};

TEST_F(ItemCursorTests, ConstructionCorrectsTheIndex)
{
    StrandBuilder five;
    five.Note(1, 3).Note(1, 3).Note(1, 3).End();
    Strand s = five.Build();
    Strand empty;
    // Start, three notes and end make five cells, so an index of 9 is pulled back to 4, the last
    // one. A negative index becomes 0.
    EXPECT_EQ(ItemCursor(&s, 9).Index(), 4);
    EXPECT_EQ(ItemCursor(&s, -3).Index(), 0);
    // With no cell to stand on, the index is -1 whether the strand is empty or absent.
    EXPECT_EQ(ItemCursor(&empty, 2).Index(), -1);
    EXPECT_EQ(ItemCursor(nullptr, 2).Index(), -1);
}

TEST_F(ItemCursorTests, SingleStepsStopAtTheEnds)
{
    ItemCursor c(&strand, kEnd);
    // Leaving the last cell still counts as a successful step, so a loop on Next() visits index 16
    // before it gets false.
    EXPECT_TRUE(c.Next());
    EXPECT_EQ(c.Index(), kEnd + 1) << "one past the last cell";
    EXPECT_FALSE(c.Next());
    EXPECT_FALSE(c.Prev()) << "a cursor past the end does not come back";

    ItemCursor first(&strand, 0);
    EXPECT_FALSE(first.Prev());
    EXPECT_EQ(first.Index(), 0);
    // Compares addresses: the cursor hands out the strand's own cell, not a copy.
    EXPECT_EQ(first.Cell(), &strand.CellAt(0));
    EXPECT_EQ(first.PrevCell(), nullptr);
}

TEST_F(ItemCursorTests, EqualityIncludesTheTextStoreLink)
{
    Strand other = strand;
    // The strand's own address serves only as a distinct, non-null link value; there is no text
    // store behind it.
    other.SetTextStoreLink(reinterpret_cast<TextStore*>(&other));
    ItemCursor a(&strand, 2);
    ItemCursor b(&strand, 2);
    EXPECT_EQ(a, b);
    ItemCursor c = a;
    c = ItemCursor(&other, 2);
    EXPECT_NE(a, c);
}

TEST_F(ItemCursorTests, SeeksTestTheirCellsAndReportTheDistance)
{
    // A code absent from the strand: the forward seek stands on the end cell.
    ItemCursor c(&strand, kFirstNote);
    // -5 cannot be a real distance, so it shows later whether a seek wrote its output.
    int moved = -5;
    c.SeekCode(kTempoMarking, MoveForward | MoveInclusive, &moved);
    EXPECT_EQ(c.Index(), kEnd);
    EXPECT_FALSE(c.HasTempoMarking());
    // Nine crotchets lie between the first note and the end cell. Bar lines add nothing, because
    // the note after a bar line has a step of 0.
    EXPECT_EQ(moved, 9 * 16);

    // 514 steps off a bar line to the next bar line; 513 stays.
    ItemCursor bar(&strand, kBar1);
    bar.SeekClass(MoveForward | MoveStepFirst);
    EXPECT_EQ(bar.Index(), kBar2);
    // The cursor already stands on a bar line, and an inclusive seek tests the current cell before
    // moving.
    bar.SeekClass(MoveForward | MoveInclusive);
    EXPECT_EQ(bar.Index(), kBar2);

    // Backward to the previous note, stepping first.
    ItemCursor back(&strand, kBar2);
    back.SeekNote(MoveBackward | MoveStepFirst, &moved);
    EXPECT_EQ(back.Index(), kBar2 - 1);
    // The distance is positive although the seek went backward. It is the step of 16 stored in the
    // bar line cell that was left.
    EXPECT_EQ(moved, 16);

    // Backward with 0x800 from a cell whose own step is not 0: no move, no output.
    ItemCursor timed(&strand, kFirstNote + 1);
    // Reset to the marker value, since the seek before wrote 16 here.
    moved = -5;
    // The second note stores a step of 16, so going back would cross time, which this flag
    // forbids. The seek ends before its first move and leaves its output untouched.
    timed.Seek(CellHasBarline, MoveBackward | MoveStopAtTimeStep, &moved);
    EXPECT_EQ(timed.Index(), kFirstNote + 1);
    EXPECT_EQ(moved, -5);

    // A direction of 0 moves nothing.
    ItemCursor none(&strand, kFirstNote);
    none.SeekClass(0);
    EXPECT_EQ(none.Index(), kFirstNote);
}

TEST_F(ItemCursorTests, TimeBetweenCountsStepsForwardOnly)
{
    const ItemCursor a(&strand, kFirstNote);
    const ItemCursor b(&strand, kBar1);
    EXPECT_EQ(ItemCursor::TimeBetween(a, a), 0);
    // Adds the steps of cells 4, 5 and 6: 16 + 16 + 16. The start cell's own step is not part of
    // the sum.
    EXPECT_EQ(ItemCursor::TimeBetween(a, b), 48);
    // -1 means that the second cursor lies behind the first; it is not a negative duration.
    EXPECT_EQ(ItemCursor::TimeBetween(b, a), -1);
}

TEST_F(ItemCursorTests, CellTestsLookAtEveryItemOfTheCell)
{
    // A note cell that also holds a bar line and a DS/Coda mark.
    StrandBuilder b;
    // Both items share one cell, so the tests below must look beyond the first item to find the
    // bar line.
    b.Cell({ StrandBuilder::Item(NoteWord(1, kCrotchet)), StrandBuilder::Item(BarWord(7u << 8)) });
    b.Cell({ StrandBuilder::Item(RestWord(kCrotchet)) });
    b.Clef(kClefBass);
    // No End() follows, which leaves this cell, index 4, as the last one of the strand.
    b.Cell({ ITM { NOTE(0x0E000003u), ItemInfo {} }, StrandBuilder::Item(NOTE(kZombie)) });
    Strand s = b.Build();

    const ItemCursor both(&s, 1);
    EXPECT_TRUE(both.HasNoteOrRest());
    EXPECT_TRUE(both.AtBarline());
    EXPECT_TRUE(both.HasCodaBarline()) << "jump mark 7 begins a coda";
    EXPECT_FALSE(both.HasToCodaBarline());
    EXPECT_FALSE(ItemCursor(&s, 3).HasOpeningClef()) << "a clef at index 3 does not open the part";
    EXPECT_TRUE(ItemCursor(&s, 3).HasClef());

    const ItemCursor ghosts(&s, 4);
    EXPECT_TRUE(ghosts.HoldsOnlyGhostRests());
    EXPECT_FALSE(ItemCursor(&s, 2).HoldsOnlyGhostRests());
    EXPECT_FALSE(ghosts.NextHasCode(kZombie)) << "no next cell";
    EXPECT_TRUE(ghosts.AtEnd()) << "the last cell counts as the end";
}

TEST_F(ItemCursorTests, ContextAtReadsTheBarlineAndTheChangesAfterIt)
{
    // Given a bar line storing treble, 2 sharps, 3/4, and a key change of -1 after it.
    StrandBuilder b;
    b.Note(1, kCrotchet).Bar(ClefFromCode(kClefTreble), 2, Time(3, 4));
    // Key changes are stored as an offset from kKeyChangeZero, so this is a relative change of one
    // step down, not a key of -1.
    b.Special(kKeyChangeZero - 1).Note(2, kCrotchet).Note(3, kCrotchet).End();
    Strand s = b.Build();

    CLEF clef;
    KEY key = 99;
    TIMESIG ts;
    ASSERT_TRUE(ItemCursor(&s, 4).ContextAt(&clef, &key, &ts));

    EXPECT_EQ(clef.code, kClefTreble);
    // The bar line's 2 plus the change of -1 in cell 3, which lies before the cursor at 4.
    EXPECT_EQ(key, 1);
    EXPECT_EQ(ts, Time(3, 4));
    // Outputs that are not wanted may be null.
    ASSERT_TRUE(ItemCursor(&s, 3).ContextAt(nullptr, &key, nullptr));
    EXPECT_EQ(key, 2) << "the cursor's own cell is not applied";
}

TEST_F(ItemCursorTests, TimeSignatureLookingForwardTakesTheCellsOwnChange)
{
    // Given a 3/4 bar line and, after it, a cell raising the numerator by one.
    StrandBuilder b;
    b.Note(1, kCrotchet).Bar(ClefFromCode(kClefTreble), 0, Time(3, 4));
    b.Special(kTimeNumeratorZero + 1).Note(2, kCrotchet).End();
    Strand s = b.Build();
    const ItemCursor change(&s, 3);

    TIMESIG ts;
    // Looking backward stops short of the cursor's own cell, so the bar line's 3/4 stands. Looking
    // forward adds the cell's +1 to the numerator and gives 4/4.
    ASSERT_TRUE(change.ContextInDirection(MoveBackward, &ts));
    EXPECT_EQ(ts, Time(3, 4));
    ASSERT_TRUE(change.ContextInDirection(MoveForward, &ts));
    EXPECT_EQ(ts, Time(4, 4));
}

TEST_F(ItemCursorTests, StoreContextInBarsWritesTheRunningContext)
{
    // Given a strand whose bar lines store nothing yet, with a key change and a
    // time change in its second bar.
    StrandBuilder b;
    b.Note(1, kCrotchet).Bar(CLEF {}, 0, Time(4, 4));
    b.Special(kKeyChangeZero + 3).Special(kTimeNumeratorZero - 1).Note(2, kCrotchet);
    b.Bar(CLEF {}, 0, Time(4, 4)).Note(3, kCrotchet).End();
    Strand s = b.Build();
    // The context in force at the start cell. The changes met on the way are added to it: key -1 +
    // 3 = 2, time 4/4 with the numerator lowered by 1 = 3/4.
    ItemContext context { ClefFromCode(kClefBass), -1, Time(4, 4) };

    const int firstChanged = ItemCursor(&s, 0).StoreContextInBars(context);

    EXPECT_EQ(firstChanged, 0);
    CLEF clef;
    KEY key = 0;
    TIMESIG ts;
    // Cell 7 follows the second bar line, so these values are the ones just stored in cell 6, in
    // place of its empty clef, key 0 and 4/4.
    ASSERT_TRUE(ItemCursor(&s, 7).ContextAt(&clef, &key, &ts));
    EXPECT_EQ(clef.code, kClefBass);
    EXPECT_EQ(key, 2);
    EXPECT_EQ(ts, Time(3, 4));
    // A second context with the same opening values, so that this pass computes the same results
    // as the first and finds each bar line up to date.
    ItemContext again { ClefFromCode(kClefBass), -1, Time(4, 4) };
    EXPECT_EQ(ItemCursor(&s, 0).StoreContextInBars(again), -1) << "nothing out of date any more";
}

TEST_F(ItemCursorTests, BarsAndTimeSinceTheBarline)
{
    ItemCursor third(&strand, kBar3);
    // Looking forward, the bar line under the cursor is counted (6, 10, 14); looking backward,
    // only the two before it are.
    EXPECT_EQ(third.BarIndex(MoveForward), 3);
    EXPECT_EQ(third.BarIndex(MoveBackward), 2);
    EXPECT_EQ(ItemCursor(&strand, 0).TimeSinceBarline(MoveBackward), 0);
    EXPECT_EQ(ItemCursor(&strand, kBar1).TimeSinceBarline(MoveForward), 0);
    // Backward from the first bar line there is no earlier one, so the count runs back to the
    // strand's start.
    EXPECT_EQ(ItemCursor(&strand, kBar1).TimeSinceBarline(MoveBackward), 48);
    // Looking forward includes the cell's own duration: the first two notes of the bar, 16 + 16.
    EXPECT_EQ(ItemCursor(&strand, kBar1 + 2).TimeSinceBarline(MoveForward), 32);
    EXPECT_EQ(ItemCursor(&strand, kBar1 + 2).BarLength(MoveForward), 48);
    EXPECT_EQ(ItemCursor(&strand, kFirstNote).LineBreaksAhead(), 1);
    EXPECT_TRUE(ItemCursor(&strand, kBar2 + 1).IsFirstOnLine());
    EXPECT_FALSE(ItemCursor(&strand, kBar2 + 2).IsFirstOnLine());
    EXPECT_TRUE(ItemCursor(&strand, kBar2 - 1).IsLastOnLine());
    EXPECT_EQ(ItemCursor(&strand, 0).FirstMusicIndex(), kFirstNote);
}

TEST_F(ItemCursorTests, StepEditsKeepLaterPositions)
{
    // ShiftNextBoundary (4) on a step of 8 before a step of 16.
    StrandBuilder b;
    b.Note(1, kQuaver).Note(2, kCrotchet).Note(3, kCrotchet).End();
    Strand s = b.Build();
    ItemCursor c(&s, 2);
    ASSERT_EQ(c.StoredStep(), 8);
    c.ShiftNextBoundary(4);
    EXPECT_EQ(c.StoredStep(), 12);
    // The boundary moves 4 later: this cell's step grows from 8 to 12 and the next shrinks from 16
    // to 12. The sum stays 24, so later cells keep their time.
    EXPECT_EQ(c.NextCellDuration(), 12);

    // RemoveCell (true) gives the step to the following cell.
    int removed = 0;
    ASSERT_TRUE(c.RemoveCell(true, &removed));
    EXPECT_EQ(removed, 12);
    // The cursor falls back to the cell before the removed one. The following cell now carries 12
    // + 12 = 24.
    EXPECT_EQ(c.Index(), 1);
    EXPECT_EQ(c.NextCellDuration(), 24);
    EXPECT_FALSE(ItemCursor(&s, 0).RemoveCell(true)) << "the first cell is never removed";

    // At the end cell only the current step changes.
    ItemCursor end(&s, s.Count() - 1);
    const int before = end.StoredStep();
    end.ShiftNextBoundary(4);
    EXPECT_EQ(end.StoredStep(), before + 4);
}

TEST_F(ItemCursorTests, InsertCellsFromKeepsTheCursorOnItsCell)
{
    Strand source = ThreeBars();
    ItemCursor c(&strand, kBar1);

    // Copies source cells 12 to 15, four in all, since -1 takes the rest of the strand. They go in
    // before the cursor's cell, so its index must rise by four to stay on the same bar line.
    const int n = c.InsertCellsFrom(source, 12, -1);

    EXPECT_EQ(n, source.Count() - 12);
    EXPECT_EQ(c.Index(), kBar1 + n);
    EXPECT_TRUE(c.AtMainBarline());
    EXPECT_EQ(strand.Count(), source.Count() + n);
}

TEST_F(ItemCursorTests, FillBarWithWholeBarRest)
{
    // A bar with a single rest does not qualify.
    StrandBuilder single;
    single.Bar(CLEF {}, 0, Time(4, 4)).Rest(1).Bar(CLEF {}, 0, Time(4, 4)).End();
    Strand s = single.Build();
    const Strand unchanged = s;
    EXPECT_FALSE(ItemCursor(&s, 1).FillBarWithWholeBarRest(1, false, true));
    EXPECT_EQ(s.Count(), unchanged.Count());

    // A bar of three crotchets becomes one whole-bar rest; later positions keep their time.
    ItemCursor c(&strand, kBar1);
    ASSERT_TRUE(c.FillBarWithWholeBarRest(1, false, true));
    EXPECT_EQ(c.Index(), kBar1);
    ItemCursor rest(&strand, kBar1 + 1);
    EXPECT_TRUE(rest.HasWholeBarRest());
    EXPECT_EQ(rest.CellItemDuration(), 48);
    // Three note cells became one, so the next bar line moves from index 10 to 8. Its step grows
    // from 16 to 48 to cover the whole bar.
    EXPECT_TRUE(ItemCursor(&strand, kBar1 + 2).AtMainBarline());
    EXPECT_EQ(ItemCursor(&strand, kBar1 + 2).StoredStep(), 48);
}

TEST_F(ItemCursorTests, MultipletWalks)
{
    StrandBuilder b;
    // The real steps 5 + 5 + 6 make 16, the length of two quavers, because 16 does not divide
    // evenly by three. The last one is stored in the multiplet's end cell.
    b.Note(1, kCrotchet)
        .MultipletStart(3, 2, kQuaver)
        .Note(2, kQuaver, 0)
        .Note(3, kQuaver, 5)
        .Note(4, kQuaver, 5)
        .MultipletEnd(3, 2, kQuaver, 6)
        .Bar(CLEF {}, 0, Time(4, 4))
        .Note(5, kCrotchet)
        .End();
    Strand s = b.Build();

    // Written values are added here, 8 + 8, up to and including the cursor's cell; the real steps
    // to this point are only 5.
    EXPECT_EQ(ItemCursor(&s, 4).MultipletTimeSoFar(), 16) << "the first two quavers";
    EXPECT_EQ(ItemCursor(&s, 4).MultipletRealSpan(1), 16);
    EXPECT_EQ(ItemCursor(&s, 4).MultipletTimedCount(), 3);
    EXPECT_FALSE(ItemCursor(&s, 4).MultipletIsEmpty());

    ItemCursor inside(&s, 5);
    ASSERT_TRUE(inside.MoveToMultipletStart());
    EXPECT_EQ(inside.Index(), 2);
    ASSERT_TRUE(inside.MoveToMultipletEnd());
    EXPECT_EQ(inside.Index(), 6);

    ItemCursor after(&s, 8);
    EXPECT_FALSE(after.MoveToMultipletStart());
    // Outside a multiplet the walk fails and the cursor stays where it was.
    EXPECT_EQ(after.Index(), 8);
    EXPECT_EQ(ItemCursor(&s, 7).TimeSinceBarline(MoveBackward), 32) << "crotchet + triplet's real length";
}

TEST_F(ItemCursorTests, FirstCodaAndSegnoAreSoughtFromTheStrandStart)
{
    // start | note | bar "Coda" | note | bar "Segno" | note | bar "Coda" | note | end
    StrandBuilder b;
    // The jump mark code sits in the bar word from bit 8 upward, hence the shifts.
    b.Note(1, kCrotchet).Bar(CLEF {}, 0, Time(1, 4), 1u << 8).Note(2, kCrotchet);
    b.Bar(CLEF {}, 0, Time(1, 4), 14u << 8).Note(3, kCrotchet);
    b.Bar(CLEF {}, 0, Time(1, 4), 7u << 8).Note(4, kCrotchet).End();
    Strand s = b.Build();

    ItemCursor c(&s, 5);
    EXPECT_TRUE(c.MoveToFirstCoda());
    EXPECT_EQ(c.Index(), 2) << "the first coda, behind the cursor";
    c.SetIndex(7);
    EXPECT_TRUE(c.MoveToFirstSegno());
    EXPECT_EQ(c.Index(), 4);

    // Neither mark in the plain fixture: the cursor ends on the last cell.
    ItemCursor plain(&strand, kFirstNote);
    EXPECT_FALSE(plain.MoveToFirstCoda());
    // A failed search does not restore the old index, so callers that still need it must save it
    // first.
    EXPECT_EQ(plain.Index(), kEnd);
    EXPECT_FALSE(plain.MoveToFirstSegno());
    EXPECT_EQ(plain.Index(), kEnd);
}

TEST_F(ItemCursorTests, JumpMarksBracketsAndDynamics)
{
    // start | note | bar A: bracket start | note | bar B: bracket end (1 repeat),
    // "DS al Coda" | p | note | bar C: "DS" | note | end
    ItemInfo start = StrandBuilder::StoredContext(CLEF {}, 0, Time(1, 4));
    BarInfoSetBracketStart(&start, 1, 0);
    ItemInfo end = StrandBuilder::StoredContext(CLEF {}, 0, Time(1, 4));
    BarInfoSetBracketEnd(&end, 1, 0, 1, 0, 0);
    StrandBuilder b;
    b.Note(1, kCrotchet).Cell({ ITM { BarWord(), start } }).Note(2, kCrotchet);
    b.Cell({ ITM { BarWord(10u << 8), end } }).Special(kDynamicFirst + 2).Note(3, kCrotchet);
    b.Bar(CLEF {}, 0, Time(1, 4), 6u << 8).Note(4, kCrotchet).End();
    Strand s = b.Build();
    // Counted with the start cell at 0; the dynamic takes cell 5, between bar lines B and C.
    constexpr int kA = 2, kB = 4, kC = 7;

    JumpMarks marks;
    ItemCursor(&s, 1).ScanJumpMarks(marks, 5);
    EXPECT_EQ(marks.strand, 5);
    EXPECT_EQ(marks.dsJump, kB) << "the first DS jump only";
    EXPECT_EQ(marks.dsAlCoda, 1) << "the flag of that first jump";
    EXPECT_EQ(marks.dsAlFine, 0);
    EXPECT_EQ(marks.coda, -1);
    // The first bar line ahead of cell 1 is A, one crotchet away.
    EXPECT_EQ(marks.barAhead, 16);

    EXPECT_EQ(ItemCursor(&s, kA + 1).BracketEndIndex(), kB);
    // 0 stands for no end found. It cannot be mistaken for a bracket end, as index 0 is the start
    // cell.
    EXPECT_EQ(ItemCursor(&s, kA).BracketEndIndex(), 0) << "stops on the bracket's own start";
    EXPECT_EQ(ItemCursor(&s, kA + 1).BracketContext(MoveForward) & 0x0F, 1 | 0) << "start behind";

    // 4 is the level assumed when no dynamic has been met. From bar line C the search finds the
    // one in cell 5, kDynamicFirst + 2, and gives 2.
    EXPECT_EQ(ItemCursor(&s, kB).DynamicLevelBefore(), 4) << "no dynamic at or before";
    EXPECT_EQ(ItemCursor(&s, kC).DynamicLevelBefore(), 2);

    // Removing the bracket clears its start and its end.
    ItemCursor atEnd(&s, kB);
    // Called on the end bar line, yet bar line A is cleared too, so no half bracket remains. The
    // second call finds nothing to remove and returns false.
    ASSERT_TRUE(atEnd.RemoveBracket());
    EXPECT_FALSE(ItemCursor(&s, kA).HasBracketBarline());
    EXPECT_FALSE(ItemCursor(&s, kB).HasBracketBarline());
    EXPECT_FALSE(atEnd.RemoveBracket());
}
