/*
 * Exercises the commands that add, remove and squeeze out horizontal space in a score. The
 * lower-level tests put a STATE on a cell and compare the lists from CellPositions before and
 * after a call; the callback and command tests go through a FakeEditView, whose caret says where
 * to act and whose block flag makes inserting and deleting refuse. The before and after amounts
 * are passed by reference and may be adjusted by the call, which is why they are set again between
 * calls. In the strands built here cell 0 precedes the clef, so the first note is cell 2.
 */
#include "notation/commands/compress_commands.h"
#include "notation/commands/spacing_commands.h"

#include "notation/cursor/tests/score_builder.h"
#include "notation/cursor/bloc.h"
#include "notation/model/cell_queries.h"
#include "notation/model/lnk.h"
#include "notation/model/tests/test_clefs.h"
#include "notation/cursor/phrase_marks.h"
#include "notation/model/cell_tests.h"
#include "fake_edit_view.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {


// Clef, two crotchets, bar line, end of part.
Strand TwoCrotchets()
{
    // Cell 0 comes from the builder, 1 is the clef, 2 and 3 the crotchets, 4 the bar line and 5
    // the end; the tests below address them by these numbers.
    StrandBuilder b(kTreble, 0, Time(2, 4));
    b.Clef(kClefTreble).Note(1, kCrotchet).Note(2, kCrotchet).Bar(kTreble, 0, Time(2, 4)).End(kTreble, 0, Time(2, 4));
    return b.Build();
}

std::unique_ptr<Score> TwoStrands()
{
    // The strands are identical, so positions saved from one serve as the reference for both.
    return MakeScore({ TwoCrotchets(), TwoCrotchets() }, { 0, 1 });
}

} // namespace

TEST(InsertSpaceAtCursor, GoesIntoEveryStrandAroundTheCursor)
{
    auto score = TwoStrands();
    const std::vector<int> old = CellPositions(score->StrandAt(1));
    STATE s(score.get(), 0);
    s.MoveToCell(3, 0); // the second crotchet
    int before = 2;
    int after = 3;
    EXPECT_TRUE(InsertSpaceAtCursor(s, before, after).IsOk());
    EXPECT_EQ(before, 2);
    EXPECT_EQ(after, 3);
    for (int strand = 0; strand < 2; ++strand) {
        const std::vector<int> p = CellPositions(score->StrandAt(strand));
        EXPECT_EQ(p[2], old[2]) << strand;
        EXPECT_EQ(p[3], old[3] + 2) << "before the cursor's cell, strand " << strand;
        EXPECT_EQ(p[4], old[4] + 5) << "after it, strand " << strand;
    }
}

TEST(InsertSpaceAtCursor, NothingAskedIsASuccessAndNegativeIsRefused)
{
    auto score = TwoStrands();
    const std::vector<int> old = CellPositions(score->StrandAt(0));
    STATE s(score.get(), 0);
    s.MoveToCell(3, 0);
    int before = 0;
    int after = 0;
    EXPECT_TRUE(InsertSpaceAtCursor(s, before, after).IsOk());
    // after is still 0, so the negative before alone causes the refusal.
    before = -4;
    EXPECT_FALSE(InsertSpaceAtCursor(s, before, after).IsOk());
    EXPECT_EQ(CellPositions(score->StrandAt(0)), old);
}

TEST(InsertSpaceAtCursor, AfterTheEndOfThePartGoesBeforeTheCursor)
{
    auto score = TwoStrands();
    const std::vector<int> old = CellPositions(score->StrandAt(0));
    STATE s(score.get(), 0);
    s.MoveToEnd(0);
    // Saved because the end cell itself moves by 3, while the cursor has to keep its old place and
    // not travel with that cell.
    const int position = s.TimePosition();
    int before = 0;
    int after = 3;
    EXPECT_TRUE(InsertSpaceAtCursor(s, before, after).IsOk());
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 3);
    EXPECT_EQ(CellPositions(score->StrandAt(0)).back(), old.back() + 3);
    EXPECT_EQ(s.TimePosition(), position) << "the cursor stands in front of the new space";
}

