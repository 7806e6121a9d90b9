// Range contexts: moving the ends of ranges, range holders and the
// selection set-up for drawing.
#include "notation/formatting/range_context.h"
#include "notation/formatting/range_holder.h"
#include "notation/formatting/range_selection.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_tests.h"
#include "notation/model/pitch.h"
#include "passes_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace passes;

namespace {

// Checks how ranges are widened, trimmed, tested and put back, how a holder narrows a range to one
// item of a cell, and how a selection is cut into layout lines for painting. A range has a start,
// an end and a working cursor, and the tests compare these by cell number. Most scores begin their
// notes at cell 2, after the opening cell and the clef. A holder adds an item index to a range,
// with -1 for none. The painting test replaces the drawing surface with a recorder.
const NOTE crotchetC = NoteWord(1, kCrotchet);
const NOTE d = NoteWord(2, kCrotchet);

// Three bars of four crotchets: bar lines at cells 6, 11 and 16, the end at 17.
std::unique_ptr<Score> ThreeBars()
{
    return MakeScore({ Bars({ { crotchetC, d, crotchetC, d }, { crotchetC, d, crotchetC, d }, { crotchetC, d, crotchetC, d } }) }, { 0 });
}

// Just the category changes; the step and the note value stay those of the note passed in, so a
// grace can be compared with its source.
NOTE GraceOf(NOTE w)
{
    w.w = field::ctg.Set(w.w, kKindGrace);
    return w;
}

} // namespace

TEST(RangeEndTests, ExtendToWholeBarsMovesOnlyTheEndsThatNeedIt)
{
    // With bar lines at 6, 11 and 16, the range 8 to 9 grows to 6 and 11. For 11 to 11 the start
    // alone moves, back to 6, so that the range isn't empty.
    const struct {
        int from;
        int to;
        int wantFrom;
        int wantTo;
    } cases[] = {
        { 8, 9, 6, 11 }, // inside bar 2: out to its bar lines
        { 6, 11, 6, 11 }, // already on bar lines: left alone
        { 11, 11, 6, 11 }, // both ends on one bar line: the bar before is taken
        { 3, 4, 0, 6 }, // in bar 1 the start stays at the start of the part (no time signature item)
    };
    for (const auto& k : cases) {
        auto score = ThreeBars();
        BLOC range = Cells(*score, 0, k.from, k.to);

        EXPECT_TRUE(ExtendToWholeBars(range, true, true));

        EXPECT_EQ(range.Start().CellIndex(), k.wantFrom) << k.from << ".." << k.to;
        EXPECT_EQ(range.End().CellIndex(), k.wantTo) << k.from << ".." << k.to;
    }
}

TEST(RangeEndTests, ExtendToWholeBarsInTheFirstBarStopsAtTheTimeSignature)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    // The time signature takes cell 2, which moves the notes on by one. The start goes back from 4
    // to that item and no further, leaving the clef outside the range.
    b.Clef(kClefTreble).Special(kTimeSignatureItem).Note(1, kCrotchet).Note(2, kCrotchet).Note(3, kMinim);
    b.Bar(kTreble, 0, Time(4, 4)).Note(1, 1).Bar(kTreble, 0, Time(4, 4)).End();
    auto score = MakeScore({ b.Build() }, { 0 });
    BLOC range = Cells(*score, 0, 4, 5);

    ExtendToWholeBars(range, true, false);

    EXPECT_EQ(range.Start().CellIndex(), 2);
    EXPECT_EQ(range.End().CellIndex(), 5) << "the end was not asked to move";
}

