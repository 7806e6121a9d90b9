// Lyric lines of staves: adding lines within the limits, moving them up and
// down, renumbering, the queries by stave and position and the hit test.
#include "notation/score/score_structure.h"
#include "notation/document/tests/structure_test_support.h"

#include <gtest/gtest.h>

#include <map>

namespace {
// LinePositions of the stave's lines by line id.
std::map<int, int> LinePositions(const ScoreStructure& s, int stave)
{
    // The map is ordered by id, so a whole stave can be compared with an expected list in one
    // step, whatever order the lines come back in.
    std::map<int, int> positions;
    for (const LyricLineRecord& r : s.StaveLyricLines(stave))
        positions[r.id] = r.position;
    return positions;
}
} // namespace

TEST(StaveLyricLinesTests, AddingLinesStacksThemOutwardsWithinTheLimits)
{
    // Parts 0 and 1 share stave 0 and part 2 lies on no stave. The second argument of AddLyricLine
    // picks the side: 0 puts the line below the stave, at positive positions, and 1 above it, at
    // negative ones.
    ScoreStructure s = StructureWithParts(2, { 0, 0, -1 });
    EXPECT_EQ(s.LyricLinePosition(s.AddLyricLine(0, 0)), 1);
    EXPECT_EQ(s.LyricLinePosition(s.AddLyricLine(1, 0)), 2) << "the stave's lines of all its parts";
    EXPECT_EQ(s.LyricLinePosition(s.AddLyricLine(0, 0)), 3);
    EXPECT_EQ(s.LyricLinePosition(s.AddLyricLine(0, 1)), -1);
    // Side 2 counts both sides together: three lines below and one above.
    EXPECT_EQ(s.StaveLyricCount(0, 2), 4);
    EXPECT_EQ(s.AddLyricLine(2, 0), ScoreStructure::kNoLyricLine) << "a detached part";
    EXPECT_EQ(s.AddLyricLine(7, 0), ScoreStructure::kNoLyricLine);

    // Two limits meet here. Seven lines fill the side above, one more below brings the stave to
    // its total of eight, and the ninth is refused although the lower side holds only one.
    ScoreStructure full = StructureWithParts(1, { 0 });
    for (int k = 0; k < 7; ++k)
        ASSERT_NE(full.AddLyricLine(0, 1), ScoreStructure::kNoLyricLine);
    EXPECT_EQ(full.AddLyricLine(0, 1), ScoreStructure::kNoLyricLine) << "7 above";
    ASSERT_NE(full.AddLyricLine(0, 0), ScoreStructure::kNoLyricLine);
    EXPECT_EQ(full.AddLyricLine(0, 0), ScoreStructure::kNoLyricLine) << "8 on the stave";
    EXPECT_EQ(full.LyricMap().AllLines().size(), 8u);

    // Nine staves with four lines on each side stay within the limits of a stave, so all 72
    // requests would pass there. The last eight fail only because the map is full at 64.
    ScoreStructure many = StructureWithParts(9, { 0, 1, 2, 3, 4, 5, 6, 7, 8 });
    int added = 0;
    for (int p = 0; p < 9; ++p) {
        for (int k = 0; k < 8; ++k)
            added += many.AddLyricLine(p, k % 2) != ScoreStructure::kNoLyricLine ? 1 : 0;
    }
    EXPECT_EQ(added, 64) << "the map holds 64 lines";
}

TEST(StaveLyricLinesTests, MovingLinesUpAndDown)
{
    ScoreStructure s = StructureWithParts(1, { 0 });
    const std::int16_t a2 = s.AddLyricLine(0, 1);
    const std::int16_t a1 = s.AddLyricLine(0, 1); // each new line goes outside
    const std::int16_t b1 = s.AddLyricLine(0, 0);
    ASSERT_EQ(LinePositions(s, 0), (std::map<int, int> { { a2, -1 }, { a1, -2 }, { b1, 1 } }));

    // From 1 the line goes straight to -1, as no line stands at position 0. The two lines above
    // make room by moving one step outwards: a2 from -1 to -2 and a1 from -2 to -3.
    EXPECT_TRUE(s.MoveLyricLineUp(b1).IsOk());
    EXPECT_EQ(LinePositions(s, 0), (std::map<int, int> { { a1, -3 }, { a2, -2 }, { b1, -1 } }));
    EXPECT_EQ(s.StaveLyricCount(0, 1), 3);
    EXPECT_EQ(s.StaveLyricCount(0, 0), 0);

    // a1 now stands at -3, the outermost place, so there is nothing to pass.
    const EditResult top = s.MoveLyricLineUp(a1);
    EXPECT_FALSE(top.IsOk());
    EXPECT_FALSE(top.Beeps()) << "a silent failure";
    EXPECT_FALSE(s.MoveLyricLineUp(99).IsOk());

    EXPECT_TRUE(s.MoveLyricLineDown(b1).IsOk()) << "the nearest line crosses below";
    EXPECT_EQ(LinePositions(s, 0), (std::map<int, int> { { a1, -2 }, { a2, -1 }, { b1, 1 } })) << "tidied";
    // Within one side a move is a swap with the neighbour: a1 goes from -2 to -1 and a2 takes -2.
    EXPECT_TRUE(s.MoveLyricLineDown(a1).IsOk());
    EXPECT_EQ(LinePositions(s, 0), (std::map<int, int> { { a2, -2 }, { a1, -1 }, { b1, 1 } }));
    EXPECT_FALSE(s.MoveLyricLineDown(b1).IsOk()) << "the lowest line";

    // The upper side is filled, then its outermost line is erased and added again, so that the
    // move is tried on a map that has been edited in between.
    ScoreStructure crowded = StructureWithParts(1, { 0 });
    for (int k = 0; k < 7; ++k)
        crowded.AddLyricLine(0, 1);
    const std::int16_t nearest = crowded.LyricLineAtPosition(0, -1);
    crowded.LyricMap().EraseId(crowded.LyricLineAtPosition(0, -7));
    // The erase went straight to the map, so the stave's counts are brought up to date by hand
    // before another line is added.
    crowded.UpdateLyricCounts();
    crowded.AddLyricLine(0, 1);
    const std::int16_t below = crowded.AddLyricLine(0, 0);
    ASSERT_EQ(crowded.StaveLyricCount(0, 1), 7);
    EXPECT_TRUE(crowded.MoveLyricLineUp(below).IsOk());
    EXPECT_EQ(crowded.LyricLinePosition(below), -1) << "7 above already: it swaps with line -1";
    EXPECT_EQ(crowded.LyricLinePosition(nearest), 1);
}

