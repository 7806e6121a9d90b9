#include "notation/cursor/phrase_marks.h"

#include "notation/cursor/bloc.h"
#include "notation/cursor/state.h"
#include "notation/cursor/tests/score_builder.h"
#include "notation/model/lnk.h"

#include <gtest/gtest.h>

namespace {
using namespace testmusic;

// One strand: start, clef, C G D C (crotchets) | E F (minims), end.
class PhraseMarksTests : public ::testing::Test {
protected:
    PhraseMarksTests()
    {
        const CLEF treble = ClefFromCode(kClefTreble);
        StrandBuilder a(treble);
        a.Clef(kClefTreble).Note(1, kCrotchet).Note(5, kCrotchet).Note(2, kCrotchet).Note(1, kCrotchet);
        a.Bar(treble, 0, Time(4, 4)).Note(3, kMinim).Note(4, kMinim).End(treble, 0, Time(4, 4));
        score = MakeScore({ a.Build() }, { 0 });
    }
    STATE At(int cell) const
    {
        STATE c(score.get(), 0);
        c.MoveToCell(cell, MoveCurrentStrandOnly);
        return c;
    }
    BLOC Range(int first, int last) const
    {
        BLOC range(At(first));
        range.End() = At(last);
        return range;
    }
    const LNK& Cell(int i) const { return *score->StrandAt(0).CellAtChecked(i); }
    int Field(int i) const { return static_cast<int>(cellfield::mPhr.Get(Cell(i).word)); }
    int Side(int i) const { return static_cast<int>(cellfield::mPhrd.Get(Cell(i).word)); }

    std::unique_ptr<Score> score;
};

TEST_F(PhraseMarksTests, InsertMarksTheEndsAndTheControlNotes)
{
    // given: a range over C G D C
    BLOC range = Range(2, 5);
    // do
    ASSERT_TRUE(InsertPhraseMark(range, 1));
    // check: G stands out above the line from C to C; D lies under G-C
    EXPECT_EQ(Field(2), 1);
    EXPECT_EQ(Field(3), 3);
    EXPECT_EQ(Field(4), 0);
    EXPECT_EQ(Field(5), 2);
    for (int i = 2; i <= 5; ++i)
        EXPECT_EQ(Side(i), 1) << i;
    EXPECT_EQ(range.Working().CellIndex(), 2) << "working cursor rewound";
    EXPECT_TRUE(IsExactPhrase(range));
    EXPECT_EQ(PhraseBalance(range), 0);
    EXPECT_TRUE(PhraseOverlaps(Range(3, 7), false, false)) << "a field inside";
    EXPECT_EQ(PhraseBalance(Range(1, 4)), 1) << "more starts";
    EXPECT_EQ(PhraseBalance(Range(3, 7)), 2) << "more ends";
}

TEST_F(PhraseMarksTests, InsertNeedsANoteAtBothEnds)
{
    BLOC range = Range(2, 6);
    const std::uint32_t before = Cell(2).word;
    EXPECT_FALSE(InsertPhraseMark(range, 1)) << "a bar line ends the range";
    EXPECT_EQ(Cell(2).word, before);
    EXPECT_EQ(Field(6), 0);
}

TEST_F(PhraseMarksTests, BarLinesUnderAMarkTakeOnlyTheSide)
{
    BLOC range = Range(4, 8);
    ASSERT_TRUE(InsertPhraseMark(range, 1));
    EXPECT_EQ(Side(6), 1);
    EXPECT_EQ(Field(6), 0);
}

TEST_F(PhraseMarksTests, TogglingTheSideRelaysTheControlNotes)
{
    BLOC range = Range(2, 5);
    ASSERT_TRUE(InsertPhraseMark(range, 1));
    // do: side mode 4 at a cursor inside the mark
    const STATE inside = At(3);
    ASSERT_NE(PhraseContextOf(inside, 0), 0);
    EXPECT_TRUE(RelayPhraseMarks(inside, 0, 4));
    // check: below the notes nothing sticks out under the line from C to C
    EXPECT_EQ(Field(2), 1);
    EXPECT_EQ(Field(3), 0);
    EXPECT_EQ(Field(5), 2);
    EXPECT_EQ(Side(2), 0);
    EXPECT_EQ(Side(5), 0);
    EXPECT_FALSE(RelayPhraseMarks(At(8), 0, 4)) << "outside any mark";
}

TEST_F(PhraseMarksTests, PointsFromARangeAreTimedFromItsStart)
{
    BLOC range = Range(2, 5);
    ASSERT_TRUE(InsertPhraseMark(range, 1));
    const PhraseOutline points = PhrasePointsFromRange(range, 1);
    // the start, the control note and the end (D carries no field any more)
    ASSERT_EQ(points.Count(), 3);
    EXPECT_EQ(points.Point(0).x, 0);
    EXPECT_EQ(points.Point(1).x, 16);
    EXPECT_EQ(points.Point(2).x, 48);
    EXPECT_EQ(points.Point(1).y - points.Point(0).y, 4) << "G is four steps above C";
    EXPECT_EQ(points.Point(0).y, At(2).HighestNoteStep() + 1) << "a head without a stem: one step above it";
}

TEST(PhraseMarkLinesTests, EachLineOfAMarkIsLaidOutByItself)
{
    // given: C A | line break | C D C, one mark over all of it
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder a(treble);
    a.Clef(kClefTreble).Note(1, kCrotchet).Note(6, kCrotchet).Bar(treble, 0, Time(4, 4), 0x10);
    a.Note(1, kCrotchet).Note(2, kCrotchet).Note(1, kCrotchet).End(treble, 0, Time(4, 4));
    auto score = MakeScore({ a.Build() }, { 0 });
    STATE first(score.get(), 0);
    first.MoveToCell(2, MoveCurrentStrandOnly);
    BLOC range(first);
    range.End().MoveToCell(7, MoveCurrentStrandOnly);
    // do
    ASSERT_TRUE(InsertPhraseMark(range, 1));
    // check: on the second line D stands out of the line from the break to
    // the last C; over both lines at once it would lie under the line from A
    const Strand& s = score->StrandAt(0);
    auto field = [&](int i) { return static_cast<int>(cellfield::mPhr.Get(s.CellAtChecked(i)->word)); };
    EXPECT_EQ(field(2), 1);
    EXPECT_EQ(field(3), 3);
    EXPECT_EQ(field(5), 0);
    EXPECT_EQ(field(6), 3);
    EXPECT_EQ(field(7), 2);
    EXPECT_EQ(cellfield::mPhrd.Get(s.CellAtChecked(4)->word), 1u) << "the break's bar line takes the side";
}

} // namespace
