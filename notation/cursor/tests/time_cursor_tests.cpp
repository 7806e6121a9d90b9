#include "notation/cursor/time_cursor.h"
#include "notation/model/cell_tests.h"
#include "strand_builder.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {

struct Snapshot {
    int index, offset, timeInBar;
    std::uint32_t context;
    bool operator==(const Snapshot&) const = default;
};

Snapshot TakeTime(const TimeCursor& c)
{
    return { c.Index(), c.CellOffset(), c.TimeInBar(), c.ContextWord() };
}

} // namespace

class TimeCursorTests : public ::testing::Test {
protected:
    // start | treble clef | crotchet | triplet (3 quavers in 2) | minim | bar |
    // bars-rest start | whole-bar... | bars-rest end | bass clef change | crotchet x2 | bar | end
    TimeCursorTests()
    {
        const CLEF treble = ClefFromCode(kClefTreble);
        b.Clef(kClefTreble).Note(1, kCrotchet);
        b.MultipletStart(3, 2, kQuaver).Note(2, kQuaver, 0).Note(3, kQuaver, 5).Note(4, kQuaver, 5);
        b.MultipletEnd(3, 2, kQuaver, 6).Note(5, kMinim).Bar(treble, 0, Time(4, 4));
        b.Special(kBarsRestStart).Rest(1).Special(kBarsRestEnd);
        NOTE change;
        ItemMakeClefChange(&change, ClefFromCode(kClefBass));
        b.Cell({ StrandBuilder::Item(change) }).Note(1, kCrotchet).Note(2, kCrotchet);
        b.Bar(ClefFromCode(kClefBass), 0, Time(4, 4)).End(ClefFromCode(kClefBass), 0, Time(4, 4));
        strand = b.Build();
    }

    StrandBuilder b;
    Strand strand;
    static constexpr int kBar = 9;
    static constexpr int kEnd = 17;
};

