// The lyric-line map and the matcher of lyric lines between parts.
#include "notation/score/lyric_line_map.h"
#include "notation/document/lyric_line_matcher.h"
#include "notation/model/trace_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Checks the map that gives each lyric line an id, a part and a position, where negative positions
// lie above the stave and positive ones below. The tests follow the ids through adding, erasing,
// renumbering of parts, rebuilding and copying, then match the lines of two parts by position. The
// last test sends a dump through the trace sink into this string, which must be emptied before the
// dump.
std::string gTrace;
void Capture(const std::string& text)
{
    gTrace += text;
}

std::vector<int> Positions(const LyricLineMap& map, std::int16_t part)
{
    std::vector<int> positions;
    for (const LyricLineRecord& r : map.ListPart(part))
        positions.push_back(r.position);
    return positions;
}
} // namespace

TEST(LyricLineMapTests, IdsAreReusedLastFreedFirst)
{
    LyricLineMap map;
    EXPECT_EQ(map.Add(1, 1), 0);
    EXPECT_EQ(map.Add(1, 2), 1);
    EXPECT_EQ(map.Add(2, -1), 2);
    EXPECT_TRUE(map.EraseId(1));
    EXPECT_EQ(map.Add(1, 2), 1);
    EXPECT_TRUE(map.EraseId(0));
    // Ids 0 and then 2 are freed, so the next lines get 2, then 0, and only then the fresh id 3.
    // The failed second erase must not add 2 to the free ids again.
    EXPECT_TRUE(map.EraseId(2));
    EXPECT_FALSE(map.EraseId(2));
    EXPECT_EQ(map.Add(3, 1), 2);
    EXPECT_EQ(map.Add(3, 2), 0);
    EXPECT_EQ(map.Add(3, 3), 3);
}

TEST(LyricLineMapTests, AddWithIdFreesTheGap)
{
    LyricLineMap map;
    // Taking id 5 in an empty map puts the skipped ids 0 to 4 on the free list, and the next Add
    // takes the last of them, 4.
    EXPECT_EQ(map.AddWithId(5, LyricLine { 1, 1 }), 5);
    EXPECT_EQ(map.FreeIds(), (std::vector<std::int16_t> { 0, 1, 2, 3, 4 }));
    EXPECT_EQ(map.NextFreshId(), 6);
    EXPECT_EQ(map.Add(1, 2), 4);
    // An id asked for by number leaves the free list even from its middle.
    map.AddWithId(2, LyricLine { 1, 3 });
    EXPECT_EQ(map.FreeIds(), (std::vector<std::int16_t> { 0, 1, 3 }));
    map.AddWithId(2, LyricLine { 1, -1 });
    EXPECT_EQ(map.Find(2)->position, -1) << "an existing line is replaced";
}

TEST(LyricLineMapTests, FullAndNotFull)
{
    LyricLineMap map;
    // The 63 lines take ids 0 to 62, so one id is left; the 64th line fills the map.
    for (int i = 0; i < 63; ++i)
        map.Add(static_cast<std::int16_t>(i / 8), static_cast<std::int16_t>(i % 8 + 1));
    EXPECT_EQ(map.NextId(), 63);
    EXPECT_FALSE(map.IsFull());
    map.Add(9, 1);
    EXPECT_TRUE(map.IsFull());
}

TEST(LyricLineMapTests, PartQueriesAndMoves)
{
    LyricLineMap map;
    map.Add(4, -1);
    map.Add(4, 1);
    map.Add(4, 2);
    map.Add(5, 1);
    EXPECT_EQ(map.IdOf(4, 2), 2);
    EXPECT_EQ(map.IdOf(4, 3), -1);
    int below = 0, above = 0;
    map.CountSides(4, &below, &above);
    EXPECT_EQ(below, 2);
    EXPECT_EQ(above, 1);
    EXPECT_EQ(map.PositionRange(4), (std::pair<int, int> { -1, 2 }));
    // The count above sits in the low three bits and the count below in the bits over them: 1 + 2
    // * 8 = 17.
    EXPECT_EQ(map.SideCounts(4), (1 | (2 << 3)));
    // The sign of the shift picks the side: -2 moves the line above from -1 to -3 and leaves the
    // lines below alone.
    EXPECT_TRUE(map.ShiftSide(4, -2));
    EXPECT_EQ(Positions(map, 4), (std::vector<int> { -3, 1, 2 }));
    EXPECT_FALSE(map.ShiftSide(4, 0));
    EXPECT_TRUE(map.SwapPositions(1, 2));
    EXPECT_EQ(map.Find(1)->position, 2);
    EXPECT_FALSE(map.SwapPositions(1, 1));
    EXPECT_FALSE(map.SwapPositions(1, 40));

    // Id 9 does not exist yet, so Attach creates it; the second call moves the same line to part
    // 4, which is why erasing that part removes 4 lines.
    map.Attach(9, 5);
    EXPECT_EQ(map.Find(9)->position, 2) << "just below the part's lowest line";
    map.Attach(9, 4);
    EXPECT_EQ(map.Find(9)->partId, 4);
    EXPECT_EQ(map.ErasePart(4), 4);
    EXPECT_FALSE(map.HasLines(4));
    EXPECT_TRUE(map.HasLines(5));
}

