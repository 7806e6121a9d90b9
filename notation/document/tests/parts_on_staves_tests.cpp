// Parts on staves: the queries and walks over parts by stave and in score
// order, moving parts between staves with their lyric lines, separating a
// stave's strands, removing empty staves and compacting the parts.
#include "notation/score/score_structure.h"
#include "notation/document/tests/structure_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace {
// Collects the parts a first/next pair yields until a negative number ends the walk. The next
// functions take no part, so the structure itself remembers where the walk stands; `first` is
// evaluated before Walk runs and so starts it. The cap of 70 makes a walk that never ends fail its
// comparison instead of hanging the test.
std::vector<int> Walk(int first, const std::function<int()>& next)
{
    std::vector<int> parts;
    for (int p = first; p >= 0 && parts.size() < 70; p = next())
        parts.push_back(p);
    return parts;
}
} // namespace

TEST(PartsOnStavesTests, QueriesAndWalksByStaveAndScoreOrder)
{
    // The list gives the stave of parts 0 to 5, with -1 for a detached part. Stave 0 holds part 1,
    // stave 1 holds part 4, stave 2 holds parts 0 and 3, and parts 2 and 5 are detached.
    const ScoreStructure s = StructureWithParts(3, { 2, 0, -1, 2, 1, -1 });

    EXPECT_EQ(s.StaveOfPart(0), 2);
    EXPECT_EQ(s.StaveOfPart(2), -1);
    // Part 6 is one past the last. It gives the same -1 as a detached part, so the result alone
    // does not tell the two apart.
    EXPECT_EQ(s.StaveOfPart(6), -1);
    EXPECT_TRUE(s.PartIsOnStave(3, 2));
    EXPECT_FALSE(s.PartIsOnStave(2, 2));
    EXPECT_TRUE(s.PartStaveInRange(4, 1, 2));
    EXPECT_FALSE(s.PartStaveInRange(2, 0, 2)) << "a detached part lies on no stave";
    EXPECT_EQ(s.FirstPartOfStave(2), 0);
    EXPECT_EQ(s.LastPartOfStave(2), 3);
    EXPECT_EQ(s.FirstPartOfStave(5), -1);
    // The second argument counts from 0 among the parts of the stave: parts 0 and 3 lie on stave
    // 2, so position 1 is part 3 and position 2 is past the end.
    EXPECT_EQ(s.PartOfStave(2, 1), 3);
    EXPECT_EQ(s.PartOfStave(2, 2), -1);
    EXPECT_EQ(s.PartPositionInStave(3), 1);
    EXPECT_EQ(s.PartPositionInStave(5), -1);
    // Detached parts are not counted: the strands add up to 4 although there are 6 parts.
    EXPECT_EQ(StrandCounts(s), (std::vector<int> { 1, 1, 2 }));

    EXPECT_EQ(
        Walk(s.FirstPartOfStaveCached(2), [&] { return s.NextPartOfStave(); }), (std::vector<int> { 0, 3 }));
    EXPECT_EQ(Walk(s.FirstDetachedPart(), [&] { return s.NextDetachedPart(); }), (std::vector<int> { 2, 5 }));
    // Score order goes down the staves, by part number within a stave, and puts the detached parts
    // last: 1, then 4, then 0 and 3, then 2 and 5.
    const std::vector<int> order { 1, 4, 0, 3, 2, 5 };
    EXPECT_EQ(Walk(s.FirstPartInScoreOrder(), [&] { return s.NextPartInScoreOrder(); }), order);
    EXPECT_EQ(s.PartsInScoreOrder(), order);
    // Unlike PartsInScoreOrder, this list leaves out the detached parts.
    EXPECT_EQ(s.ListPartsByStave(), (std::vector<int> { 1, 4, 0, 3 }));
    EXPECT_EQ(s.ScorePositionOfPart(3), 3);
    EXPECT_EQ(s.ScorePositionOfPart(5), 5);
    EXPECT_EQ(s.PartAtScorePosition(2), 0);
    EXPECT_EQ(s.PartAtScorePosition(6), -1) << "n equal to the number of parts";
    EXPECT_EQ(s.PartAtScorePosition(-1), -1);
    EXPECT_EQ(StructureWithParts(2, { 1, 0 }).PartAtScorePosition(2), -1);
}

