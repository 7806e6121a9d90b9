// The header lines of the score file one by one: what each reader takes
// from its line, what it refuses, and the version variants.
#include "document_test_support.h"
#include "notation/score/score.h"
#include "notation/model/item_words.h"
#include "score_file_test_support.h"

#include <gtest/gtest.h>

using namespace scorefile;

namespace {

class ScoreFileLinesTests : public ::testing::Test {
protected:
    // The file of a new score with one header line replaced, read back.
    std::unique_ptr<Score> ReadWith(std::string_view keyword, std::string_view line)
    {
        // Starts from a complete file of a new score, so a difference in what is read comes from
        // the one replaced line. An empty line text takes the keyword out of the file, which is
        // how a missing line is tested.
        Score source;
        return ReadBack(ReplaceLine(FileOf(source), keyword, line));
    }

    // Collects the message boxes of the reads, for the tests that check how a problem was
    // reported.
    RecordingDocumentServices services;
};

TEST_F(ScoreFileLinesTests, TimeSignatureNeedsADenominatorDividing64)
{
    const auto good = ReadWith("TIME-SIG:", "TIME-SIG:  6   8   99 ");
    EXPECT_EQ(good->TuneSettings().TimeSig().numerator, 6);
    // A whole note is 64 units, so 6/8 lasts 6 * 64 / 8 = 48, and the 99 stored on the line is
    // ignored.
    EXPECT_EQ(good->TuneSettings().TimeSig().barLength, 48) << "the bar length is recomputed";

    // 5 does not divide 64, a numerator of 0 gives an empty bar, and 999999 is out of range. The
    // default stays in these cases and the status remains 0: a bad time signature costs the line,
    // not the file.
    for (const char* line : { "TIME-SIG: 3 5 15", "TIME-SIG: 0 4 0", "TIME-SIG: 999999 4 0" }) {
        const auto read = ReadWith("TIME-SIG:", line);
        EXPECT_EQ(read->TuneSettings().TimeSig(), TIMESIG {}) << line;
        EXPECT_EQ(read->Status(), 0u) << line;
    }
}

TEST_F(ScoreFileLinesTests, TempoBeatTakesTheLengthWhenItHasANoteForm)
{
    // 24 units are a dotted crotchet, 16 + 8.
    const auto dotted = ReadWith("TEMPO:", "TEMPO: 24 80");
    EXPECT_EQ(ItemDuration(&dotted->TuneSettings().Tempo().beat), 24);
    EXPECT_EQ(dotted->TuneSettings().Tempo().perMinute, 80u);

    // No single note lasts 20 units, which would take 16 + 4. The beat keeps its 16, yet the 70
    // from the same line is still used.
    const auto odd = ReadWith("TEMPO:", "TEMPO: 20 70");
    EXPECT_EQ(ItemDuration(&odd->TuneSettings().Tempo().beat), 16) << "a crotchet beat stays";
    EXPECT_EQ(odd->TuneSettings().Tempo().perMinute, 70u);
}

TEST_F(ScoreFileLinesTests, ChannelLinesStopAtTheFirstMissingValue)
{
    // Ten values for sixteen channels: channels 0 to 9 take them and channel 10 keeps the default
    // of 128.
    const auto read = ReadWith("PATCH:", "PATCH: 1 2 3 4 5 6 7 8 9 10");
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ(read->TuneSettings().Channels().Patch(c), c + 1) << c;
    EXPECT_EQ(read->TuneSettings().Channels().Patch(10), 128) << "the others keep theirs";

    // Values no MIDI message may carry are skipped one by one.
    const auto odd = ReadWith("VOLUME:", "VOLUME: 200 100 127 128 1 1 1 1 1 1 1 1 1 1 1 1");
    // 200 and 128 lie above 127, so channels 0 and 3 keep their default of 127. A skipped value
    // still uses up its place, which is why channel 1 gets 100 and channel 4 gets 1.
    EXPECT_EQ(odd->TuneSettings().Channels().Volume(0), 127);
    EXPECT_EQ(odd->TuneSettings().Channels().Volume(1), 100);
    EXPECT_EQ(odd->TuneSettings().Channels().Volume(3), 127);
    EXPECT_EQ(odd->TuneSettings().Channels().Volume(4), 1);
}

TEST_F(ScoreFileLinesTests, StaveNameIsTrimmedAndStaysSoAfterwards)
{
    // The spaces after the name go, but the double space inside it is part of the name. The second
    // write and read shows that the trimmed form is stable.
    const auto read = ReadWith("STAVE:", "STAVE:     5  1   1   Violin  I  ");
    EXPECT_EQ(read->Structure().StaveName(0), "Violin  I");
    const auto again = ReadBack(FileOf(*read));
    EXPECT_EQ(again->Structure().StaveName(0), "Violin  I");
}

TEST_F(ScoreFileLinesTests, LyricMapRecordsOutsideTheLimitsAreRefused)
{
    auto source = MakeRichScore(1);
    std::string text = TextOf(FileOf(*source));
    // The first record's id (the low byte after the count) becomes 70.
    const std::size_t block = text.find("LYRICMAP:     \r\n") + 16;
    ASSERT_EQ(static_cast<unsigned char>(text[block]), 3u) << "three lines";
    // The 32-bit count takes the first four bytes of the block, so offset 4 is the low byte of the
    // first id. One bad record is dropped and the other two survive, with the status still 0.
    text[block + 4] = 70;

    const auto read = ReadBack(BytesOf(text));
    EXPECT_EQ(read->Status(), 0u);
    EXPECT_EQ(read->Parts().LyricLineMap().AllLines().size(), 2u);
    EXPECT_EQ(read->Parts().LyricLineMap().Find(70), nullptr);
}

TEST_F(ScoreFileLinesTests, LyricPositionsReadWithGapsCloseUpAroundTheStave)
{
    // Records (id, part id, position): (0, 0, 1), (1, 0, 2), (2, 3, -1).
    auto source = MakeRichScore(1);
    const std::string good = TextOf(FileOf(*source));
    const std::size_t block = good.find("LYRICMAP:     \r\n") + 16;
    ASSERT_EQ(static_cast<unsigned char>(good[block]), 3u);
    // Skips the 4 bytes of the count, 6 bytes for each earlier record, and the two 16-bit ids in
    // front of the position. Record 1 has its position at block + 14.
    const auto positionAt = [&](int record) { return block + 4 + 6 * static_cast<std::size_t>(record) + 4; };

    struct Case {
        const char* what;
        int record;
        std::int16_t position;
        std::vector<int> expected; // positions of lines 0, 1, 2 after reading
    };
    const Case cases[] = {
        { "a line far below", 1, 9, { 1, 2, -1 } },
        { "a line at 0", 0, 0, { 1, 2, -1 } },
        { "a gap above", 2, -5, { 1, 2, -1 } },
        { "a line crossed above", 1, -3, { 1, -2, -1 } },
    };
    for (const Case& c : cases) {
        std::string text = good;
        // The unsigned form makes splitting into bytes well defined: -5 is 0xFFFB and is stored as
        // FB FF.
        const auto raw = static_cast<std::uint16_t>(c.position);
        text[positionAt(c.record)] = static_cast<char>(raw & 0xFF);
        text[positionAt(c.record) + 1] = static_cast<char>(raw >> 8);
        const auto read = ReadBack(BytesOf(text));
        const ScoreStructure& s = read->Structure();
        std::vector<int> positions;
        for (std::int16_t id = 0; id < 3; ++id)
            positions.push_back(s.LyricLinePosition(id));
        EXPECT_EQ(positions, c.expected) << c.what;
        int below = 0;
        int above = 0;
        // The counts are derived from the expected positions, so the room reserved on either side
        // is checked against the same table.
        for (int p : c.expected)
            (p > 0 ? below : above) += 1;
        EXPECT_EQ(s.StaveLyricCount(0, 0), below) << c.what << ": the room below matches the lines";
        EXPECT_EQ(s.StaveLyricCount(0, 1), above) << c.what;
    }

    const auto intact = ReadBack(BytesOf(good));
    EXPECT_EQ(intact->Structure().LyricLinePosition(1), 2) << "a sound file reads as written";
    // With 2 as its second argument the count covers both sides: two lines below and one above.
    EXPECT_EQ(intact->Structure().StaveLyricCount(0, 2), 3);
}

// The values of BARS_AT: are read from its own line: a count that line does
// not hold refuses the file (the lines after it would be taken for bar
// times); fewer than the values there leaves the rest as unknown words.
TEST_F(ScoreFileLinesTests, BarsAtIsReadFromItsOwnLine)
{
    auto source = MakeRichScore(1);
    // The count of 4 is shared by both reads below, which differ only in how many values BARS_AT:
    // offers.
    Bytes bytes = ReplaceLine(FileOf(*source), "BARS:", "BARS: 4");
    std::uint16_t version = 0;
    ReadBack(ReplaceLine(bytes, "BARS_AT:", "BARS_AT: 0 48"), &version);
    EXPECT_EQ(version, 0) << "four values asked for, two on the line";
    // The four values are there to satisfy the count. They do not end up in the score, whose bar
    // times equal those of the source.
    const auto read = ReadBack(ReplaceLine(bytes, "BARS_AT:", "BARS_AT: 0 48 96 144"), &version);
    EXPECT_EQ(version, 25);
    EXPECT_EQ(read->Bars().Times(), source->Bars().Times()) << "rebuilt from strand 0 after the load";
}

TEST_F(ScoreFileLinesTests, EditModeTakesOnlyItsTwoStoredBits)
{
    const auto both = ReadWith("ED_MODE:", "ED_MODE:   3 ");
    EXPECT_EQ(both->EditMode(), 0x0003);
    const auto none = ReadWith("ED_MODE:", "ED_MODE:   0 ");
    EXPECT_EQ(none->EditMode(), 0x0000);
    // Of 8006 only the value 2 is left, because bits above the lowest two are dropped.
    const auto extra = ReadWith("ED_MODE:", "ED_MODE:   8006 ");
    EXPECT_EQ(extra->EditMode(), 0x0002) << "neither playing nor broken comes from a file";
    EXPECT_FALSE(extra->IsBroken());
    // Without the line the mode is 1, which differs from the 0 that a stored 0 gives.
    const auto missing = ReadWith("ED_MODE:", "");
    EXPECT_EQ(missing->EditMode(), 0x0001);
}

TEST_F(ScoreFileLinesTests, TextBlockRules)
{
    Score source;
    Bytes bytes = FileOf(source);
    bytes = ReplaceLine(bytes, "TITLE:", "TITLE:    0 1 201   1 9 202 0 0 ");
    // The second row has no keyword of its own and fills footer block 1.
    bytes = ReplaceLine(
        bytes, "FOOTTEXT:", "FOOTTEXT:    0 0 200   0 9 602 0 5 \r\n           0 0 200   0 9 602 0 -3 ");
    const auto read = ReadBack(bytes);

    EXPECT_EQ(read->TextBlockAt(kTextBlockTitle, 0).inUse, 0) << "no string, not in use";
    // The positive 5 at the end of the first row comes back as -1, while the -3 of the second row
    // is kept.
    EXPECT_EQ(read->TextBlockAt(kTextBlockFooter, 0).value2, -1);
    EXPECT_EQ(read->TextBlockAt(kTextBlockFooter, 1).value2, -3);
}

TEST_F(ScoreFileLinesTests, LayoutLinesFillThePageSettings)
{
    Score source;
    // The numbers checked below differ from one another, so a value landing in the wrong field
    // shows. In order, the first goes to spacing[1], the third is halved into spacing[2], the
    // fourth is the header, the fifth spacing[3] and the sixth the title.
    Bytes bytes = ReplaceLine(FileOf(source), "LAYOUT_1:", "LAYOUT_1: 6 12 17 30 5 40 20");
    bytes = ReplaceLine(bytes, "LAYOUT_5:", "");
    const auto read = ReadBack(bytes);

    const PageSettings& page = read->PageSettings();
    EXPECT_EQ(page.spacing[1], 6);
    EXPECT_EQ(page.spacing[2], 8) << "17 / 2";
    EXPECT_EQ(page.spacing[3], 5);
    EXPECT_EQ(page.spacing[4], 5) << "without LAYOUT_5: word 5 follows word 4";
    EXPECT_EQ(page.plan[PageSettings::kHeaderFirst], 30);
    EXPECT_EQ(page.plan[PageSettings::kTitleFirst], 40);
}

TEST_F(ScoreFileLinesTests, ZeroPoolSizeFailsTheLineAndItsTokensReadAsKeywords)
{
    auto source = MakeRichScore(1);
    std::string text = TextOf(FileOf(*source));
    const std::size_t at = text.find("STRINGS:");
    // Two characters replace two, so the bytes behind the line stay where they were. A size of 0
    // then leaves them unclaimed by the pool, but the file is not refused.
    text.replace(text.find("\r\n", at) - 2, 2, " 0");
    const auto read = ReadBack(BytesOf(text));
    // The pool's bytes and id table are then read as tokens, reported once.
    EXPECT_EQ(read->Status(), 0u);
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_NE(services.boxes[0].find("Unrecognised keyword"), std::string::npos);
    EXPECT_EQ(read->Texts().Pool().Size(), 1) << "the pool keeps its empty text alone";
    EXPECT_EQ(read->TuneFlags(), 6) << "the lines after it are read";
}

TEST_F(ScoreFileLinesTests, DamagedStringTableRefusesTheFile)
{
    auto source = MakeRichScore(1);
    std::string text = TextOf(FileOf(*source));
    // The id table's first record is {0, 1, 0}; point its offset into a text.
    const std::size_t table = text.find("\r\n", text.find("STRINGS:") + 10);
    const std::size_t records = text.find("0006 ", table);
    ASSERT_NE(records, std::string::npos);
    const std::size_t firstRecord = text.find("\r\n", records) + 2;
    // Changes the record's offset from 0 to 3 without moving any text. The file is refused here,
    // unlike with a pool size of 0, because the table no longer agrees with the pool.
    text.replace(firstRecord + 12, 2, "03");

    const auto read = ReadBack(BytesOf(text));
    EXPECT_NE(read->Status() & ScoreLayout::kStatusUnusable, 0u);
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_NE(services.boxes[0].find("table of texts"), std::string::npos) << "[" << services.boxes[0] << "]";
}

TEST_F(ScoreFileLinesTests, SavedByTakesUpToFourNumbers)
{
    const auto read = ReadWith("SAVED_BY:", "SAVED_BY:  6.0");
    // Filled with 9 so that the zeros for the absent third and fourth numbers must have been
    // written by the call.
    std::uint16_t v[4] = { 9, 9, 9, 9 };
    read->SavedByVersion(v);
    EXPECT_EQ((std::vector<int> { v[0], v[1], v[2], v[3] }), (std::vector<int> { 6, 0, 0, 0 }));
}

TEST_F(ScoreFileLinesTests, CaretOutsideTheScoreKeepsTheDefault)
{
    const auto good = ReadWith("CARET:", "CARET:       2 7 1 -3");
    EXPECT_EQ(good->SavedCaret(), (CaretPosition { 2, 7, 1, -3 }));
    // One number out of range discards the whole line: 7, 1 and -3 were accepted above, yet none
    // of them is kept here.
    const auto bad = ReadWith("CARET:", "CARET:       99 7 1 -3");
    EXPECT_EQ(bad->SavedCaret(), (CaretPosition { 0, 1, 0, 0 }));
}

TEST_F(ScoreFileLinesTests, KeysOutsideTheCircleOfFifthsAreRefused)
{
    // Key signatures run from -7 to 7, so both 40 and -9 are out of range and the key stays 0.
    const auto read = ReadWith("KEY--SIG:", "KEY--SIG: 40");
    EXPECT_EQ(read->TuneSettings().Key(), 0);
    const auto score = ReadWith("SCOREKEY:", "SCOREKEY: -9");
    EXPECT_EQ(score->Structure().ScoreKey(), 0);
}

TEST_F(ScoreFileLinesTests, StateOfOneReadDoesNotReachTheNext)
{
    // After a read whose BARS: gave 6, a file whose BARS_AT: has no BARS:
    // before it takes no values: they are read as (unknown) keywords.
    auto source = MakeRichScore(2);
    ReadBack(FileOf(*source));
    // No box may be left over from the first read, since the single box counted below has to
    // belong to the second.
    ASSERT_TRUE(services.boxes.empty());
    Score plain;
    const auto read = ReadBack(ReplaceLine(FileOf(plain), "BARS:", ""));
    EXPECT_EQ(read->Status(), 0u);
    ASSERT_EQ(services.boxes.size(), 1u);
    // The 0 is the first value of BARS_AT:, now read as a keyword because no count claimed it.
    EXPECT_NE(services.boxes[0].find("Unrecognised keyword: '0'"), std::string::npos) << services.boxes[0];
}

} // namespace