TEST(LyricLineMapTests, RenumberingThroughDetach)
{
    LyricLineMap map;
    map.Add(0, 1);
    map.Add(1, 1);
    map.Add(2, 1);
    // Part p becomes -1 - p, so old numbers cannot be confused with new ones while parts are
    // reassigned. Reassign must come before EraseDetached, which drops the lines whose part is
    // still negative.
    map.DetachAll();
    EXPECT_EQ(map.Find(0)->partId, -1);
    EXPECT_EQ(map.Find(2)->partId, -3);
    map.Reassign(-3, 1); // old part 2 becomes part 1
    map.Reassign(-1, 0);
    map.EraseDetached(); // old part 1 is gone
    EXPECT_EQ(map.Find(0)->partId, 0);
    EXPECT_EQ(map.Find(1), nullptr);
    EXPECT_EQ(map.Find(2)->partId, 1);
    map.DetachAll();
    map.DetachAll();
    // Detaching a detached line lowers its part by 64, here -1 to -65; applying -1 - p again would
    // give 0 and attach it.
    EXPECT_EQ(map.Find(0)->partId, -65);
}

TEST(LyricLineMapTests, RebuildAfterReading)
{
    LyricLineMap map;
    map.AddWithId(0, LyricLine { 1, 1 });
    map.AddWithId(3, LyricLine { 1, 2 });
    map.AddWithId(7, LyricLine { 1, 3 });
    map.RebuildFreeIds();
    EXPECT_EQ(map.FreeIds(), (std::vector<std::int16_t> { 1, 2, 4, 5, 6 }));
    EXPECT_EQ(map.NextFreshId(), 8);
    EXPECT_EQ(map.NextId(), 6);
}

TEST(LyricLineMapTests, CopiesOfPartLines)
{
    LyricLineMap source;
    source.Add(3, -1);
    source.Add(4, 1);
    source.Add(3, 1);
    const LyricLineMap part = LyricLineMap::PartLines(source, 3);
    EXPECT_EQ(part.AllLines().size(), 2u);
    // The part copy is for looking up lines: its free list is empty and its fresh id 0 although it
    // holds two lines. CopyPartLines keeps the ids 0 and 2 as well, but also records the gap at 1.
    EXPECT_TRUE(part.FreeIds().empty());
    EXPECT_EQ(part.NextFreshId(), 0);
    LyricLineMap target;
    EXPECT_EQ(target.CopyPartLines(source, 3), 2);
    EXPECT_EQ(target.Find(2)->position, 1);
    EXPECT_EQ(target.FreeIds(), (std::vector<std::int16_t> { 1 }));
}

TEST(LyricLineMapTests, MatcherPairsLinesOutwardsFromTheStave)
{
    LyricLineMap source;
    source.Add(1, -2);
    source.Add(1, -1);
    source.Add(1, 1);
    source.Add(1, 2);
    LyricLineMap target;
    target.Add(6, 1); // id 0
    target.Add(6, -1); // id 1
    const LyricLineMap from = LyricLineMap::PartLines(source, 1);
    const LyricLineMap to = LyricLineMap::PartLines(target, 6);
    const LyricLineMatcher matcher(&from, &to);
    // Lines pair by side and distance from the stave; 0 means no partner, as for -2 and 2 here.
    // TargetId goes from the source id to its position, then to the partner's id, and gives -1 if
    // a step fails.
    EXPECT_EQ(matcher.MatchPosition(-1), -1);
    EXPECT_EQ(matcher.MatchPosition(1), 1);
    EXPECT_EQ(matcher.MatchPosition(-2), 0);
    EXPECT_EQ(matcher.MatchPosition(2), 0);
    EXPECT_EQ(matcher.TargetId(2), 0) << "source id 2 sits at position 1";
    EXPECT_EQ(matcher.TargetId(1), 1);
    EXPECT_EQ(matcher.TargetId(0), -1);
    EXPECT_EQ(matcher.TargetId(40), -1);

    const LyricLineMatcher empty(&from, nullptr);
    EXPECT_EQ(empty.MatchPosition(1), 0);
    EXPECT_EQ(empty.TargetId(2), -1);
}

TEST(LyricLineMapTests, DumpGoesToTheTrace)
{
    LyricLineMap map;
    map.Add(2, 1);
    map.Add(2, -1);
    map.EraseId(0);
    const TraceSink previous = SetTraceSink(Capture);
    gTrace.clear();
    DumpLyricLineMap(map, "map");
    // The earlier sink is put back before the checks, so later trace text does not land in this
    // string.
    SetTraceSink(previous);
    EXPECT_EQ(gTrace, "map  0 is free\r\nmap  1 ( 2,-1)\r\nmap  2 is next\r\n");
    EXPECT_EQ(FormatLyricLineMap(map, nullptr), " 0 is free\r\n 1 ( 2,-1)\r\n 2 is next\r\n");
}