TEST(RoomForSpace, AdjustsTheRequestToThePlaceAndChecksTheLine)
{
    auto score = TwoStrands();
    STATE s(score.get(), 0);
    const int used = score->Lines().EndTime(0) - score->Lines().StartTime(0);

    int before = 1;
    int after = 1;
    // The limit is strict: the line's width plus both amounts must be less than the width given.
    // Here before drops to 0, so used + 1 is compared with used + 3.
    ASSERT_TRUE(RoomForSpace(s, before, after, used + 3));
    EXPECT_EQ(before, 0) << "nothing before the start of the part";
    EXPECT_EQ(after, 1);

    s.MoveToCell(4, 0); // the bar line
    before = 1;
    after = 1;
    // With after dropped, used + 1 is under the limit of used + 2; had both amounts been kept, the
    // line would be used + 2 wide and refused.
    EXPECT_TRUE(RoomForSpace(s, before, after, used + 2));
    EXPECT_EQ(after, 0) << "nothing after a bar line";

    s.MoveToCell(3, 0);
    before = 1;
    after = 1;
    // Inside the bar both amounts stay, and used + 2 is not less than used + 2; one unit more of
    // width is enough.
    EXPECT_FALSE(RoomForSpace(s, before, after, used + 2)) << "a full line has no room";
    before = 1;
    after = 1;
    EXPECT_TRUE(RoomForSpace(s, before, after, used + 3));
}

TEST(RoomForSpaceInBar, AFullLineStillHasRoomWhileTheBarFitsALineOfItsOwn)
{
    StrandBuilder b(kTreble, 0, Time(2, 4));
    b.Clef(kClefTreble).Note(1, kCrotchet).Note(2, kCrotchet).Bar(kTreble, 0, Time(2, 4));
    b.Note(3, kCrotchet).Note(4, kCrotchet).Bar(kTreble, 0, Time(2, 4)).End(kTreble, 0, Time(2, 4));
    const Strand two = b.Build();
    auto score = MakeScore({ two, two }, { 0, 1 });
    const int used = score->Lines().EndTime(0) - score->Lines().StartTime(0);
    STATE s(score.get(), 0);
    s.MoveToCell(6, 0); // the second bar's second crotchet
    const int bar = s.NextBarStartTime() - s.BarStartTime();
    ASSERT_GT(bar, 0);
    // The bar must be narrower than the line, or the line check and the bar check could not give
    // different answers below.
    ASSERT_LT(bar, used);

    int before = 2;
    int after = 2;
    EXPECT_FALSE(RoomForSpace(s, before, after, used)) << "the line is full";
    before = 2;
    after = 2;
    EXPECT_TRUE(RoomForSpaceInBar(s, before, after, used)) << "the bar moves on to a line of its own";
    EXPECT_EQ(before, 2);
    EXPECT_EQ(after, 2);
    before = 2;
    after = 2;
    // With 2 + 2 units added the bar is bar + 4 wide and must stay below the limit, so bar + 5
    // passes and bar + 4 fails.
    EXPECT_TRUE(RoomForSpaceInBar(s, before, after, bar + 5));
    before = 2;
    after = 2;
    EXPECT_FALSE(RoomForSpaceInBar(s, before, after, bar + 4)) << "wider than a line";
}

