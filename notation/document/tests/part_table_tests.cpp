// The part table: ids, staves, channels, labels, renumbering with the lyric
// lines, and the PARTS:/PART:/PART_2: header lines.
#include "notation/score/part_table.h"
#include "notation/document/token_reader.h"

#include <gtest/gtest.h>

namespace {
// The line readers run on a text standing for the rest of the header.
PartLineResult ReadParts(PartTable& table, std::string_view text, PartLineCounters& counters)
{
    TokenReader tokens(text);
    return table.ReadPartsLine(tokens, counters);
}
// The line doesn't say which part it describes: `counters.part` does, and it moves on after each
// line read in full. One counters object must therefore serve all lines of a header.
PartLineResult ReadPart(PartTable& table, std::string_view text, PartLineCounters& counters)
{
    TokenReader tokens(text);
    return table.ReadPartLine(tokens, counters);
}
// PART_2: lines are counted by `counters.part2`, apart from the PART: lines, so the n-th of them
// belongs to the n-th part wherever it stands.
PartLineResult ReadPart2(PartTable& table, std::string_view text, PartLineCounters& counters)
{
    TokenReader tokens(text);
    return table.ReadPart2Line(tokens, counters);
}
} // namespace

TEST(PartTableTests, NewTableGivesIdsStavesAndChannel)
{
    const PartTable table(3, 2);

    EXPECT_EQ(table.Count(), 3);
    // The loop covers all 64 slots, not just the three in use. Free slots read id and stave -1 and
    // channel 0, but share the flags 3 and the unset clef with the used ones.
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(table.Id(i), i < 3 ? i : -1) << i;
        EXPECT_EQ(table.StaveId(i), i < 3 ? i : -1) << i;
        EXPECT_EQ(table.MidiChannel(i), i < 3 ? 2 : 0) << i;
        EXPECT_EQ(table.Flags(i), 3u) << i;
        EXPECT_EQ(table.Clef(i).code, kClefUnset) << i;
    }
    EXPECT_EQ(table.Id(64), -1) << "outside the table reads a free slot";
    EXPECT_EQ(table.Id(-1), -1);
}

TEST(PartTableTests, ChannelsOutsideZeroToFifteenAreRefused)
{
    // The part index is checked as well as the channel: 70 lies beyond the 64 slots. A refused
    // call leaves the old channels, so part 1 still has 15 after the attempts with 16, -1 and 200.
    PartTable table(2, 0);
    EXPECT_TRUE(table.SetPartMidiChannel(1, 15));
    EXPECT_FALSE(table.SetPartMidiChannel(1, 16));
    EXPECT_FALSE(table.SetPartMidiChannel(1, -1));
    EXPECT_FALSE(table.SetAllMidiChannels(200));
    EXPECT_FALSE(table.SetPartMidiChannel(70, 3));
    EXPECT_EQ(table.MidiChannel(1), 15);
    EXPECT_EQ(table.MidiChannel(0), 0);
}

