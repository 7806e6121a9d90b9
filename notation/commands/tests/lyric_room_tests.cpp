/*
 * Checks that the width of a syllable becomes extra space before and after its cell, and that the
 * space is applied to both strands of a score. The tests load strands of sung crotchets into the
 * view double's own score, ask LyricSpaceNeeded for the missing space, let MakeRoomForLyric apply
 * it, and then measure again with a new cursor. Cell positions copied before each change are the
 * yardstick for what moved.
 */
#include "notation/commands/lyric_room.h"

#include "notation/cursor/tests/score_builder.h"
#include "notation/model/tests/test_clefs.h"
#include "fake_edit_view.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {

ITM LyricRoomSyllable(int offset, int length)
{
    // The length sits in the upper 16 bits and the signed offset in the lower 16. The mask keeps
    // the sign bits of a negative offset out of the length: offset -5 and length 10 give
    // 0x000AFFFB.
    return ITM { NOTE(kNewLyricWord),
        ItemInfo { (static_cast<std::uint32_t>(length) << 16) | (static_cast<std::uint32_t>(offset) & 0xFFFFu), 1 } };
}

// Three crotchets with a narrow syllable each on lyric line 0, a bar line.
Strand ThreeSungCrotchets()
{
    StrandBuilder b(kTreble, 0, Time(3, 4));
    b.Clef(kClefTreble);
    for (int scl = 1; scl <= 3; ++scl)
        b.Cell({ StrandBuilder::Item(NoteWord(scl, kCrotchet)), LyricRoomSyllable(-5, 10) });
    b.Bar(kTreble, 0, Time(3, 4)).End(kTreble, 0, Time(3, 4));
    return b.Build();
}

// Turns the view's score into one part per given strand. The structure comes first because the
// stave ids and strands are looked up by its numbering, and the two rebuilds come last because the
// loop replaces the cells they index.
void LoadLyricScore(FakeEditView& view, const std::vector<Strand>& strands)
{
    Score& score = *view.doc.GetScore();
    score.Structure() = ScoreStructure(static_cast<int>(strands.size()), 0, 0);
    PartTable& parts = score.Parts();
    parts.SetCount(0);
    for (std::size_t i = 0; i < strands.size(); ++i) {
        parts.AddPartForStave(score.Structure().StaveId(static_cast<int>(i)));
        Strand& target = score.StrandAt(static_cast<int>(i));
        target.RemoveAll();
        target.InsertCellsFrom(0, strands[i], 0, -1);
    }
    score.RebuildBarIndex(0);
    score.RebuildLineTable();
}

STATE AtCell(FakeEditView& view, int cell)
{
    STATE s(view.doc.GetScore(), 0);
    s.MoveToCell(cell, 0);
    return s;
}

} // namespace

TEST(LyricRoom, AWideSyllableWidensBothGapsInEveryStrandAndANarrowOneGivesSpaceBack)
{
    FakeEditView view;
    LoadLyricScore(view, { ThreeSungCrotchets(), ThreeSungCrotchets() });
    Score& score = *view.doc.GetScore();
    const std::vector<int> old = CellPositions(score.StrandAt(1));
    // The caret stands one cell to the right of the syllable, so widening the gaps must change its
    // position but not its cell index.
    view.CaretCursor().MoveToCell(4, 0);

    int before = 0;
    int after = 0;
    STATE middle = AtCell(view, 3);
    ASSERT_TRUE(LyricSpaceNeeded(middle, 0, 60, 60, before, after));
    EXPECT_GT(before, 0);
    EXPECT_GT(after, 0);
    STATE fresh = AtCell(view, 3);
    ASSERT_TRUE(MakeRoomForLyric(view, fresh, 0, 60, 60, false).IsOk());
    for (int strand = 0; strand < 2; ++strand) {
        const std::vector<int> p = CellPositions(score.StrandAt(strand));
        // The strands are identical, so the old positions of strand 1 serve for both. Each gap
        // must grow by exactly the space that was asked for.
        EXPECT_EQ(p[3] - p[2], old[3] - old[2] + before) << strand;
        EXPECT_EQ(p[4] - p[3], old[4] - old[3] + after) << strand;
    }
    STATE again = AtCell(view, 3);
    ASSERT_TRUE(LyricSpaceNeeded(again, 0, 60, 60, before, after));
    EXPECT_EQ(before, 0) << "the syllable fits now";
    EXPECT_EQ(after, 0);
    EXPECT_EQ(view.CaretCursor().CellIndex(), 4);
    EXPECT_EQ(view.CaretCursor().TimePosition(), CellPositions(score.StrandAt(0))[4]) << "the caret follows";

    // Back to a narrow syllable: without shrinking the room stays; with it the
    // gaps close to what the syllables need.
    const std::vector<int> wide = CellPositions(score.StrandAt(0));
    STATE narrow = AtCell(view, 3);
    EXPECT_TRUE(MakeRoomForLyric(view, narrow, 0, 5, 5, false).IsOk());
    EXPECT_EQ(CellPositions(score.StrandAt(0)), wide);
    narrow = AtCell(view, 3);
    EXPECT_TRUE(MakeRoomForLyric(view, narrow, 0, 5, 5, true).IsOk());
    const std::vector<int> shrunk = CellPositions(score.StrandAt(1));
    // Cells 2 to 4 span both gaps round the syllable, so this compares their sum.
    EXPECT_LT(shrunk[4] - shrunk[2], wide[4] - wide[2]);
    STATE settled = AtCell(view, 3);
    ASSERT_TRUE(LyricSpaceNeeded(settled, 0, 5, 5, before, after));
    EXPECT_GE(before, 0) << "never closer than the cells need";
    EXPECT_GE(after, 0);
}

TEST(LyricRoom, NothingBeforeTheStartOfThePartAndWidthsInTenths)
{
    FakeEditView view;
    LoadLyricScore(view, { ThreeSungCrotchets() });
    STATE start(view.doc.GetScore(), 0);
    // Starting from 7 shows that both results are set to zero even when the call returns false.
    int before = 7;
    int after = 7;
    EXPECT_FALSE(LyricSpaceNeeded(start, 0, 50, 50, before, after));
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 0);
    // 48 * 10 / 12 = 40; a divisor of zero yields 0 instead of a division.
    EXPECT_EQ(LyricWidthToTenths(48, 12), 40);
    EXPECT_EQ(LyricWidthToTenths(48, 0), 0);
}