TEST(InsertSpaceIfRoom, AFullLineIsRefusedAndChangesNothing)
{
    auto score = TwoStrands();
    const std::vector<int> old = CellPositions(score->StrandAt(0));
    STATE s(score.get(), 0);
    s.MoveToCell(3, 0);
    const int used = score->Lines().EndTime(0) - score->Lines().StartTime(0);
    int before = 1;
    int after = 0;
    // One more unit makes the line used + 1 wide, which is not below the limit of used + 1.
    EXPECT_FALSE(InsertSpaceIfRoom(s, before, after, used + 1).IsOk());
    EXPECT_EQ(CellPositions(score->StrandAt(0)), old);
    before = 1;
    EXPECT_TRUE(InsertSpaceIfRoom(s, before, after, used + 2).IsOk());
    EXPECT_EQ(CellPositions(score->StrandAt(0))[3], old[3] + 1);
    // The line is now used + 1 wide, so it still fits a width of used + 2.
    EXPECT_TRUE(FitsInLine(s, used + 2));
    EXPECT_FALSE(FitsInLine(s, 1));
}

TEST(RemoveSpaceBeforeCursor, TakesOnlyWhatEveryStrandCanGive)
{
    // Both strands have a gap before their second note; strand 1's is shorter.
    StrandBuilder a(kTreble, 0, Time(2, 4));
    a.Clef(kClefTreble).Note(1, kCrotchet).Note(2, kCrotchet, 50).Bar(kTreble, 0, Time(2, 4)).End(kTreble);
    StrandBuilder b(kTreble, 0, Time(2, 4));
    b.Clef(kClefTreble).Note(1, kCrotchet).Note(2, kCrotchet, 40).Bar(kTreble, 0, Time(2, 4)).End(kTreble);
    auto score = MakeScore({ a.Build(), b.Build() }, { 0, 1 });
    const std::vector<int> old0 = CellPositions(score->StrandAt(0));
    const std::vector<int> old1 = CellPositions(score->StrandAt(1));
    STATE s(score.get(), 0);
    s.MoveToCell(3, 0);
    // The space that can go is the nearest distance backward over all strands, so the strand with
    // the shorter gap sets it for both.
    const int spare = s.NearestDistance(MoveBackward, kAllStrands);
    ASSERT_GT(spare, 0);
    // The request of 100 has to exceed what is there, or the cut down to spare would not be
    // tested.
    ASSERT_LT(spare, 100);

    // -1 is not a possible amount, so the check on it shows that the command wrote its result.
    int removed = -1;
    EXPECT_TRUE(RemoveSpaceBeforeCursor(s, 100, &removed).IsOk());
    EXPECT_EQ(removed, spare);
    EXPECT_EQ(CellPositions(score->StrandAt(0))[3], old0[3] - spare);
    // Every strand loses the same space, so they stay aligned.
    EXPECT_EQ(CellPositions(score->StrandAt(0)).back(), old0.back() - spare);
    EXPECT_EQ(CellPositions(score->StrandAt(1)).back(), old1.back() - spare);

    const EditResult none = RemoveSpaceBeforeCursor(s, 100, &removed);
    EXPECT_FALSE(none.IsOk());
    EXPECT_TRUE(none.Beeps()) << "nothing left to remove";
    EXPECT_EQ(removed, 0);
    // Asking for 0 succeeds even with no space left; only a real request that removes nothing is
    // refused.
    EXPECT_TRUE(RemoveSpaceBeforeCursor(s, 0, &removed).IsOk());
}

namespace {

// The view's score gets the strands (one stave each).
void Load(FakeEditView& view, const std::vector<Strand>& strands)
{
    Score& score = *view.doc.GetScore();
    // The structure is replaced first, since the stave ids read in the loop come from it.
    score.Structure() = ScoreStructure(static_cast<int>(strands.size()), 0, 0);
    PartTable& parts = score.Parts();
    // Drops the parts the view's score already had, so that the loop leaves one part per stave.
    parts.SetCount(0);
    for (std::size_t i = 0; i < strands.size(); ++i) {
        parts.AddPartForStave(score.Structure().StaveId(static_cast<int>(i)));
        Strand& target = score.StrandAt(static_cast<int>(i));
        target.RemoveAll();
        target.InsertCellsFrom(0, strands[i], 0, -1);
    }
    // The cells went straight into the strands, so the bar index and the line table are rebuilt
    // once they are all in place.
    score.RebuildBarIndex(0);
    score.RebuildLineTable();
}

} // namespace

