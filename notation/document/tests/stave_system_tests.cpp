// How the staves form a system: bar-line joins through chord-symbol staves,
// the join setters, the bracket and brace groups, the part stave flags of
// detached parts, and the depths and extents of staves and systems.
#include "notation/score/score_structure.h"
#include "notation/document/tests/structure_test_support.h"

#include <gtest/gtest.h>

#include <utility>

namespace {
// Staves of the given kinds ('5', 'C', '1' ...), one part each, joined as
// the bits say (bit i: stave i joins the next).
ScoreStructure System(const std::string& kinds, unsigned joins)
{
    ScoreStructure s(static_cast<int>(kinds.size()), 0, 0);
    for (int i = 0; i < s.StaveCount(); ++i) {
        s.SetStaveKind(i, kinds[static_cast<std::size_t>(i)], false);
        // The raw setter also accepts a bit on the last stave, which cases such as "CC5" with
        // 0b111 rely on.
        s.SetJoinBit(i, ((joins >> i) & 1u) != 0);
    }
    // Comes after the loop because the part flags depend on the kinds and joins of neighbouring
    // staves, which must all be in place.
    s.UpdatePartStaveFlags();
    return s;
}
} // namespace

TEST(StaveSystemTests, ChordStavesTakeBarLinesOnlyBetweenJoinedMusicStaves)
{
    struct Case {
        const char* kinds;
        unsigned joins;
        std::vector<bool> takes;
        // First and last stave that take bar lines. With none the range is empty, the first index
        // lying after the last: two staves give { 2, -1 }.
        std::pair<int, int> barred;
    };
    // A chord stave needs a join on both sides and a music stave at both ends of the joined run.
    // In "5C5", 0b011 joins it both ways, but 0b001 only to the stave above. In "CC5" and "5CC"
    // one end has no music stave. A chord stave that is alone in the system takes bar lines all
    // the same.
    const Case cases[] = {
        { "5C5", 0b011, { true, true, true }, { 0, 2 } },
        { "5C5", 0b001, { true, false, true }, { 0, 2 } },
        { "CC5", 0b111, { false, false, true }, { 2, 2 } },
        { "5CC", 0b111, { true, false, false }, { 0, 0 } },
        { "CC", 0b01, { false, false }, { 2, -1 } },
        { "C", 0b0, { true }, { 0, 0 } },
    };
    for (const Case& c : cases) {
        const ScoreStructure s = System(c.kinds, c.joins);
        for (int i = 0; i < s.StaveCount(); ++i)
            EXPECT_EQ(s.StaveTakesBarLines(i), c.takes[static_cast<std::size_t>(i)]) << c.kinds << " " << i;
        EXPECT_EQ(s.BarredStaveRange(), c.barred) << c.kinds;
    }
    // The join bit and the drawn bar line are separate questions: IsJoinedToNext reads the bit,
    // while BarLineJoinsNext also needs the next stave to take bar lines.
    const ScoreStructure partial = System("5C5", 0b001);
    EXPECT_TRUE(partial.IsJoinedToNext(0));
    EXPECT_FALSE(partial.BarLineJoinsNext(0)) << "the bit is set but the chord stave takes no bar lines";
    EXPECT_EQ(partial.PartStaveFlags(1) & 0x300u, 0x300u);
    EXPECT_EQ(System("CC", 0b01).PartStaveFlags(0) & 0x300u, 0x300u);
    const ScoreStructure joined = System("5C5", 0b011);
    EXPECT_TRUE(joined.IsInsideJoin(1));
    EXPECT_TRUE(joined.BarLineJoinsPrevious(2));
    // Of the four bits in the mask only 0x200 is left. 0x100 accompanies it in the two cases above
    // where the chord stave takes no bar lines, and 0x04 and 0x08 appear in the next test on parts
    // beside an open join.
    EXPECT_EQ(joined.PartStaveFlags(1) & 0x30Cu, 0x200u) << "joined both ways, bar lines run through";
}