TEST(RangeEndTests, CheckPhraseSpanRefusesLessThanASemiquaver)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, 6).Note(2, 6).Note(3, 5).Note(4, 5).Note(5, kMinim).Note(6, kCrotchet);
    b.Bar(kTreble, 0, Time(4, 4)).End();
    auto score = MakeScore({ b.Build() }, { 0 });
    // Cells 2 and 3 are demisemiquavers (2 apart), 4 and 5 semiquavers (4 apart).
    BLOC shortRange = Cells(*score, 0, 2, 3);
    // The working cursor is moved off its first place so that the snapshot would also show a
    // failure to restore it.
    shortRange.Working().MoveToCell(3, 0);
    const RangeSnapshot before(shortRange);
    // The limit is a semiquaver, 4 units. Cells 2 and 3 are 2 apart and are refused, while cells 4
    // and 5 are exactly 4 apart and pass, so the limit itself is allowed.
    EXPECT_FALSE(CheckPhraseSpan(shortRange));
    EXPECT_EQ(RangeSnapshot(shortRange), before) << "the range is put back";

    BLOC exact = Cells(*score, 0, 4, 5);
    EXPECT_TRUE(CheckPhraseSpan(exact));
    BLOC toEnd = Cells(*score, 0, 4, 10);
    // The step back is meaningful just for an end that really stands at the end of the part, so
    // this is made sure of first. The comparison then uses a new range, since the check has
    // already moved this one.
    ASSERT_TRUE(toEnd.End().AtEndOfPart());
    EXPECT_TRUE(CheckPhraseSpan(toEnd));
    EXPECT_LT(toEnd.End().TimePosition(), BLOC(Cells(*score, 0, 4, 10)).End().TimePosition())
        << "an end at the end of the part steps back";
}

TEST(RangeEndTests, TrimToNotesAndTiedBarsAndGraceNotes)
{
    const NOTE rest = RestWord(kCrotchet);
    auto score = MakeScore({ Bars({ { rest, crotchetC, d, rest }, { Tied(d), crotchetC, d, crotchetC }, { crotchetC, d, crotchetC, d } }) }, { 0 });
    BLOC range = Cells(*score, 0, 2, 6);
    // The rest in cell 2 and the bar line in cell 6 are passed over from either side, with the
    // rest in 5, which leaves 3 to 4. A range with no note at all gives false and keeps its ends.
    EXPECT_TRUE(TrimToNotes(range));
    EXPECT_EQ(range.Start().CellIndex(), 3);
    EXPECT_EQ(range.End().CellIndex(), 4);
    BLOC rests = Cells(*score, 0, 5, 6);
    EXPECT_FALSE(TrimToNotes(rests));
    EXPECT_EQ(rests.Start().CellIndex(), 5);
    EXPECT_EQ(rests.End().CellIndex(), 6);

    // Bar 1 ends in a note tied over into bar 2 (cell 7): the end runs on to
    // the bar line after bar 2, not beyond.
    BLOC tied = Cells(*score, 0, 3, 4);
    // The end first goes to the bar line in 6. The note in 7 is tied, so it goes on to 11, and
    // stops there because bar 3 begins with an untied note. The value 0 accepts a tied note of any
    // length.
    EXPECT_TRUE(ExtendOverTiedBars(tied, 0));
    EXPECT_EQ(tied.End().CellIndex(), 11);
    BLOC otherValue = Cells(*score, 0, 3, 4);
    ExtendOverTiedBars(otherValue, kMinim);
    EXPECT_EQ(otherValue.End().CellIndex(), 6) << "the tied note is not a minim";

    StrandBuilder g(kTreble, 0, Time(4, 4));
    g.Clef(kClefTreble).Note(1, kCrotchet).Cell({ StrandBuilder::Item(GraceOf(crotchetC)) }, 16);
    g.Cell({ StrandBuilder::Item(GraceOf(d)) }, 1).Note(3, kCrotchet, 1).Note(4, kCrotchet);
    g.Cell({ StrandBuilder::Item(GraceOf(d)) }, 16).Note(5, kCrotchet, 1).Bar(kTreble, 0, Time(4, 4)).End();
    auto graces = MakeScore({ g.Build() }, { 0 });
    // Cells: 2 note, 3 and 4 graces, 5 note, 6 note, 7 grace, 8 note.
    BLOC around = Cells(*graces, 0, 5, 6);
    // Graces before the start belong to its note, so the start goes from 5 back to 3. At the other
    // side the grace in 7 follows the end, which moves on to it.
    EXPECT_GT(ExtendOverGraceNotes(around, 0), 0);
    EXPECT_EQ(around.Start().CellIndex(), 3) << "back to the first grace note";
    EXPECT_EQ(around.End().CellIndex(), 7) << "forward to the last grace note";
    BLOC oneSide = Cells(*graces, 0, 2, 2);
    // A grace does follow the end here, in cell 3. The missing graces before the start decide the
    // result, so that one is left out as well.
    EXPECT_EQ(ExtendOverGraceNotes(oneSide, 0), 0) << "no grace notes before the start";
    EXPECT_EQ(oneSide.End().CellIndex(), 2) << "so neither end moves";
}