TEST(PartsOnStavesTests, MovingPartsFollowsStrandCountsAndEmptyStavesGo)
{
    ScoreStructure s = StructureWithParts(4, { 0, 1, 2, 3 });
    s.SetAllBarLineJoins(true);

    // The result is 0 when no lyric line had to move, 1 when lines moved with the part and -1 when
    // the move is refused; the next test covers the last two.
    EXPECT_EQ(s.MovePartToStave(1, 0), 0) << "no lyric lines moved";
    EXPECT_EQ(s.MovePartToStave(2, 3), 0);
    // A move leaves the emptied staves 1 and 2 in place with a count of 0. They stay until
    // RemoveEmptyStaves is called.
    EXPECT_EQ(StrandCounts(s), (std::vector<int> { 2, 0, 0, 2 }));
    EXPECT_EQ(s.PartStaveFlags(1) & 0x30u, 0x10u) << "flags recomputed: second part of its stave";
    EXPECT_EQ(s.MovePartToStave(1, 0), 0) << "already there";
    // A part that does not exist gives 0, the same result as a move that has nothing to do.
    EXPECT_EQ(s.MovePartToStave(9, 0), 0);

    s.RemoveEmptyStaves();
    EXPECT_EQ(s.StaveCount(), 2) << "both empty neighbours removed";
    // The remaining staves keep their ids, so from here on an id differs from a position: the
    // stave at position 1 has id 3.
    EXPECT_EQ(StaveIdList(s), (std::vector<int> { 0, 3 }));
    EXPECT_EQ(StrandCounts(s), (std::vector<int> { 2, 2 }));
    EXPECT_EQ(s.StaveId(2), -1);
    EXPECT_TRUE(s.IsValid());

    EXPECT_EQ(s.DetachPart(0), 0);
    EXPECT_EQ(s.Parts().StaveId(0), -1);
    // Part 1 still lies on the stave, so its count falls from 2 to 1 and the stave is not empty.
    EXPECT_EQ(s.StaveStrandCount(0), 1);
    EXPECT_EQ(s.DetachPart(0), 0) << "already detached";

    s.RenumberStaves();
    s.RemoveEmptyStaves();
    EXPECT_EQ(s.StaveCount(), 2) << "renumbered free entries do not come back";

    // Renumbering makes each id equal to its position again: ids 0 and 3 become 0 and 1.
    s.RenumberStaves();
    for (int i = 0; i < s.StaveCount(); ++i)
        EXPECT_EQ(s.StaveId(i), i);
}

TEST(PartsOnStavesTests, LyricLinesMakeRoomOnTheNewStaveOrRefuse)
{
    // The second argument of AddLyricLine is the side, 0 for below and 1 for above. Positions
    // count outward from the stave, positive below and negative above.
    ScoreStructure s = StructureWithParts(2, { 0, 1 });
    const std::int16_t mine1 = s.AddLyricLine(0, 0);
    const std::int16_t mineAbove = s.AddLyricLine(0, 1);
    const std::int16_t theirs1 = s.AddLyricLine(1, 0);
    const std::int16_t theirs2 = s.AddLyricLine(1, 0);
    const std::int16_t theirsAbove = s.AddLyricLine(1, 1);

    // Moving down: the part's lines below lie nearest the stave, its lines
    // above outermost.
    EXPECT_EQ(s.MovePartToStave(0, 1), 1);
    // The moved line below takes position 1 and pushes the two lines already there from 1 and 2 to
    // 2 and 3. Above, the line already there keeps -1 and the moved one goes outside it at -2.
    EXPECT_EQ(s.LyricLinePosition(mine1), 1);
    EXPECT_EQ(s.LyricLinePosition(theirs1), 2);
    EXPECT_EQ(s.LyricLinePosition(theirs2), 3);
    EXPECT_EQ(s.LyricLinePosition(theirsAbove), -1);
    EXPECT_EQ(s.LyricLinePosition(mineAbove), -2);
    EXPECT_EQ(s.StaveLyricCount(1, 0), 3);
    EXPECT_EQ(s.StaveLyricCount(1, 1), 2);
    EXPECT_EQ(s.StaveLyricCount(0, 2), 0);

    // Moving up again: its lines above nearest, its lines below outermost.
    EXPECT_EQ(s.MovePartToStave(1, 0), 1);
    // Stave 0 had no lyric lines left, so the arriving ones start at 1 below and -1 above.
    EXPECT_EQ(s.LyricLinePosition(theirsAbove), -1);
    EXPECT_EQ(s.LyricLinePosition(theirs1), 1);
    EXPECT_EQ(s.LyricLinePosition(theirs2), 2);
    EXPECT_EQ(s.LyricLinePosition(mine1), 1) << "stave 1 renumbered";
    // The stave that was left closes its gap: this line moves in from -2 to -1.
    EXPECT_EQ(s.LyricLinePosition(mineAbove), -1);

    ScoreStructure full = StructureWithParts(2, { 0, 1 });
    // Six lines below on stave 1 and the two of part 0 would make 8, which is refused.
    for (int k = 0; k < 6; ++k)
        full.AddLyricLine(1, 0);
    full.AddLyricLine(0, 0);
    full.AddLyricLine(0, 0);
    // The copy shows that a refused move changes nothing: the part's stave, the lyric lines and
    // the strand counts must all be as before.
    const ScoreStructure before = full;
    EXPECT_EQ(full.MovePartToStave(0, 1), -1) << "8 lines would lie below";
    EXPECT_EQ(full.Parts().StaveId(0), 0);
    EXPECT_EQ(full.LyricMap().AllLines(), before.LyricMap().AllLines());
    EXPECT_EQ(StrandCounts(full), StrandCounts(before));
}

