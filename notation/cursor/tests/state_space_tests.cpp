// Inserting and removing time at the score cursor, inserting cells across
// strands, and filling a score line.
#include "notation/cursor/line_space.h"
#include "notation/cursor/state.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_words.h"
#include "score_builder.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {

const CLEF kTreble = ClefFromCode(kClefTreble);

// `bars` bars of four crotchets in 4/4.
Strand Crotchets(int bars)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble);
    for (int bar = 0; bar < bars; ++bar)
        b.Note(1, kCrotchet)
            .Note(2, kCrotchet)
            .Note(3, kCrotchet)
            .Note(4, kCrotchet)
            .Bar(kTreble, 0, Time(4, 4));
    b.End(kTreble, 0, Time(4, 4));
    return b.Build();
}

int Step(const Score& score, int strand, int cell)
{
    return CellStoredDuration(&score.StrandAt(strand).CellAt(cell));
}

class FixedLine : public LineSpace {
public:
    explicit FixedLine(int capacity)
        : capacity_(capacity)
    {
    }
    int LineTimeCapacity(int) const override { return capacity_; }

private:
    int capacity_;
};

int BreakKind(const Score& score, int cell)
{
    return static_cast<int>(field::lnf.Get(score.StrandAt(0).CellAt(cell).item.word.w));
}

} // namespace

TEST(StateSpaceTests, InsertingTimeForwardGrowsTheNextCellInEveryStrandAndTheTables)
{
    auto score = MakeScore({ Crotchets(2), Crotchets(2) }, { 0, 0 });
    const int barOne = score->Bars().At(1);
    const int endLine = score->Lines().StartTime(1);
    STATE s(score.get(), 0);
    s.MoveToCell(2, 0);

    EXPECT_EQ(s.ChangeSpace(12, MoveForward), 12);
    EXPECT_EQ(Step(*score, 0, 3), 28);
    EXPECT_EQ(Step(*score, 1, 3), 28);
    EXPECT_EQ(s.CellIndex(), 2);
    EXPECT_EQ(s.TimePosition(), 0);
    EXPECT_EQ(score->Bars().At(1), barOne + 12);
    EXPECT_EQ(score->Lines().StartTime(1), endLine + 12);
    EXPECT_EQ(s.ChangeSpace(0, MoveForward), 0);
}