TEST_F(TimeCursorTests, WalkingForwardKeepsTimeInBarAndContext)
{
    TimeCursor c(&strand, 0);
    c.Rewind();
    EXPECT_EQ(c.Clef().code, kClefTreble);

    std::vector<int> timeInBar;
    std::vector<int> multiplet;
    while (c.StepForward() >= 0 && !c.AtEnd()) {
        timeInBar.push_back(c.TimeInBar());
        multiplet.push_back(c.MultipletState());
    }
    // Cells 1..16: the triplet adds 16 only once its end cell is passed.
    const std::vector<int> expectedTime { 0, 0, 16, 16, 16, 16, 16, 32, 64, 0, 0, 64, 64, 64, 80, 96 };
    const std::vector<int> expectedMultiplet { 0, 0, 1, 3, 3, 3, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ(timeInBar, expectedTime);
    EXPECT_EQ(multiplet, expectedMultiplet);
}

TEST_F(TimeCursorTests, StepBackUndoesEveryStep)
{
    // Walk to the end recording each state, then step back and compare.
    TimeCursor c(&strand, 0);
    c.Rewind();
    std::vector<Snapshot> forward { TakeTime(c) };
    while (!c.AtEnd()) {
        c.StepForward();
        forward.push_back(TakeTime(c));
    }
    for (int i = static_cast<int>(forward.size()) - 2; i >= 0; --i) {
        c.StepBack();
        EXPECT_EQ(TakeTime(c), forward[static_cast<std::size_t>(i)]) << "at cell " << i;
    }
    EXPECT_EQ(c.StepBack(), 0) << "nothing before the start";
}

TEST_F(TimeCursorTests, BarlineTimeAndDirections)
{
    TimeCursor c(&strand, 0);
    c.Rewind();
    c.MoveToIndex(kBar - 1);
    EXPECT_EQ(c.TimeInBarAt(MoveForward), 64) << "the last note fills the bar";
    c.StepForward();
    EXPECT_EQ(c.TimeInBarAt(MoveForward), 0);
    EXPECT_EQ(c.TimeInBarAt(MoveBackward), 64);
    c.StepForward();
    EXPECT_EQ(c.TimeInBar(), 0);
    c.StepBack();
    EXPECT_EQ(c.TimeInBar(), 64) << "back onto the bar line: the full bar before it";
}

TEST_F(TimeCursorTests, BarsRestBitFollowsTheMarkers)
{
    TimeCursor c(&strand, 0);
    c.Rewind();
    c.MoveToIndex(kBar + 1);
    EXPECT_TRUE(c.InBarsRest()) << "set on the start marker";
    c.MoveToIndex(kBar + 3);
    EXPECT_TRUE(c.InBarsRest());
    c.StepForward();
    EXPECT_FALSE(c.InBarsRest()) << "cleared stepping off the end marker";
    c.StepBack();
    EXPECT_TRUE(c.InBarsRest());
    c.MoveToIndex(kBar);
    EXPECT_FALSE(c.InBarsRest());
}

TEST_F(TimeCursorTests, ClefFollowsClefChangesBothWays)
{
    TimeCursor c(&strand, 0);
    c.Rewind();
    c.MoveToIndex(kBar + 4);
    EXPECT_EQ(c.Clef().code, kClefTreble);
    EXPECT_EQ(c.ClefAt(MoveForward).code, kClefBass);
    c.StepForward();
    EXPECT_EQ(c.Clef().code, kClefBass);
    c.StepBack();
    EXPECT_EQ(c.Clef().code, kClefTreble);
    TimeCursor end(&strand, 0);
    end.MoveToEnd();
    EXPECT_EQ(end.Clef().code, kClefBass);
    EXPECT_EQ(end.TimeInBar(), 0) << "the end cell follows a bar line";
}

TEST_F(TimeCursorTests, MoveByTime)
{
    TimeCursor c(&strand, 0);
    c.Rewind();
    c.MoveToIndex(2);
    // Within the span: only the offset changes.
    EXPECT_EQ(c.MoveByTime(10), 10);
    EXPECT_EQ(c.Index(), 2);
    EXPECT_EQ(c.CellOffset(), 10);
    EXPECT_EQ(c.TimeInBar(), 16) << "the crotchet was passed";
    EXPECT_EQ(c.MoveByTime(-4), -4);
    EXPECT_EQ(c.CellOffset(), 6);
    EXPECT_EQ(c.MoveByTime(-6), -6);
    EXPECT_EQ(c.CellOffset(), 0);
    EXPECT_EQ(c.TimeInBar(), 0);

    // By the exact time to the bar line: the last zero-step cell of that moment.
    EXPECT_EQ(c.MoveByTime(64), 64);
    EXPECT_EQ(c.Index(), kBar + 2);
    EXPECT_EQ(c.CellOffset(), 0);
    EXPECT_EQ(c.TimeInBar(), 0);

    // Far back: only what lies before the cursor is moved.
    EXPECT_EQ(c.MoveByTime(-1000), -64);
    EXPECT_EQ(c.Index(), 0);
    EXPECT_EQ(c.MoveByTime(0), 0);
}

TEST_F(TimeCursorTests, TimePointInsideTheTriplet)
{
    TimeCursor c(&strand, 0);
    c.Rewind();
    c.MoveToIndex(4);
    EXPECT_EQ(c.TimePoint().numerator, 0) << "the first quaver starts the triplet";
    c.MoveToIndex(5);
    const MusicTime t = c.TimePoint();
    EXPECT_EQ(t.whole, 16);
    EXPECT_EQ(t.numerator, 8);
    EXPECT_EQ(t.Ticks(), 107520) << "16 units and two thirds of a played quaver";
    EXPECT_EQ(c.TimePointAt(MoveForward).numerator, 16);
    c.MoveToIndex(7);
    EXPECT_EQ(c.TimePoint(), MusicTime(32)) << "the end cell stands after the triplet";
    EXPECT_EQ(c.WholeTimeInBar(), 32);
}

TEST_F(TimeCursorTests, SeeksAndSameTime)
{
    TimeCursor c(&strand, 0);
    c.Rewind();
    EXPECT_EQ(c.Seek(CellHasBarline, MoveForward | MoveInclusive), 64);
    EXPECT_EQ(c.Index(), kBar);
    // Cells kBar..kBar+1 share one moment: the bars-rest start is found from the bar line.
    ASSERT_TRUE(c.SeekAtSameTime(CellHasBarsRestStart));
    EXPECT_EQ(c.Index(), kBar + 1);
    ASSERT_TRUE(c.SeekAtSameTime(CellHasBarline));
    EXPECT_EQ(c.Index(), kBar);
    c.MoveByTime(3);
    EXPECT_FALSE(c.SeekAtSameTime(CellHasBarline)) << "never moves with an offset pending";
    EXPECT_EQ(c.Index(), kBar + 2);

    // A limit stops a forward seek.
    TimeCursor d(&strand, 0);
    d.Rewind();
    const ItemCursor limit(&strand, 3);
    d.Seek(CellHasBarline, MoveForward | MoveInclusive, &limit);
    EXPECT_EQ(d.Index(), 3);
}

TEST_F(TimeCursorTests, MusicalTimeBetweenCursors)
{
    TimeCursor a(&strand, 0);
    a.Rewind();
    a.MoveToIndex(2);
    TimeCursor b = a;
    b.MoveToIndex(kEnd - 1);
    EXPECT_EQ(b.MusicalTimeSince(a), 64 + 96);
    EXPECT_EQ(a.MusicalTimeSince(b), -(64 + 96));
    // Through bars: to a bar line, after it, and inside a bar.
    EXPECT_EQ(TimeCursor::TimeThroughBars(a, b), 64 + 96);
    TimeCursor after = b;
    after.StepForward();
    EXPECT_EQ(TimeCursor::TimeThroughBars(a, after), 64 + 96);
    TimeCursor inside = b;
    inside.StepBack();
    EXPECT_EQ(TimeCursor::TimeThroughBars(a, inside), 64 + 80);
}

TEST_F(TimeCursorTests, RemoveCellReturnsToTheSameMoment)
{
    TimeCursor c(&strand, 0);
    c.Rewind();
    c.MoveToIndex(kEnd - 2);
    const int countBefore = strand.Count();
    int removed = 0;
    ASSERT_TRUE(c.RemoveCell(&removed));
    EXPECT_EQ(removed, 16);
    EXPECT_EQ(strand.Count(), countBefore - 1);
    EXPECT_EQ(c.Index(), kEnd - 3);
    EXPECT_EQ(c.CellOffset(), 16);
    EXPECT_EQ(c.NextCellDuration(), 32) << "the bar line took the removed step";
    EXPECT_FALSE(c.RemoveCell(nullptr)) << "refused with an offset pending";
}

// A step back carries the multiplet state the walk back to the nearest
// multiplet mark or bar line would find, however the cursor came to its cell
// (steps forward, steps back, both in turn): also on a strand whose
// multiplets are out of order (an end without a start, a bar line inside
// one, one right after another).
TEST(TimeCursorWalkTests, StepsBackGiveWhatTheWalkBackFinds)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder b(treble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, kQuaver).Note(2, kQuaver);
    b.MultipletStart(3, 2, kQuaver).Note(2, kQuaver, 0).Note(3, kQuaver, 5).Note(4, kQuaver, 5);
    b.MultipletEnd(3, 2, kQuaver, 6);
    b.MultipletStart(3, 2, kQuaver).Note(2, kQuaver, 0).Note(3, kQuaver, 5);
    b.Bar(treble, 0, Time(4, 4)).Note(4, kQuaver, 5);
    b.MultipletEnd(3, 2, kQuaver, 6).Note(5, kQuaver).Note(6, kQuaver);
    b.MultipletEnd(3, 2, kQuaver, 6).Note(1, kQuaver).Note(2, kQuaver).Bar(treble, 0, Time(4, 4));
    b.End(treble, 0, Time(4, 4));
    Strand strand = b.Build();
    const int last = strand.Count() - 1;

    for (int top = 1; top <= last; ++top) {
        TimeCursor c(&strand, 0);
        c.Rewind();
        while (c.Index() < top)
            c.StepForward();
        // Back two, forward one, down to the start.
        while (c.Index() > 0) {
            c.StepBack();
            EXPECT_EQ(c.MultipletState(), c.MultipletStateBack()) << "from " << top << " at " << c.Index();
            if (c.Index() == 0)
                break;
            c.StepBack();
            EXPECT_EQ(c.MultipletState(), c.MultipletStateBack()) << "from " << top << " at " << c.Index();
            c.StepForward();
            c.StepBack();
            EXPECT_EQ(c.MultipletState(), c.MultipletStateBack()) << "from " << top << " at " << c.Index();
        }
    }
    // From the end, where the cursor is put without walking.
    TimeCursor c(&strand, 0);
    c.MoveToEnd();
    while (c.Index() > 0) {
        c.StepBack();
        EXPECT_EQ(c.MultipletState(), c.MultipletStateBack()) << "from the end at " << c.Index();
    }
}