TEST(RangeEndTests, SwapEndCellsKeepsTheStoredTimes)
{
    auto score = ThreeBars();
    const std::uint32_t firstWord = score->StrandAt(0).CellAt(2).item.word.w;
    const std::uint32_t secondWord = score->StrandAt(0).CellAt(3).item.word.w;
    const int firstStep = CellStoredDuration(&score->StrandAt(0).CellAt(2));
    const int secondStep = CellStoredDuration(&score->StrandAt(0).CellAt(3));
    // Were the two stored times equal, the checks below would pass even if the times were swapped
    // along with the items.
    ASSERT_NE(firstStep, secondStep);
    BLOC range = Cells(*score, 0, 2, 3);

    // The items change places while each stored time stays with its cell. Carrying the times along
    // would move the notes in time. One cell alone can't be swapped, hence the false below.
    EXPECT_TRUE(SwapEndCells(range));

    EXPECT_EQ(score->StrandAt(0).CellAt(2).item.word.w, secondWord);
    EXPECT_EQ(score->StrandAt(0).CellAt(3).item.word.w, firstWord);
    EXPECT_EQ(CellStoredDuration(&score->StrandAt(0).CellAt(2)), firstStep);
    EXPECT_EQ(CellStoredDuration(&score->StrandAt(0).CellAt(3)), secondStep);
    BLOC one = Cells(*score, 0, 3, 3);
    EXPECT_FALSE(SwapEndCells(one));
}

TEST(RangeEndTests, WidenOneUnitAndCollapse)
{
    auto score = ThreeBars();
    BLOC range = Cells(*score, 0, 8, 9);
    // Each end moves out by one cell, from 8 to 7 and from 9 to 10, and lands on offset 0. Ends
    // already at the limits of the part have nowhere to go and stay.
    WidenOneUnit(range);
    EXPECT_EQ(range.Start().CellIndex(), 7);
    EXPECT_EQ(range.Start().CellOffset(), 0);
    EXPECT_EQ(range.End().CellIndex(), 10);
    EXPECT_EQ(range.End().CellOffset(), 0);
    BLOC whole = WholeScore(*score);
    const int end = whole.End().CellIndex();
    WidenOneUnit(whole);
    EXPECT_EQ(whole.Start().CellIndex(), 0) << "the start of the part stays";
    EXPECT_EQ(whole.End().CellIndex(), end) << "the end of the part stays";

    // All three cursors land on the cell, which makes the range empty. The step that follows must
    // then give 0 and move nothing.
    CollapseToCell(range, 4);
    EXPECT_EQ(range.Start().CellIndex(), 4);
    EXPECT_TRUE(STATE::SamePosition(range.End(), range.Start()));
    EXPECT_TRUE(STATE::SamePosition(range.Working(), range.Start()));
    EXPECT_EQ(StepUnlessEmpty(range, 0), 0) << "an empty range does not step";
}