TEST(StaveLyricLinesTests, RenumberingAndTidying)
{
    ScoreStructure s = StructureWithParts(2, { 0, 1 });
    const std::int16_t low = s.AddLyricLine(0, 0);
    const std::int16_t high = s.AddLyricLine(1, 0);
    const std::int16_t far = s.AddLyricLine(1, 1);
    // Leaves a gap on purpose: the only line above the stave stands at -4, and renumbering has to
    // bring it back to -1.
    s.LyricMap().SetPosition(far, -4);
    // Combined on one stave, both lines stand at 1.
    s.Parts().SetStaveId(1, s.StaveId(0));
    // Part 1 now lies on stave 0 too, so position 1 is taken twice. Renumbering settles the tie by
    // part id and numbers each side from 1 outwards.
    s.RenumberLyricLines(0);
    EXPECT_EQ(s.LyricLinePosition(low), 1) << "the lower part id first";
    EXPECT_EQ(s.LyricLinePosition(high), 2);
    EXPECT_EQ(s.LyricLinePosition(far), -1);

    // Cutting the part count leaves the two lines of part 1 without an owner. Tidying removes them
    // and returns how many went.
    s.Parts().SetCount(1);
    EXPECT_EQ(s.TidyLyricLines(), 2);
    EXPECT_EQ(s.LyricMap().AllLines().size(), 1u);
    EXPECT_EQ(s.LyricLinePart(high), -1);
    EXPECT_EQ(s.StaveLyricCount(0, 0), 1);
}

TEST(StaveLyricLinesTests, QueriesByStavePositionAndHeight)
{
    const StaveGaps gaps; // half extent of a five-line stave: 10, lyric lines 6 deep
    ScoreStructure s = StructureWithParts(2, { 0, 1, 0 });
    const std::int16_t b1 = s.AddLyricLine(0, 0);
    const std::int16_t b2 = s.AddLyricLine(2, 0);
    const std::int16_t a1 = s.AddLyricLine(2, 1);
    const std::int16_t a2 = s.AddLyricLine(0, 1);

    EXPECT_EQ(s.LyricLinePart(b2), 2);
    // The search steps over the missing position 0: the line below -1 is the one at 1, and the
    // line above 1 is the one at -1.
    EXPECT_EQ(s.LyricLineBelow(0, -1), b1);
    EXPECT_EQ(s.LyricLineBelow(0, 1), b2);
    EXPECT_EQ(s.LyricLineBelow(0, 2), ScoreStructure::kNoLyricLine);
    EXPECT_EQ(s.LyricLineAbove(0, 1), a1);
    EXPECT_EQ(s.LyricLineAbove(0, -1), a2);
    EXPECT_EQ(s.LowestLyricLine(0), b2);
    EXPECT_EQ(s.TopLyricLine(0), a2);
    EXPECT_EQ(s.LowestLyricLine(1), ScoreStructure::kNoLyricLine);
    EXPECT_EQ(s.TopLyricLine(1), ScoreStructure::kNoLyricLine);

    // Heights count upwards from the middle of the stave. The first line above starts just past
    // 10, and the second takes over at 10 + 6 = 16.
    EXPECT_EQ(s.LyricLineAt(gaps, 0, 11), a1);
    EXPECT_EQ(s.LyricLineAt(gaps, 0, 16), a2);
    EXPECT_EQ(s.LyricLineAt(gaps, 0, 17), a2);
    EXPECT_EQ(s.LyricLineAt(gaps, 0, 10), ScoreStructure::kNoLyricLine) << "inside the stave's extent";
    EXPECT_EQ(s.LyricLineAt(gaps, 0, -11), b1);
    EXPECT_EQ(s.LyricLineAt(gaps, 0, -17), b2);
    // Two lines below reach down to 10 + 2 * 6 = 22, so -30 lies beyond them.
    EXPECT_EQ(s.LyricLineAt(gaps, 0, -30), ScoreStructure::kNoLyricLine);

    // The map of one part holds just its own lines: part 2 owns b2 and a1, while b1 and a2 on the
    // same stave belong to part 0.
    const LyricLineMap own = s.PartLyricMap(2);
    EXPECT_EQ(own.AllLines().size(), 2u);
    EXPECT_NE(own.Find(b2), nullptr);
    EXPECT_TRUE(s.PartLyricMap(9).IsEmpty());
    EXPECT_EQ(s.FindOverfullLyricStave(), -1);

    // Eight lines below stave 1 after parts were combined by hand.
    for (int k = 0; k < 7; ++k)
        s.AddLyricLine(1, 0);
    // Adding to the map directly goes round the limits that AddLyricLine keeps. Eight lines in all
    // are allowed on a stave, so it is the eighth on one side that makes stave 1 overfull.
    s.LyricMap().Add(1, 8);
    EXPECT_EQ(s.FindOverfullLyricStave(), 1);
}