TEST(PartTableTests, DisplayNamesFallBackToStrandLabelsOfTheId)
{
    PartTable table(5, 0);
    // Names are trimmed for display, and one that is blank after trimming counts as no name. The
    // fallback label shows the id plus 1, so id 4 gives 5 and id 9 gives 10.
    table.SetName(1, "  Flute ");
    table.SetName(4, "  ");
    EXPECT_EQ(table.DisplayName(0), "(Strand 1)");
    EXPECT_EQ(table.DisplayName(1), "Flute");
    EXPECT_EQ(table.DisplayName(4), "(Strand 5)");
    table.SetId(4, 9);
    EXPECT_EQ(table.DisplayName(4), "(Strand 10)") << "the label uses the id, not the index";

    struct Case {
        const char* text;
        bool label;
    };
    // The opening parenthesis is required, while the closing one and the number may be missing.
    // Extra blanks are allowed, but other text in place of the number makes it an ordinary name.
    const Case cases[] = {
        { "(Strand 12)", true },
        { "  ( Strand  7 ) ", true },
        { "(Strand", true },
        { "Strand 12)", false },
        { "(Strand Oboe)", false },
        { "Oboe", false },
        { "   ", false },
        { "", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsStrandLabel(c.text), c.label) << '"' << c.text << '"';
}

TEST(PartTableTests, SearchesOverStavesAndIds)
{
    PartTable table(0, 0);
    Part part;
    part.id = 7;
    table.AddPart(2, part);
    // The result is the index of the new part, not its id: index 1 gets id 7 + 1 = 8. The next
    // call adds index 2 with id 9, on stave 2 beside part 0.
    EXPECT_EQ(table.AddPartForStave(5), 1);
    EXPECT_EQ(table.Id(1), 8) << "a new part's id follows the largest";
    table.AddPartForStave(2);
    table.SetPart2Value(0, -3);
    table.SetPart2Value(2, 3);

    EXPECT_EQ(table.IndexOfId(8), 1);
    EXPECT_EQ(table.IndexOfId(3), -1);
    EXPECT_EQ(table.MaxId(), 9);
    EXPECT_EQ(table.LastPartOnStave(2), 2);
    EXPECT_TRUE(table.IsFirstOnItsStave(0));
    EXPECT_FALSE(table.IsFirstOnItsStave(2));
    // The size is compared without the sign, but the value comes back with it, so -3 at index 0
    // wins over the equal 3 at index 2.
    EXPECT_EQ(table.LargestPart2Value(), -3) << "the first of equal absolute values";

    // FindNextOnStave takes no stave: it continues the search that FindFirstOnStave began, whose
    // state the table keeps. Once the search has run out, it goes on giving -1.
    EXPECT_EQ(table.FindFirstOnStave(2), 0);
    EXPECT_EQ(table.FindNextOnStave(), 2);
    EXPECT_EQ(table.FindNextOnStave(), -1);
    EXPECT_EQ(table.FindNextOnStave(), -1);

    PartTable placed(table);
    EXPECT_TRUE(placed.AllPartsPlaced(table));
    placed.SetStaveId(1, -1);
    EXPECT_FALSE(placed.AllPartsPlaced(table)) << "a part on no stave is not placed";
    // Cutting the table to one part leaves only id 7, so ids 8 and 9 of the other table have no
    // counterpart here.
    placed.SetCount(1);
    EXPECT_FALSE(placed.AllPartsPlaced(table)) << "a missing id is not placed";
}

TEST(PartTableTests, AddingPastSixtyFourPartsIsRefused)
{
    // With 63 parts one slot is free, index 63. After that both ways of adding a part give -1 and
    // the count stays at 64.
    PartTable table(63, 0);
    EXPECT_EQ(table.AddPartForStave(0), 63);
    EXPECT_EQ(table.AddPartForStave(0), -1);
    EXPECT_EQ(table.AddPart(0, Part {}), -1);
    EXPECT_EQ(table.Count(), 64);
}

TEST(PartTableTests, PerStaveSettersReachOnlyThatStave)
{
    PartTable table(3, 0);
    table.SetStaveId(2, 0); // parts 0 and 2 share stave 0
    table.SetPart2Value(2, 4);

    // The first argument is a part index, unlike the stave numbers taken by the setters below: no
    // part is on stave 2 any more. The call returns that part's old value, 4, and also changes
    // part 0, which shares its stave.
    EXPECT_EQ(table.SetPart2ValueOnStave(2, -1), 4);
    EXPECT_TRUE(table.SetClefOnStave(0, ClefFromCode(kClefBass)));
    EXPECT_TRUE(table.SetNameOnStave(0, "Piano"));
    EXPECT_TRUE(table.SetTranspositionKeyOnStave(0, -2));

    for (int i : { 0, 2 }) {
        EXPECT_EQ(table.Part2Value(i), -1);
        EXPECT_EQ(table.Clef(i).code, kClefBass);
        EXPECT_EQ(table.Name(i), "Piano");
        EXPECT_EQ(table.TranspositionKey(i), -2);
    }
    EXPECT_EQ(table.Part2Value(1), 0);
    EXPECT_EQ(table.Clef(1).code, kClefUnset);
    EXPECT_TRUE(table.Name(1).empty());

    PartTable empty(0, 0);
    // A setter that finds no part on the stave reports false.
    EXPECT_FALSE(empty.SetNameOnStave(0, "x"));
}

TEST(PartTableTests, CompatibilityTreatsUnsetClefAsWildcard)
{
    PartTable table(3, 0);
    table.SetClef(0, ClefFromCode(kClefTreble));
    table.SetClef(1, ClefFromCode(kClefBass));
    // Part 2 has no clef and so goes with either neighbour, though parts 0 and 1 don't go with
    // each other. Compatibility can't be chained from part to part.
    EXPECT_TRUE(table.PartsCompatible(0, 2));
    EXPECT_TRUE(table.PartsCompatible(2, 1));
    EXPECT_FALSE(table.PartsCompatible(0, 1));
    // Equal clefs leave the transposition as the one difference between parts 0 and 1.
    table.SetClef(1, ClefFromCode(kClefTreble));
    table.SetTransposition(1, ValuePair { -2, 0 });
    EXPECT_FALSE(table.PartsCompatible(0, 1)) << "transpositions differ";
}

TEST(PartTableTests, RenumberingCarriesLyricLinesAlong)
{
    // Parts with ids 5 and 2 (what removing parts leaves); part id 9 is gone.
    PartTable table(2, 0);
    table.SetId(0, 5);
    table.SetId(1, 2);
    LyricLineMap& lines = table.LyricLineMap();
    // Add returns a key for the line. The keys stay valid through renumbering, and only the part
    // id stored under them changes.
    const std::int16_t a = lines.Add(5, 1);
    const std::int16_t b = lines.Add(2, -1);
    const std::int16_t gone = lines.Add(9, 1);

    // Each part's new id is its index, so 5 becomes 0 and 2 becomes 1, and the lyric lines follow
    // the same mapping. Id 9 belongs to no part, so its line has nothing to map to.
    EXPECT_TRUE(table.RenumberParts());

    EXPECT_EQ(table.Id(0), 0);
    EXPECT_EQ(table.Id(1), 1);
    EXPECT_EQ(table.Id(2), -1);
    ASSERT_NE(lines.Find(a), nullptr);
    EXPECT_EQ(lines.Find(a)->partId, 0);
    ASSERT_NE(lines.Find(b), nullptr);
    EXPECT_EQ(lines.Find(b)->partId, 1);
    EXPECT_EQ(lines.Find(gone), nullptr) << "lines of a part that is gone are erased";

    const PartTable copy(table);
    EXPECT_EQ(copy.LyricLineMap().Find(b)->partId, 1) << "copies carry the map";
}

TEST(PartTableTests, PartLineReadsTokensAndTrimmedName)
{
    PartTable table(0, 0);
    PartLineCounters counters;
    ASSERT_EQ(ReadParts(table, " 2 \r\n", counters), PartLineResult::kOk);
    // The tokens are stave, clef, transposition key, transposition word, flags and channel. The
    // rest of the line is the name, trimmed at its ends but with its inner double blank kept.
    ASSERT_EQ(ReadPart(table, "      0  1  0   0  3  0  Violin  I\r\n", counters), PartLineResult::kOk);
    ASSERT_EQ(ReadPart(table, " 1 2 -2 -1 1 9 \r\n", counters), PartLineResult::kOk);
    // This line comes after both PART: lines and still goes to part 0, as it is the first PART_2:
    // line read.
    ASSERT_EQ(ReadPart2(table, "      -1\r\n", counters), PartLineResult::kOk);

    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table.StaveId(0), 0);
    EXPECT_EQ(table.Clef(0).code, kClefTreble);
    EXPECT_EQ(table.TranspositionKey(0), 0);
    EXPECT_EQ(table.TranspositionWord(0), 0);
    EXPECT_EQ(table.Flags(0), 3u);
    EXPECT_EQ(table.MidiChannel(0), 0);
    EXPECT_EQ(table.Name(0), "Violin  I");
    EXPECT_EQ(table.Part2Value(0), -1);
    EXPECT_EQ(table.Id(1), 1);
    EXPECT_EQ(table.Clef(1).code, kClefBass);
    EXPECT_EQ(table.TranspositionKey(1), -2);
    EXPECT_EQ(table.TranspositionWord(1), -1);
    EXPECT_EQ(table.MidiChannel(1), 9);
    EXPECT_EQ(table.Name(1), "");
    EXPECT_EQ(table.Part2Value(1), 0) << "no PART_2: line for the second part";
}

