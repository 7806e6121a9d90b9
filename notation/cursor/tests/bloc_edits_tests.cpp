// Edits over a range's cells and the range's bar span.
#include "notation/cursor/bloc.h"
#include "notation/cursor/mplt_info.h"
#include "notation/model/app_services.h"
#include "notation/model/app_settings.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_fields.h"
#include "notation/model/tests/test_clefs.h"
#include "score_builder.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {


// The whole part of strand 0 as a range over all strands.
BLOC WholePart(Score& score)
{
    BLOC range { STATE(&score, 0) };
    range.SpanWholePart(0);
    return range;
}

} // namespace

TEST(BlocEditsTests, ZombieCellsGoAndTheirTimeStays)
{
    // Cells 3 and 4 hold only zombies, cell 5 a note and a zombie.
    StrandBuilder b(kTreble, 0, Time(4, 4));
    // The two zombie cells step 16 and 4 and the note after them 4, so cell 5 stands 24 after cell
    // 2. Once cells 3 and 4 are gone, the note has to carry the whole 24 itself to stay where it
    // was.
    b.Clef(kClefTreble).Note(1, kCrotchet).Cell({ StrandBuilder::Item(NOTE(kZombie)) }, 16);
    b.Cell({ StrandBuilder::Item(NOTE(kZombie)) }, 4);
    b.Cell({ StrandBuilder::Item(NoteWord(2, kCrotchet)), StrandBuilder::Item(NOTE(kZombie)) }, 4);
    b.Note(3, kMinim).Bar(kTreble, 0, Time(4, 4)).End();
    auto score = MakeScore({ b.Build() }, { 0 });
    std::vector<int> expected = CellPositions(score->StrandAt(0));
    // Indices 3 and 4 are erased, the iterator at 5 being exclusive, which leaves the positions
    // the remaining cells must still have.
    expected.erase(expected.begin() + 3, expected.begin() + 5);
    BLOC range = WholePart(*score);
    range.End().MoveToCell(5, 0);
    // The working cursor stands in a cell that is about to go, so it has to fall back to cell 2
    // and express its old time as an offset there. The end stands in cell 5, which survives as
    // cell 3.
    range.Working().MoveToCell(4, 0);
    const int workingTime = range.Working().TimePosition();

    EXPECT_EQ(range.RemoveZombies(), 2);
    EXPECT_EQ(CellPositions(score->StrandAt(0)), expected) << "every cell left keeps its position";
    EXPECT_EQ(CellItemCount(&score->StrandAt(0).CellAt(3)), 1) << "the note keeps its cell, not its zombie";
    EXPECT_EQ(range.End().CellIndex(), 3) << "the end follows its cell";
    EXPECT_EQ(range.Working().CellIndex(), 2);
    EXPECT_EQ(range.Working().CellOffset(), workingTime) << "the working cursor keeps its moment";
    EXPECT_EQ(range.RemoveZombies(), 0);
}

TEST(BlocEditsTests, NegativeStepsGoToTheFollowingCell)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, kCrotchet).Cell({ StrandBuilder::Item(NOTE(kTextFirst)) }, 13);
    b.Note(2, kMinim, 3).Note(3, kCrotchet, 34).Bar(kTreble, 0, Time(4, 4)).End();
    auto score = MakeScore({ b.Build() }, { 0 });
    // A text cell and a note cell with negative steps.
    score->StrandAt(0).CellAt(3).SetDuration(-3);
    score->StrandAt(0).CellAt(4).SetDuration(19);
    score->StrandAt(0).CellAt(5).SetDuration(-2);
    BLOC range = WholePart(*score);

    // The text's -3 goes forward: its own step becomes 0 and the next note's 19 - 3 = 16. The -2
    // in cell 5 stays because the cell before it is a note too, and a note takes no deficit back.
    EXPECT_TRUE(range.FixNegativeSteps());
    EXPECT_EQ(CellStoredDuration(&score->StrandAt(0).CellAt(3)), 0);
    EXPECT_EQ(CellStoredDuration(&score->StrandAt(0).CellAt(4)), 16);
    EXPECT_EQ(CellStoredDuration(&score->StrandAt(0).CellAt(5)), -2) << "a note keeps its step";
    // A negative step that cannot be moved is not a change, so the second run reports false
    // although cell 5 still holds -2.
    EXPECT_FALSE(range.FixNegativeSteps());
}

TEST(BlocEditsTests, ANotesNegativeStepGoesBackToTheMarkingBeforeIt)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, kCrotchet).Cell({ StrandBuilder::Item(NOTE(kTextFirst)) }, 16);
    b.Note(2, kCrotchet).Note(3, kMinim).Bar(kTreble, 0, Time(4, 4)).End();
    auto score = MakeScore({ b.Build() }, { 0 });
    // The note after the text stands 2 before it: the text cell takes that back.
    score->StrandAt(0).CellAt(4).SetDuration(-2);
    BLOC range = WholePart(*score);

    // Forwards the note keeps its -2; backwards the text before it takes that over, 16 - 2 = 14,
    // and the note goes to 0. The sum of the two steps is 14 before and after, so the note keeps
    // its position and the text moves 2 earlier.
    EXPECT_TRUE(range.FixNegativeSteps());
    EXPECT_EQ(CellStoredDuration(&score->StrandAt(0).CellAt(3)), 14);
    EXPECT_EQ(CellStoredDuration(&score->StrandAt(0).CellAt(4)), 0);
    EXPECT_FALSE(range.FixNegativeSteps());
}