TEST(RangeHolderTests, ACaretOnTheSecondNoteOfAChordSelectsAndMovesOnlyThatNote)
{
    const NOTE e4 = NoteWord(3, kCrotchet);
    const NOTE g4 = NoteWord(5, kCrotchet);
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble)
        .Cell({ StrandBuilder::Item(e4), StrandBuilder::Item(g4) })
        .Note(1, kMinim)
        .Note(2, kCrotchet);
    b.Bar(kTreble, 0, Time(4, 4)).End();
    auto score = MakeScore({ b.Build() }, { 0 });
    STATE caret(score.get(), 0);
    caret.MoveToCell(2, 0);

    // Index 1 picks the upper note of the chord, since items count from 0. The holder then stands
    // for that note and not for the cell around it.
    RangeHolder holder = MakeRangeHolder(caret, 1);
    ASSERT_TRUE(IsSingleItem(holder));
    EXPECT_TRUE(IsSingleCell(holder));
    EXPECT_EQ(SelectedItemInCurrentCell(holder)->word.w, g4.w);
    Span pitch;
    ASSERT_TRUE(SingleItemPitchExtent(holder, &pitch));
    // One note has one pitch, so both limits of the span agree; after the move the same holder is
    // asked again for the new step.
    EXPECT_EQ(pitch.low, pitch.high);

    EXPECT_TRUE(MoveSingleItemVertically(holder, 2, false).IsOk());

    std::vector<int> steps;
    for (const CPT* node = &score->StrandAt(0).CellAt(2); node != nullptr; node = node->next)
        steps.push_back(ItemStaveStep(&node->item.word, kTreble, ValuePair {}));
    // Sorting makes the comparison independent of the order in which the cell's items are linked
    // after the move.
    std::sort(steps.begin(), steps.end());
    Span moved;
    ASSERT_TRUE(SingleItemPitchExtent(holder, &moved));
    EXPECT_EQ(steps, (std::vector<int> { ItemStaveStep(&e4, kTreble, ValuePair {}), pitch.low + 1 }))
        << "the selected note one stave step up, the other note where it was";

    Span viaHolder;
    ASSERT_TRUE(HolderPitchExtent(holder, &viaHolder));
    EXPECT_EQ(viaHolder, moved) << "a single item answers for itself";

    // With -1 the holder stands for the whole range. It covers all strands at first, so it counts
    // as a single cell only after it has been limited to the current strand.
    RangeHolder whole = MakeRangeHolder(caret, -1);
    Span chord;
    ASSERT_TRUE(HolderPitchExtent(whole, &chord));
    EXPECT_EQ(chord, (Span { steps.front(), steps.back() })) << "a range gives the extent of its notes";
    EXPECT_FALSE(IsSingleItem(whole));
    EXPECT_FALSE(IsSingleCellRange(whole)) << "a range over all strands";
    whole.ScopeCurrentStave();
    EXPECT_FALSE(IsSingleCellRange(whole)) << "a range over the strands of a stave";
    whole.ScopeCurrentStrandOnly();
    EXPECT_TRUE(IsSingleCell(whole));
    EXPECT_FALSE(MoveSingleItemVertically(whole, 2, false).IsOk());
    RangeHolder copy = CopyRangeHolder(holder, false);
    EXPECT_EQ(copy.ItemIndex(), 1);
}

TEST(RangeHolderTests, GraceFlagAndAnyItem)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Cell({ StrandBuilder::Item(GraceOf(crotchetC)), StrandBuilder::Item(d) }, 0);
    b.Cell({ StrandBuilder::Item(GraceOf(crotchetC)) }, 16).Cell({ StrandBuilder::Item(GraceOf(d)) }, 1);
    b.Note(1, kMinim, 1).Bar(kTreble, 0, Time(4, 4)).End();
    auto score = MakeScore({ b.Build() }, { 0 });
    STATE at(score.get(), 0);
    at.MoveToCell(2, 0);

    RangeHolder grace = MakeRangeHolder(at, 0);
    // Cell 2 holds a grace at index 0 and a note at index 1, and a holder with an index is judged
    // by that item alone.
    EXPECT_EQ(GraceFlag(grace), kGraceSelection);
    EXPECT_TRUE(AnyItem(grace, ItemIsGrace));
    EXPECT_FALSE(AnyItem(grace, ItemIsNote));
    RangeHolder note = MakeRangeHolder(at, 1);
    EXPECT_EQ(GraceFlag(note), 0);

    RangeHolder graceCell = MakeRangeHolder(at, -1);
    graceCell.ScopeCurrentStrandOnly();
    // The two rules differ: a single cell counts as a grace selection even with a note beside the
    // grace, while a longer range loses the flag as soon as a note is in it. Cells 3 to 4 have the
    // flag and 3 to 5 don't.
    EXPECT_EQ(GraceFlag(graceCell), kGraceSelection) << "a single cell holding a grace note";
    RangeHolder graces = MakeRangeHolder(at, -1);
    graces.Start().MoveToCell(3, 0);
    graces.End().MoveToCell(4, 0);
    EXPECT_EQ(GraceFlag(graces), kGraceSelection) << "graces and no note";
    graces.End().MoveToCell(5, 0);
    EXPECT_EQ(GraceFlag(graces), 0) << "a note too";
}