TEST(InsertSpaceCallback, OneUnitBeforeTheCaretOrABeepWithABlock)
{
    FakeEditView view;
    Load(view, { TwoCrotchets(), TwoCrotchets() });
    Score& score = *view.doc.GetScore();
    const std::vector<int> old = CellPositions(score.StrandAt(1));

    view.block = true;
    EditResult refused = InsertSpaceCallback(view);
    EXPECT_FALSE(refused.IsOk());
    EXPECT_TRUE(refused.Beeps());
    EXPECT_EQ(CellPositions(score.StrandAt(1)), old);

    view.block = false;
    view.CaretCursor().MoveToCell(3, 0); // without a block the caret is the selection
    EXPECT_TRUE(InsertSpaceCallback(view).IsOk());
    for (int strand = 0; strand < 2; ++strand) {
        const std::vector<int> p = CellPositions(score.StrandAt(strand));
        EXPECT_EQ(p[3], old[3] + 1) << strand;
        EXPECT_EQ(p[2], old[2]) << strand;
    }
    EXPECT_EQ(view.CaretCursor().CellIndex(), 3);
    // The caret's own time position must follow its cell; a value kept from before the edit would
    // be one unit short.
    EXPECT_EQ(view.CaretCursor().TimePosition(), CellPositions(score.StrandAt(0))[3]);
    EXPECT_FALSE(view.viewHints.empty()) << "the changed lines are repainted";
}

// The phrase mark over the music that space moved takes its new shape: with
// a wide gap before the last note, the note just below the highest one no
// longer stands out above the bow's line and stops being a bend point;
// deleting the space again brings the bend point back.
TEST(InsertSpaceCallback, APhraseMarkOverTheMovedMusicTakesItsNewShape)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    // The heights are 1, 5, 4, 1. With even spacing, the straight line from the 5 to the last 1
    // passes the 4 at height 3, so the 4 stands out. With notes 40 apart and 400 more before the
    // last one, the line is still at about 4.7 there and the 4 lies under it.
    b.Clef(kClefTreble).Note(1, kCrotchet).Note(5, kCrotchet).Note(4, kCrotchet).Note(1, kCrotchet);
    b.Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    FakeEditView view;
    Load(view, { b.Build() });
    view.parts = 1;
    const Strand& strand = view.doc.GetScore()->StrandAt(0);
    BLOC phrase(view.CaretCursor());
    phrase.Start().MoveToCell(2, 0);
    phrase.End().MoveToCell(5, 0);
    ASSERT_TRUE(InsertPhraseMark(phrase, 1));
    // Role 3 marks a bend point and 2 the end of the mark; 0 means the cell takes no part in its
    // shape.
    ASSERT_EQ(CellPhraseRole(&strand.CellAt(4)), 3) << "a bend point under the close notes";

    view.CaretCursor().MoveToCell(5, 0);
    int before = 400;
    int after = 0;
    ASSERT_TRUE(InsertSpaceCommand(view, before, after).IsOk());
    EXPECT_EQ(CellPhraseRole(&strand.CellAt(4)), 0) << "far from the last note it lies under the line";
    EXPECT_EQ(CellPhraseRole(&strand.CellAt(5)), 2) << "the mark still ends there";

    // The caret is still on cell 5, so removing 400 units in front of it takes back what was
    // inserted.
    ASSERT_TRUE(DeleteSpaceAtCaret(view, true, 400).IsOk());
    EXPECT_EQ(CellPhraseRole(&strand.CellAt(4)), 3) << "close again: a bend point";
}