TEST(BlocEditsTests, DeletingItemsByTestBetweenTheEnds)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble)
        .Cell({ StrandBuilder::Item(NoteWord(1, kCrotchet)), StrandBuilder::Item(NOTE(kTextFirst)) });
    b.Cell({ StrandBuilder::Item(NoteWord(2, kCrotchet)), StrandBuilder::Item(NOTE(kTextFirst)) });
    b.Note(3, kMinim).Bar(kTreble, 0, Time(4, 4)).End();
    auto score = MakeScore({ b.Build() }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(2, 0);
    // A range made from one cursor starts and ends in cell 2, and that one cell is still edited;
    // the text in cell 3 lies outside.
    BLOC range(s);

    EXPECT_TRUE(range.DeleteItemsWhere(ItemIsText, 0).IsOk());
    EXPECT_FALSE(CellHasText(&score->StrandAt(0).CellAt(2)));
    EXPECT_TRUE(CellHasText(&score->StrandAt(0).CellAt(3))) << "beyond the end";
    EXPECT_FALSE(range.DeleteItemsWhere(ItemIsText, 0).IsOk()) << "nothing left";
}

TEST(BlocEditsTests, ChordSymbolsOfTheRangeTakeTheDisplayOptions)
{
    class SettingsFake : public AppServices {
    public:
        AppSettings* Settings() override { return &settings; }
        AppSettings settings;
    } services;
    services.settings.SetShowOptions(0x8000);
    // The fake lives on the test's stack, so the previous services have to be put back before the
    // test returns, or the installed pointer would dangle.
    AppServices* previous = InstallAppServices(&services);
    const NOTE chord(0x40000023u);
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Cell({ StrandBuilder::Item(chord) }).Cell({ StrandBuilder::Item(NOTE(0x40000043u)) });
    b.Bar(kTreble, 0, Time(4, 4)).End();
    auto score = MakeScore({ b.Build() }, { 0 });
    BLOC range = WholePart(*score);

    // Both symbols are counted, although just the second ends up with its hide field set.
    EXPECT_EQ(range.UpdateChordSymbols(), 2);
    EXPECT_EQ(ItemHide(&score->StrandAt(0).CellAt(2).item.word), 0) << "no chord before the first";
    EXPECT_EQ(ItemHide(&score->StrandAt(0).CellAt(3).item.word), 7);
    EXPECT_TRUE(STATE::SamePosition(range.Working(), range.Start()));
    InstallAppServices(previous);
}

TEST(BlocEditsTests, MultipletBracketsOfTheRange)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    // Three quavers share the time of two, 2 * 8 = 16. As 16 does not divide by 3, the steps after
    // the first note are 5, 5 and 6, the end marker taking the remainder.
    b.Clef(kClefTreble)
        .MultipletStart(3, 2, kQuaver)
        .Note(1, kQuaver, 0)
        .Note(3, kQuaver, 5)
        .Note(1, kQuaver, 5);
    b.MultipletEnd(3, 2, kQuaver, 6).Note(5, kMinim).Bar(kTreble, 0, Time(4, 4)).End();
    auto score = MakeScore({ b.Build() }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(3, 0);
    BLOC range(s); // ends inside the multiplet

    // The range is just cell 3, yet the bracket offset is written to the end marker in cell 6. The
    // last call finds 1 already there and reports no change.
    EXPECT_TRUE(range.PlaceMultipletBrackets(false));
    EXPECT_EQ(MpltOffset(&score->StrandAt(0).CellAt(6).item.info), 0);
    EXPECT_TRUE(range.PlaceMultipletBrackets(true));
    EXPECT_EQ(MpltOffset(&score->StrandAt(0).CellAt(6).item.info), 1);
    EXPECT_FALSE(range.PlaceMultipletBrackets(true));
}

TEST(BlocEditsTests, ReformattingBeamsClearsJoinsOfRestsBesideThePosition)
{
    NOTE rest = RestWord(kQuaver);
    // The rest carries a join of 1, which the call made on its own cell 3 must reset to 0.
    rest.w = field::tjn.Set(rest.w, 1);
    NOTE q = NoteWord(1, kQuaver);
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, kMinim).Cell({ StrandBuilder::Item(rest) }).Cell({ StrandBuilder::Item(q) });
    b.Note(2, kCrotchet).Bar(kTreble, 0, Time(4, 4)).End();
    auto score = MakeScore({ b.Build() }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(3, 0);

    EXPECT_TRUE(s.ReformatBeamAt());
    EXPECT_EQ(CellTjn(&score->StrandAt(0).CellAt(3)), 0);
    s.MoveToCell(4, 0);
    EXPECT_FALSE(s.ReformatBeamAt()) << "on a pitched note nothing is done";
}

TEST(BlocEditsTests, BarSpans)
{
    // Strand 0: bar 0 in cells 2-5, bar line 6, bar 1 in cells 7-10, bar line 11.
    auto score = MakeScore(ThreePartMusic(), { 0, 1, 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(2, 0);
    BLOC range(s);
    range.End().MoveToCell(10, 0);

    // The span is the difference of the bar numbers: cell 2 in bar 0 to cell 10 in bar 1 gives 1.
    // The bar line in cell 11 counts with the bar it opens, bar 2, hence the 2 below, the first
    // span here that exceeds a bar.
    EXPECT_EQ(range.BarSpan(), 1);
    EXPECT_FALSE(range.SpansMoreThanABar());
    range.End().MoveToCell(11, 0);
    EXPECT_EQ(range.BarSpan(), 2) << "looking forward from a bar line, the bar it starts";
    EXPECT_TRUE(range.SpansMoreThanABar());
    range.End().MoveToCell(10, 0);
    // The end is back in cell 10, which gave false above; moving the start to the beginning of the
    // part turns the answer to true.
    range.Start().MoveToStart(0);
    EXPECT_TRUE(range.SpansMoreThanABar()) << "one bar from the start of the part";
}
