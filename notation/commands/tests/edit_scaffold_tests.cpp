/*
 * Drives BeginEdit and EndEdit as the bracket round an edit and checks the hooks they call, in
 * order, against the log of a view double. The snapshot from BeginEdit carries the block state,
 * the display word and the re-centring flag across to EndEdit, so a test can change the view
 * between the two calls. The last test checks how InvalidateFromChange turns a range of lines into
 * view hints.
 */
#include "notation/commands/edit_scaffold.h"

#include "notation/commands/tests/fake_edit_view.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/tests/score_builder.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {

// A view over two parts on two staves, caret on part 1.
struct ScaffoldFixture : ::testing::Test {
    ScaffoldFixture()
    {
        view.doc.SetScore(MakeScore(ThreePartMusic(), { 0, 1, 0 }));
        // The score must be set first: the view builds its caret cursor on the first call, from
        // the score the document holds then.
        view.CaretCursor().SelectStrand(1);
    }
    FakeEditView view;
};

} // namespace

TEST_F(ScaffoldFixture, WithoutABlockTheSelectionIsTheCaretInItsOwnStrand)
{
    view.highlightsItems = true;
    const EditSnapshot s = BeginEdit(view);
    EXPECT_EQ(s.blockSelected, 0);
    EXPECT_EQ(s.displayWord, 77);
    EXPECT_EQ(view.savedWord, 77);
    EXPECT_EQ(view.Selection().Start().CurrentStrand(), 1);
    EXPECT_TRUE(view.Selection().TestFlags(BLOC::kScopeStrand | BLOC::kScopeStave));
    EndEdit(view, s);
    EXPECT_EQ(view.events, (std::vector<std::string> { "hide", "update", "show" }));
}

TEST_F(ScaffoldFixture, WithABlockTheBlockEndsAndComesBackWithTheCaretOnIt)
{
    view.block = true;
    view.highlightsItems = true;
    const EditSnapshot s = BeginEdit(view);
    EXPECT_EQ(s.blockSelected, 1);
    // The view still offers 77 as its display word; with a block selected it is not taken, and -1
    // is saved instead.
    EXPECT_EQ(s.displayWord, -1);
    EXPECT_EQ(view.savedWord, -1);
    EXPECT_FALSE(view.block);
    EndEdit(view, s);
    EXPECT_TRUE(view.block);
    EXPECT_EQ(view.events,
        (std::vector<std::string> { "hide", "end block", "update", "start block", "caret to selection", "show" }));
}

TEST_F(ScaffoldFixture, CaretInTheGapAtAWholeBarRestSnapsAndIsRecentred)
{
    view.atWholeBarRest = true;
    view.caretOffset = 2;
    view.gapOffset = 1;
    const EditSnapshot s = BeginEdit(view);
    EXPECT_EQ(s.recentre, 1);
    view.gapOffset = -3;
    EndEdit(view, s);
    const std::string snap = "snap " + std::to_string(MoveForward);
    EXPECT_EQ(view.events, (std::vector<std::string> { "hide", snap, "update", "recentre -1", "show" }));

    // A gap offset beyond 1 is not a re-centring case.
    view.events.clear();
    view.gapOffset = 2;
    // The whole-bar rest and the caret offset of 2 still stand, so the gap offset alone rules out
    // both the snap and the re-centring.
    EXPECT_EQ(BeginEdit(view).recentre, 0);
    EXPECT_EQ(view.events, (std::vector<std::string> { "hide" }));
}

TEST_F(ScaffoldFixture, InvalidationFollowsTheLayoutAndTheRangesLines)
{
    BLOC range { STATE(view.doc.GetScore(), 0) };
    range.SpanWholePart(0);
    const int a = range.Start().LineCounter();
    const int b = range.End().LineCounter();
    // The range has to cover more than one line, or the first hint could not be told from the
    // single-line one below.
    ASSERT_LT(a, b);
    InvalidateFromChange(view, range, false, -1);
    InvalidateFromChange(view, range, true, -1);
    range.End() = range.Start();
    InvalidateFromChange(view, range, false, -1);
    using H = FakeEditView::Hint;
    EXPECT_EQ(view.viewHints,
        (std::vector<H> { H { kHintLines, static_cast<long>(b) * 65536 + a, true }, H { kHintRepaintFromLine, a, true },
            H { kHintLineFrom, a, true } }));
}