TEST(PartTableTests, HeaderLinesRoundTrip)
{
    PartTable source(2, 4);
    source.SetName(0, "Oboe");
    source.SetClef(0, ClefFromCode(kClefTreble));
    source.SetTransposition(1, ValuePair { -3, -1 });
    source.SetClef(1, ClefFromCode(kClefBass));
    source.SetFlags(1, 0x81);
    source.SetPart2Value(1, 2);

    // The exact text is compared, column padding and the blank before the line end included, so a
    // change of field width shows up here.
    EXPECT_EQ(source.WritePartsHeader(), "PARTS:     2 \r\n");
    EXPECT_EQ(source.WritePartHeader(0), "PART:       0  1   0   0  3  4 Oboe\r\nPART_2:       0\r\n");

    PartTable read(0, 0);
    PartLineCounters counters;
    // The readers expect the text that follows the tag, so everything up to the first colon is cut
    // off.
    const auto payload = [](const std::string& line) { return line.substr(line.find(':') + 1); };
    ASSERT_EQ(ReadParts(read, payload(source.WritePartsHeader()), counters), PartLineResult::kOk);
    for (int i = 0; i < 2; ++i) {
        const std::string lines = source.WritePartHeader(i);
        // WritePartHeader returns the PART: and PART_2: lines as one string, which has to be split
        // because each line has its own reader.
        const std::size_t split = lines.find("PART_2:");
        ASSERT_EQ(ReadPart(read, payload(lines.substr(0, split)), counters), PartLineResult::kOk);
        ASSERT_EQ(ReadPart2(read, payload(lines.substr(split)), counters), PartLineResult::kOk);
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(read.StaveId(i), source.StaveId(i));
        EXPECT_EQ(read.Clef(i).code, source.Clef(i).code);
        EXPECT_EQ(read.TranspositionKey(i), source.TranspositionKey(i));
        EXPECT_EQ(read.TranspositionWord(i), source.TranspositionWord(i));
        EXPECT_EQ(read.Flags(i), source.Flags(i));
        EXPECT_EQ(read.MidiChannel(i), source.MidiChannel(i));
        EXPECT_EQ(read.Name(i), source.Name(i));
        EXPECT_EQ(read.Part2Value(i), source.Part2Value(i));
    }
}