TEST(PartsOnStavesTests, SeparatingAStaveGivesEachPartItsOwnStave)
{
    ScoreStructure s = StructureWithParts(2, { 0, 0, 0, 1 });
    s.SetStaveName(0, "Voices");
    // Both staves have group kind 2 and stave 0 continues into stave 1, so one bracket spans them.
    // The split must not break it.
    s.StaveEntryAt(0)->SetGroupKind(2);
    s.StaveEntryAt(0)->SetGroupContinues(true);
    s.StaveEntryAt(1)->SetGroupKind(2);
    const std::int32_t oldId = s.StaveId(0);

    // Three strands need two more staves, so the count goes from 2 to 4 and part 3, untouched
    // itself, moves from stave 1 to stave 3.
    EXPECT_EQ(s.SeparateStrands(0), 1);
    EXPECT_EQ(s.StaveCount(), 4);
    EXPECT_EQ(s.StaveOfPart(0), 0);
    EXPECT_EQ(s.StaveOfPart(1), 1);
    EXPECT_EQ(s.StaveOfPart(2), 2);
    EXPECT_EQ(s.StaveOfPart(3), 3);
    EXPECT_EQ(s.StaveId(2), oldId) << "the entry that held all three ends up lowest";
    EXPECT_EQ(StrandCounts(s), (std::vector<int> { 1, 1, 1, 1 }));
    // The two new staves stand above the old entry and take over its name, group kind and
    // continuation. The loop stops before stave 2, which is the old entry.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(s.BarLineJoinsNext(i)) << i;
        EXPECT_EQ(s.StaveName(i), "Voices");
        EXPECT_EQ(s.StaveEntryAt(i)->GroupKind(), 2);
        EXPECT_TRUE(s.StaveEntryAt(i)->GroupContinues());
    }
    std::pair<int, int> group;
    EXPECT_EQ(s.FirstBracketGroup(group), 2);
    // The pair holds the first and last stave of the bracket, which has grown from two staves to
    // four.
    EXPECT_EQ(group, std::make_pair(0, 3));
    EXPECT_TRUE(s.IsValid());

    EXPECT_EQ(s.SeparateStrands(0), 0) << "one strand";
    EXPECT_EQ(s.SeparateStrands(7), 0);
    EXPECT_EQ(s.StaveCount(), 4);
}