TEST(StateSpaceTests, InsertingTimeBackwardFromANotePutsItBeforeTheNote)
{
    auto score = MakeScore({ Crotchets(1) }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(3, 0);

    EXPECT_EQ(s.ChangeSpace(12, MoveBackward), 12);
    EXPECT_EQ(Step(*score, 0, 3), 28);
    EXPECT_EQ(s.CellIndex(), 3);
    EXPECT_EQ(s.CellOffset(), 0);
    EXPECT_EQ(s.TimePosition(), 28);
    STATE start(score.get(), 0);
    EXPECT_EQ(start.ChangeSpace(5, MoveBackward), 0) << "nothing before the start of the part";
}

TEST(StateSpaceTests, InsertingTimeBeforeABarlineLeavesTheCursorOnIt)
{
    auto score = MakeScore({ Crotchets(2) }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(6, 0); // the first bar line; the next note follows at the same moment

    EXPECT_EQ(s.ChangeSpace(4, MoveBackward), 4);
    EXPECT_EQ(s.CellIndex(), 6);
    EXPECT_EQ(s.CellOffset(), 0);
    EXPECT_EQ(s.TimePosition(), 68);
    EXPECT_TRUE(s.AtMainBarline());
}

TEST(StateSpaceTests, RemovingTakesNoMoreThanTheSpareRoom)
{
    auto score = MakeScore({ Crotchets(1), Crotchets(1) }, { 0, 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(3, 0);
    EXPECT_EQ(s.SpareSpace(MoveForward, false), 0) << "looking forward onto music";
    const int spare = s.SpareSpace(MoveBackward, false);
    ASSERT_GT(spare, 0);
    ASSERT_LT(spare, 16);

    EXPECT_EQ(s.ChangeSpace(-100, MoveBackward), -spare);
    EXPECT_EQ(Step(*score, 0, 3), 16 - spare);
    EXPECT_EQ(Step(*score, 1, 3), 16 - spare);
    EXPECT_EQ(s.CellIndex(), 3);
    EXPECT_EQ(s.SpareSpace(MoveBackward, false), 0);
    EXPECT_EQ(s.ChangeSpace(-1, MoveBackward), 0);
}

TEST(StateSpaceTests, TimeGoesOnTheSameSideOfABarlineInEveryStrand)
{
    // Strand 0 has a clef change after its bar line, strand 1 a note.
    StrandBuilder a(kTreble, 0, Time(4, 4));
    a.Clef(kClefTreble)
        .Note(1, 1)
        .Bar(kTreble, 0, Time(4, 4))
        .Special(kClefChangeBass)
        .Note(1, kCrotchet)
        .End();
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, 1).Bar(kTreble, 0, Time(4, 4)).Note(1, kCrotchet).End();
    auto score = MakeScore({ a.Build(), b.Build() }, { 0, 1 });
    STATE s(score.get(), 1);
    s.MoveToCell(4, 0); // strand 1's note after the bar line
    s.StrandCursor(0).MoveToIndex(3); // strand 0 on its bar line

    ASSERT_EQ(s.ChangeSpace(8, MoveBackward), 8);
    EXPECT_EQ(testmusic::CellPositions(score->StrandAt(0)), (std::vector<int> { 0, 0, 0, 64, 72, 72, 88 }));
    EXPECT_EQ(testmusic::CellPositions(score->StrandAt(1)), (std::vector<int> { 0, 0, 0, 64, 72, 88 }));
}

TEST(StateSpaceTests, InsertedCellsGoToTheStrandsOfTheStaveOnly)
{
    auto score = MakeScore(ThreePartMusic(), { 0, 1, 0 });
    const int counts[]
        = { score->StrandAt(0).Count(), score->StrandAt(1).Count(), score->StrandAt(2).Count() };
    STATE s(score.get(), 0);
    s.MoveToCell(3, 0);

    const ITM inserted
        = s.InsertCellItems(MoveForward, ITM { NOTE(kTextFirst), ItemInfo {} }, MoveFilteredStrands);
    EXPECT_EQ(inserted.word, NOTE(kTextFirst));
    EXPECT_EQ(score->StrandAt(0).Count(), counts[0] + 1);
    EXPECT_EQ(score->StrandAt(1).Count(), counts[1]) << "another stave";
    EXPECT_EQ(score->StrandAt(2).Count(), counts[2] + 1);
    EXPECT_TRUE(s.HasText()) << "the cursor stands on the new cell";

    s.MoveToEnd(0);
    EXPECT_EQ(s.InsertCellItems(MoveForward, ITM { NOTE(kTextFirst), ItemInfo {} }, 0).word, NOTE())
        << "nothing fits after the end";
}

TEST(StateSpaceTests, InsertingANoteWithRoomAroundIt)
{
    auto score = MakeScore({ Crotchets(1) }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(2, 0);

    EXPECT_EQ(
        s.InsertItemCellWithSpace(MoveForward, ITM { NoteWord(6, kCrotchet), ItemInfo {} }, 16, 0, 0), 1);
    // The new note stands `before` after the cursor; the cells after it move
    // by the room made (before + the note's duration).
    EXPECT_EQ(
        testmusic::CellPositions(score->StrandAt(0)), (std::vector<int> { 0, 0, 0, 16, 48, 64, 80, 96, 96 }));
    EXPECT_EQ(ItemScaleStep(&score->StrandAt(0).CellAt(3).item.word), 6);
    EXPECT_EQ(s.InsertCellsWithSpace(MoveForward, score->StrandAt(0), 0, 1, -1, 0, 0), 0) << "negative room";
}

TEST(StateLineFillTests, TheLineEndsAtTheLastBarThatFits)
{
    auto score = MakeScore({ Crotchets(4) }, { 0 });
    score->Bars().Clear();
    STATE s(score.get(), 0);

    EXPECT_EQ(s.FillLine(FixedLine(150)), MoveForward);
    EXPECT_EQ(s.CellIndex(), 11) << "the second bar line";
    EXPECT_EQ(BreakKind(*score, 11), 1);
    EXPECT_EQ(score->Bars().Times(), (std::vector<std::int32_t> { 0, 64, 128 }));
}

TEST(StateLineFillTests, AnOverfullBarStaysOnTheLineAlone)
{
    auto score = MakeScore({ Crotchets(3) }, { 0 });
    STATE s(score.get(), 0);

    EXPECT_EQ(s.FillLine(FixedLine(40)), MoveForward);
    EXPECT_EQ(s.CellIndex(), 6);
    EXPECT_EQ(BreakKind(*score, 6), 1);
}

TEST(StateLineFillTests, ALineFeedThatNoLongerEndsTheLineGoes)
{
    auto score = MakeScore({ Crotchets(4) }, { 0 });
    BarlineSetBreakKind(&score->StrandAt(0).CellAt(6).item.word, 1);
    STATE s(score.get(), 0);

    EXPECT_EQ(s.FillLine(FixedLine(150)), MoveForward);
    EXPECT_EQ(BreakKind(*score, 6), 0);
    EXPECT_EQ(BreakKind(*score, 11), 1);
}

TEST(StateLineFillTests, AHardLineFeedEndsTheLineWherever)
{
    auto score = MakeScore({ Crotchets(4) }, { 0 });
    BarlineSetBreakKind(&score->StrandAt(0).CellAt(6).item.word, 2);
    STATE s(score.get(), 0);

    EXPECT_EQ(s.FillLine(FixedLine(1000)), 0);
    EXPECT_EQ(s.CellIndex(), 6);
    EXPECT_EQ(BreakKind(*score, 6), 2) << "never changed here";
    EXPECT_EQ(s.ContinueLineHere(), 0);
}

TEST(StateLineFillTests, SignatureWidthsAndAllowances)
{
    auto score = MakeScore({ Crotchets(2) }, { 0 });
    STATE s(score.get(), 0);
    const int base = score->Structure().StaveSignatureWidth(0, 0);

    EXPECT_EQ(s.MaxSignatureWidth(), base);
    s.MoveToCell(6, 0);
    CellSetGaps(s.Cell(), 3, 0);
    EXPECT_EQ(s.BarlineClearance(), 3);
    STATE before(score.get(), 0);
    before.MoveToCell(2, 0);
    EXPECT_EQ(before.LineEndAllowance(nullptr), 64 + 3);
    EXPECT_EQ(before.SpaceToNextBarline(), base + 64 + 3 - 1);
    EXPECT_EQ(s.LineStartAllowance(false), 0);
}