TEST(StaveSystemTests, JoinSettersKeepTheLastStaveUnjoined)
{
    ScoreStructure s = System("5555", 0);
    // Sets the joins of staves 0 to 2 only, since the last stave has nothing below it to join.
    s.SetAllBarLineJoins(true);
    EXPECT_EQ(s.StaveFlags(0) & 1u, 1u);
    EXPECT_EQ(s.StaveFlags(2) & 1u, 1u);
    EXPECT_EQ(s.StaveFlags(3) & 1u, 0u);

    // Opening the join between staves 1 and 2 shows on both sides: 0x08 on the part above the gap
    // and 0x04 on the part below it.
    s.SetBarLineJoin(1, false);
    EXPECT_FALSE(s.IsJoinedToNext(1));
    EXPECT_EQ(s.PartStaveFlags(1) & 0x08u, 0x08u) << "flags recomputed";
    EXPECT_EQ(s.PartStaveFlags(2) & 0x04u, 0x04u);
    s.SetBarLineJoin(3, true);
    EXPECT_FALSE(s.IsJoinedToNext(3)) << "the last stave never joins";
    // The join above stave 2 is stored as the bit of stave 1, so this restores what was opened
    // before.
    s.SetBarLineJoinAbove(2, true);
    EXPECT_TRUE(s.IsJoinedToNext(1));
    // Stave 4 does not exist, and the join above it would be that of stave 3, the last one, so
    // nothing may change.
    s.SetBarLineJoinAbove(4, true);
    EXPECT_FALSE(s.IsJoinedToNext(3));
    s.SetJoinBit(3, true);
    EXPECT_TRUE(s.IsJoinedToNext(3)) << "the raw setter has no last-stave rule";
    s.ClearLastJoin();
    EXPECT_FALSE(s.IsJoinedToNext(3));
    // Nothing is checked after these calls. They pass indices outside the system, and a join above
    // the top stave, to show that the setters return normally.
    s.SetBarLineJoin(64, true);
    s.SetBarLineJoinAbove(0, true);
    s.SetJoinBit(-1, true);
}

TEST(StaveSystemTests, GroupSearchFollowsContinuationBits)
{
    ScoreStructure s = System("55555", 0);
    // A continuation bit ties a stave to the next one. The bits on staves 1 and 2 make one group
    // of staves 1 to 3, and stave 3 closes it by having none.
    s.StaveEntryAt(1)->SetGroupKind(4);
    s.StaveEntryAt(1)->SetGroupContinues(true);
    s.StaveEntryAt(2)->SetGroupKind(4);
    s.StaveEntryAt(2)->SetGroupContinues(true);
    s.StaveEntryAt(3)->SetGroupKind(4);
    s.StaveEntryAt(4)->SetGroupKind(2);
    s.StaveEntryAt(4)->SetGroupContinues(true); // on the last stave: the group still ends there

    // The pair is both input and output: each search starts after the group it holds and
    // overwrites it when another is found. The return value is the group's kind, or 0 when there
    // is none.
    std::pair<int, int> group { 9, 9 };
    EXPECT_EQ(s.FirstBracketGroup(group), 4);
    EXPECT_EQ(group, std::make_pair(1, 3));
    EXPECT_EQ(s.NextBracketGroup(group), 2);
    EXPECT_EQ(group, std::make_pair(4, 4));
    EXPECT_EQ(s.NextBracketGroup(group), 0);
    EXPECT_EQ(group, std::make_pair(4, 4)) << "left as it was";
    EXPECT_TRUE(s.GroupContinuesFromAbove(2));
    EXPECT_FALSE(s.GroupContinuesFromAbove(1));

    const ScoreStructure none = System("55", 0);
    group = { 7, 7 };
    EXPECT_EQ(none.FirstBracketGroup(group), 0);
    EXPECT_EQ(group, std::make_pair(7, 7));
}

TEST(StaveSystemTests, DetachedPartsGetNoStaveFlags)
{
    ScoreStructure s = StructureWithParts(2, { 0, 1, -1 });
    // The helper already computed flags for part 1 on a real stave, so the update must clear them
    // as well as set new ones.
    s.Parts().SetStaveId(1, 57); // names no stave in use
    s.UpdatePartStaveFlags();
    EXPECT_NE(s.PartStaveFlags(0), 0u);
    EXPECT_EQ(s.PartStaveFlags(1), 0u);
    EXPECT_EQ(s.PartStaveFlags(2), 0u);
    EXPECT_EQ(s.PartStaveFlags(64), 0u);
    EXPECT_FALSE(s.PartHidesItem(0, 0, 0)) << "hide code 0 never hides";
    EXPECT_TRUE(s.PartHidesItem(0, 7, 0)) << "hide code 7 always hides";
}