TEST(PartTableTests, BadHeaderLinesAreRefused)
{
    PartTable table(1, 0);
    PartLineCounters counters;
    // Too many parts gives a result of its own, while a negative or missing count is a plain
    // failure.
    EXPECT_EQ(ReadParts(table, " 65 ", counters), PartLineResult::kTooMany);
    EXPECT_EQ(ReadParts(table, " -1 ", counters), PartLineResult::kFailed);
    EXPECT_EQ(ReadParts(table, "  ", counters), PartLineResult::kFailed);
    EXPECT_EQ(table.Count(), 1) << "a refused count changes nothing";

    // The stave is stored as soon as it is read, before the missing tokens make the line fail. As
    // the counter stays at 0, another PART: line would fill the same part.
    EXPECT_EQ(ReadPart(table, " 4 1 ", counters), PartLineResult::kFailed);
    EXPECT_EQ(table.StaveId(0), 4) << "a short line keeps what it set";
    EXPECT_EQ(counters.part, 0) << "and does not count";

    // Slots run from 0 to 63, so a counter of 64 has no part left to fill, and even complete lines
    // are refused.
    counters.part = 64;
    counters.part2 = 64;
    EXPECT_EQ(ReadPart(table, " 0 1 0 0 3 0 x", counters), PartLineResult::kFailed);
    EXPECT_EQ(ReadPart2(table, " 1", counters), PartLineResult::kFailed);
}