TEST(DeleteSpaceAtCaret, RemovesBeforeTheCaretAndKeepsItsCell)
{
    StrandBuilder a(kTreble, 0, Time(2, 4));
    // The 50 given to the second note leaves space in front of it, from which the 3 units below
    // can be taken.
    a.Clef(kClefTreble).Note(1, kCrotchet).Note(2, kCrotchet, 50).Bar(kTreble, 0, Time(2, 4)).End(kTreble);
    FakeEditView view;
    Load(view, { a.Build() });
    Score& score = *view.doc.GetScore();
    const std::vector<int> old = CellPositions(score.StrandAt(0));
    STATE& caret = view.CaretCursor();
    caret.MoveToCell(3, 0);

    view.block = true;
    EXPECT_FALSE(DeleteSpaceAtCaret(view, true, 3).IsOk());
    view.block = false;
    // Without a block a request for 0 succeeds and moves no cell, unlike the refusal above.
    EXPECT_TRUE(DeleteSpaceAtCaret(view, true, 0).IsOk());
    EXPECT_EQ(CellPositions(score.StrandAt(0)), old);

    EXPECT_TRUE(DeleteSpaceAtCaret(view, true, 3).IsOk());
    const std::vector<int> p = CellPositions(score.StrandAt(0));
    EXPECT_EQ(p[3], old[3] - 3);
    EXPECT_EQ(caret.CellIndex(), 3);
    EXPECT_EQ(caret.TimePosition(), p[3]);
}

namespace {

// Two bars of two crotchets, every cell 40 units after the one before.
std::unique_ptr<Score> TwoWideBars()
{
    // Cell 4 is the bar line between the two bars, 5 and 6 are the second bar's crotchets, and 7
    // is its closing bar line.
    StrandBuilder b(kTreble, 0, Time(2, 4));
    b.Clef(kClefTreble).Note(1, kCrotchet, 40).Note(2, kCrotchet, 40).Bar(kTreble, 0, Time(2, 4));
    b.Note(3, kCrotchet, 40).Note(4, kCrotchet, 40).Bar(kTreble, 0, Time(2, 4));
    b.End(kTreble, 0, Time(2, 4));
    return MakeScore({ b.Build() }, { 0 });
}

} // namespace

// Compress bar takes out the space the caret's bar does not need; the same
// bar with one note pressed up against the one before it (more cramped than
// its items need) is refused silently and left as it was.
TEST(CompressBar, RemovesExcessSpaceAndRefusesACrampedBar)
{
    for (const bool cramped : { false, true }) {
        SCOPED_TRACE(cramped ? "cramped" : "wide");
        // A fresh view and score in each round keep the compression of the wide bar out of the
        // cramped case.
        FakeEditView view;
        view.doc.SetScore(TwoWideBars());
        view.parts = 1;
        const Strand& strand = view.doc.GetScore()->StrandAt(0);
        // Cell 6 then stands 2 units after cell 5 in place of 40, closer than its items need.
        if (cramped)
            view.doc.GetScore()->StrandAt(0).CellAt(6).SetDuration(2);
        // Saved after the cramping, so that "left as it was" is measured against the cramped bar.
        const std::vector<int> before = CellPositions(strand);
        view.CaretCursor().MoveToCell(6, 0); // the second bar's second crotchet
        const EditResult r = CompressBarCommand(view);
        const std::vector<int> after = CellPositions(strand);
        if (cramped) {
            EXPECT_FALSE(r.IsOk());
            // Unlike the refusals for a block or for having nothing left to remove, this one must
            // not beep.
            EXPECT_FALSE(r.Beeps()) << "a silent refusal";
            EXPECT_EQ(after, before);
        } else {
            EXPECT_TRUE(r.IsOk());
            // Cells 4 and 7 are the bar lines on either side of the second bar, so their
            // difference is its width wherever the bar starts.
            EXPECT_LT(after[7] - after[4], before[7] - before[4]) << "the bar is narrower";
            EXPECT_EQ(after[4] - after[3], before[4] - before[3]) << "the first bar stays as it is";
        }
    }
}