TEST(StaveSystemTests, DepthsAndExtentsWithTheDefaultGaps)
{
    const StaveGaps gaps;
    ScoreStructure s = System("51CC", 0);
    // The third argument gives the deeper form of a chord stave, 12 instead of 6.
    s.SetStaveKind(3, 'C', true);
    // The low three bits hold the count above and the next three the count below, so 1 | (2 << 3)
    // = 17 means one and two.
    s.StaveEntryAt(0)->SetLyricWord(1 | (2 << 3)); // 1 above, 2 below
    s.StaveEntryAt(3)->SetLyricWord(1 | (1 << 3));

    EXPECT_EQ(s.StaveDepth(gaps, 0), 8);
    // The half extent is half the depth plus a margin of 6: 8 / 2 + 6 = 10 here, and 0 / 2 + 6 = 6
    // for the one-line stave.
    EXPECT_EQ(s.StaveExtent(gaps, 0), std::make_pair(-10, 10));
    EXPECT_EQ(s.StaveDepth(gaps, 1), 0);
    EXPECT_EQ(s.StaveExtent(gaps, 1), std::make_pair(-6, 6));
    EXPECT_EQ(s.StaveDepth(gaps, 2), 6);
    EXPECT_EQ(s.StaveDepth(gaps, 3), 12);
    EXPECT_EQ(s.StaveDepth(gaps, 4), 0) << "not in use";

    // Side 0 is the space below, 1 the space above and 2 their sum. Each is the margin of 6 plus 6
    // for every lyric line on that side.
    EXPECT_EQ(s.StaveSpace(gaps, 0, 0), 6 + 12);
    EXPECT_EQ(s.StaveSpace(gaps, 0, 1), 6 + 6);
    EXPECT_EQ(s.StaveSpace(gaps, 0, 2), 12 + 18);
    EXPECT_EQ(s.StaveSpace(gaps, 3, 0), 0) << "chord staves take no room whatever their lyric counts";
    EXPECT_EQ(s.StaveSpace(gaps, 3, 2), 0);

    // stave 0: 8 + 18 below; stave 1: 6 + 0 + 6; chord staves: depth alone
    EXPECT_EQ(s.SystemDepth(gaps), 8 + 18 + 6 + 0 + 6 + 6 + 12);
    EXPECT_EQ(s.SystemEdgeSpace(gaps, 0), 0 + 2);
    EXPECT_EQ(s.SystemEdgeSpace(gaps, 1), 12 + 2);
    // Side 2 is again the sum of the other two: 2 + 14 = 16.
    EXPECT_EQ(s.SystemEdgeSpace(gaps, 2), 12 + 4);
    EXPECT_EQ(s.SystemEdgeSpace(gaps, 3), 0);
    EXPECT_EQ(System("5", 0).SystemDepth(gaps), 8) << "one stave: its depth alone";

    // With these gaps the same formula gives 16 / 2 + 10 = 18 for the half extent.
    const StaveGaps wide({ 2, 10, 14, 8, 4 });
    EXPECT_EQ(s.StaveDepth(wide, 0), 16);
    EXPECT_EQ(s.StaveHalfExtent(wide, 0), 18);
    EXPECT_EQ(s.SystemEdgeSpace(wide, 1), 10 + 4 + 4);
}

TEST(StaveSystemTests, LyricLineOffsetsAndSignatureWidths)
{
    const StaveGaps gaps;
    ScoreStructure s = System("5P1C", 0);
    const std::int16_t below1 = s.AddLyricLine(0, 0);
    const std::int16_t below2 = s.AddLyricLine(0, 0);
    const std::int16_t above1 = s.AddLyricLine(0, 1);
    const std::int16_t above2 = s.AddLyricLine(0, 1);

    // Offsets grow downwards, the opposite of the heights that LyricLineAt takes, and give the
    // upper edge of a line. The first line below starts at the half extent of 10, while the first
    // above needs its own depth too: -(10 + 6) = -16.
    EXPECT_EQ(s.LyricLineOffset(gaps, below1), 10);
    EXPECT_EQ(s.LyricLineOffset(gaps, below2), 16);
    EXPECT_EQ(s.LyricLineOffset(gaps, above1), -16);
    EXPECT_EQ(s.LyricLineOffset(gaps, above2), -22);
    EXPECT_EQ(s.LyricLineOffset(gaps, 40), 0) << "no such line";
    // Position 0 stands for no line, so it has no offset.
    EXPECT_EQ(s.StaveEntryAt(0)->LyricLineOffset(gaps, 0), 0);

    EXPECT_EQ(s.StaveSignatureWidth(0, KeySet(0)), 2) << "the clef alone";
    EXPECT_EQ(s.StaveSignatureWidth(0, KeySet(4)), 2 + KeySignatureWidth(4, false));
    EXPECT_EQ(s.StaveSignatureWidth(1, KeySet(4)), 2) << "percussion staves show no key";
    EXPECT_EQ(s.StaveSignatureWidth(3, KeySet(4)), 0) << "chord staves: no key, no clef";
    EXPECT_EQ(s.StaveSignatureWidth(9, KeySet(4)), 0);
}