TEST(PartsOnStavesTests, CompactingKeepsPlacedPartsInTheOrderOfTheirStaves)
{
    // CompactParts orders the staves by the first part found on them: part 0 is on stave 2, part 1
    // on stave 0 and part 3 on stave 1, hence the ids 2, 0, 1 below.
    ScoreStructure s = StructureWithParts(3, { 2, 0, 2, 1 });
    s.SetAllBarLineJoins(true);
    // Marking one stave 'P' shows that the kind travels with its stave: it ends up last in "55P".
    s.SetStaveKind(1, 'P', false);
    s.StaveEntryAt(0)->SetGroupKind(4);
    const std::int16_t line = s.AddLyricLine(3, 0);

    // CompactParts fills the map with the old number of each new part and puts -1 after the last
    // one.
    std::array<int, 64> map {};
    ScoreStructure all = s;
    all.CompactParts(map);
    EXPECT_EQ(StaveIdList(all), (std::vector<int> { 2, 0, 1 }));
    EXPECT_EQ(StrandCounts(all), (std::vector<int> { 2, 1, 1 }));
    EXPECT_EQ(std::vector<int>(map.begin(), map.begin() + 5), (std::vector<int> { 0, 1, 2, 3, -1 }));
    EXPECT_EQ(StaveKinds(all), "55P");
    EXPECT_EQ(all.StaveEntryAt(1)->GroupKind(), 0) << "groups dropped";
    EXPECT_TRUE(all.IsJoinedToNext(0)) << "its old stave was the last";
    EXPECT_TRUE(all.IsJoinedToNext(1));
    // The old stave 1 was joined to the one below it, but it is now the lowest and has nothing to
    // join.
    EXPECT_FALSE(all.IsJoinedToNext(2));
    EXPECT_EQ(all.LyricLinePosition(line), 1);
    EXPECT_TRUE(all.IsValid());

    ScoreStructure scoped = s;
    // With part 1 detached, compacting drops both the part and stave 0, which only it used. Old
    // parts 2 and 3 become 1 and 2.
    scoped.Parts().SetStaveId(1, -1);
    scoped.CompactParts(map);
    EXPECT_EQ(scoped.PartCount(), 3);
    EXPECT_EQ(std::vector<int>(map.begin(), map.begin() + 3), (std::vector<int> { 0, 2, 3 }));
    EXPECT_EQ(StaveIdList(scoped), (std::vector<int> { 2, 1 }));
    EXPECT_EQ(scoped.Parts().Id(2), 3) << "part ids kept";
    // The lyric line follows its part from number 3 to number 2.
    EXPECT_EQ(scoped.LyricLinePart(line), 2);
}

TEST(PartsOnStavesTests, AddingPartsInstrumentsAndOctaveShifts)
{
    ScoreStructure s = StructureWithParts(2, { 0, 1 });
    EXPECT_EQ(s.AddPartToStave(1), 2);
    EXPECT_EQ(s.StaveStrandCount(1), 2);
    EXPECT_EQ(s.Parts().Id(2), 2);
    // A missing stave gives -1 and adds nothing, so the next part added still gets number 3.
    EXPECT_EQ(s.AddPartToStave(5), -1);
    Part violin;
    violin.name = "Violin";
    violin.clef = ClefFromCode(kClefTreble);
    EXPECT_EQ(s.AddPartCopyToStave(0, violin), 3);
    EXPECT_EQ(s.Parts().Name(3), "Violin");

    // Stave 1: part 1 without a clef, part 2 a clarinet in B flat without name.
    s.Parts().SetTransposition(1, ValuePair { 3, 1 });
    s.Parts().SetClef(2, ClefFromCode(kClefTreble));
    s.Parts().SetTransposition(2, ValuePair { -2, 0 });
    // Part 1 comes first on the stave but has no clef, so part 2 supplies the clef and the
    // transposition.
    const InstrumentRecord stave1 = s.StaveInstrument(1);
    EXPECT_TRUE(ClefIsCode(stave1.Clef(), kClefTreble));
    EXPECT_EQ(stave1.Transposition(), (ValuePair { -2, 0 }));
    EXPECT_EQ(stave1.Name(), "");
    EXPECT_EQ(s.StaveInstrument(0).Name(), "Violin") << "the first part with a clef and a name";
    EXPECT_TRUE(ClefIsCode(s.StaveInstrument(9).Clef(), kClefUnset));

    EXPECT_FALSE(s.StavePartsCompatible()) << "transpositions differ on stave 1";
    s.Parts().SetTransposition(1, ValuePair { -2, 0 });
    EXPECT_TRUE(s.StavePartsCompatible());

    EXPECT_EQ(s.SetStaveOctaveShift(1, 1), 0);
    EXPECT_EQ(s.Parts().Part2Value(2), 1);
    // The result is the shift the stave had before: 0 on the first call, 1 here. Part 0, on the
    // other stave, keeps its 0.
    EXPECT_EQ(s.SetStaveOctaveShift(1, -1), 1);
    EXPECT_EQ(s.Parts().Part2Value(0), 0);
    ScoreStructure empty = StructureWithParts(2, { 0, 0 });
    EXPECT_EQ(empty.SetStaveOctaveShift(1, 2), 0) << "no part on the stave";
}