namespace {

class RecordingPainter : public HighlightPainter {
public:
    void AcquireDC() override { calls.push_back("acquire"); }
    void BeginDraw(int mode, std::uint32_t flags) override
    {
        // An unexpected mode or flag is recorded under another name, so the one comparison of the
        // call list catches it too.
        calls.push_back(mode == kHighlightDrawMode && flags == kHighlightDrawFlags ? "begin" : "begin?");
    }
    void DrawSelection(BLOC& selection, int first, int last) override
    {
        calls.push_back("draw");
        lines = { first, last };
        // The flag is read during the call, because the test needs to know what the painter sees
        // while drawing and not what the selection holds afterwards.
        blockKept = selection.IsBlockSelected();
    }
    void EndDraw() override { calls.push_back("end"); }
    void ReleaseDC() override { calls.push_back("release"); }
    std::vector<std::string> calls;
    std::pair<int, int> lines;
    bool blockKept = false;
};

} // namespace

TEST(SelectionTests, EndsFollowTheDirectionBits)
{
    auto score = ThreeBars();
    BLOC selection = Cells(*score, 0, 2, 12);
    selection.Working().MoveToCell(7, 0);
    const struct {
        std::uint32_t bits;
        int from;
        int to;
    } cases[] = { { 0, 2, 12 }, { 0x10, 2, 7 }, { 0x20, 7, 12 }, { 0x30, 2, 12 } };
    for (const auto& k : cases) {
        // The selection is shared by all cases. Without clearing, 0x20 added to the 0x10 of the
        // case before would be read as 0x30.
        selection.ClearFlags(0x30);
        selection.SetFlags(k.bits);
        const SelectionEnds ends = SelectionEndsOf(selection);
        EXPECT_EQ(ends.from->CellIndex(), k.from) << k.bits;
        EXPECT_EQ(ends.to->CellIndex(), k.to) << k.bits;
    }
}

TEST(SelectionTests, LinesAreSetUpOneAfterAnotherAndTheHighlightIsPaintedInOrder)
{
    // Bar lines with a line break after bars 1 and 2: three layout lines.
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble);
    for (int bar = 0; bar < 3; ++bar) {
        b.Note(1, kCrotchet).Note(2, kCrotchet).Note(3, kCrotchet).Note(4, kCrotchet);
        b.Bar(kTreble, 0, Time(4, 4), bar < 2 ? 0x10 : 0);
    }
    b.End();
    auto score = MakeScore({ b.Build() }, { 0 });
    BLOC selection = Cells(*score, 0, 3, 13);
    selection.SetFlags(BLOC::kBlockSelected);
    const auto [first, last] = SelectionLineRange(selection);
    ASSERT_EQ(first, 0);
    ASSERT_EQ(last, 2);

    BLOC line { STATE(score.get(), 0) };
    int n = 0;
    // This prepares the first line, and each later step starts from what the range then holds, so
    // the calls must come in this order. The returned ends say where the whole selection stops.
    SelectionEnds ends = SetUpSelectionLine(line, selection, n);
    ASSERT_TRUE(ends.ok);
    std::vector<std::pair<int, int>> pieces { { line.Start().CellIndex(), line.End().CellIndex() } };
    while (NextSelectionLine(line, last, *ends.to))
        pieces.push_back({ line.Start().CellIndex(), line.End().CellIndex() });
    // A bar line with a break closes one line and opens the next, so cells 6 and 11 each appear
    // twice. The last piece stops at 13, the end of the selection, and not at the bar line in 16.
    EXPECT_EQ(pieces, (std::vector<std::pair<int, int>> { { 3, 6 }, { 6, 11 }, { 11, 13 } }));
    int beyond = 3;
    EXPECT_FALSE(SetUpSelectionLine(line, selection, beyond).ok) << "nothing on a later line";

    RecordingPainter painter;
    EXPECT_TRUE(DrawHighlight(selection, painter));
    // The surface is acquired before drawing begins and released after it ends, and one draw call
    // covers all three lines.
    EXPECT_EQ(painter.calls, (std::vector<std::string> { "acquire", "begin", "draw", "end", "release" }));
    EXPECT_EQ(painter.lines, std::make_pair(0, 2));
    EXPECT_TRUE(painter.blockKept);
}
