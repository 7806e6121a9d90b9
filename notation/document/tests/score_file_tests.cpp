// The score file: the writer's header lines and order, the round trip of a
// whole score, the header reader's rules (signature, versions, flags,
// keywords, end marker) and what the reader refuses before any music is read.
#include "document_test_support.h"
#include "notation/score/score.h"
#include "notation/document/score_file_keywords.h"
#include "notation/model/item_tests.h"
#include "score_file_test_support.h"

#include <gtest/gtest.h>

using namespace scorefile;

namespace {

// Each test runs a score through the writer and the reader in memory. It builds one with
// MakeRichScore or a plain Score, turns it into bytes with FileOf, often edits the text of that
// image, and loads the result with ReadBack. The outcome is judged by the returned version, the
// status bits, the fields of the new score, or a second write compared with the first. The
// fixture's services record the message boxes of the whole test, so a test that loops over cases
// clears them before each one.
class ScoreFileTests : public ::testing::Test {
protected:
    // The number of message boxes whose text contains the fragment.
    int Boxes(std::string_view fragment) const { return services.Boxes(fragment); }

    RecordingDocumentServices services;
};

// Comparing two writes catches whatever the writer puts out and the reader drops or changes. It
// can't show a value that the writer leaves out both times, which is why the next test compares
// the fields themselves.
TEST_F(ScoreFileTests, RoundTripGivesIdenticalBytes)
{
    const auto source = MakeRichScore();
    const Bytes first = FileOf(*source);

    std::uint16_t version = 0;
    const auto read = ReadBack(first, &version);
    ASSERT_EQ(version, 25);
    EXPECT_EQ(read->Status(), 0u);
    // The streamed front() is evaluated only when the expectation fails, and then the list has at
    // least one box, so an empty list is never read.
    EXPECT_TRUE(services.boxes.empty()) << services.boxes.front();
    const Bytes second = FileOf(*read);

    EXPECT_EQ(TextOf(second), TextOf(first));
}

// Compares the read score with its source field by field. The ASSERT lines guard counts and
// pointers that later lines index or dereference, so a short read stops the test instead of
// running past the end.
TEST_F(ScoreFileTests, RoundTripKeepsStructureSettingsTextsAndMusic)
{
    const auto source = MakeRichScore();
    const auto read = ReadBack(FileOf(*source));

    const ScoreStructure& structure = read->Structure();
    ASSERT_EQ(structure.StaveCount(), 3);
    EXPECT_EQ(structure.StaveName(0), "Flute and Oboe");
    EXPECT_EQ(structure.StaveKind(2), 'P');
    ASSERT_NE(structure.StavePercussionMap(2), nullptr);
    EXPECT_EQ(structure.StavePercussionMap(2)->EntryAt(20).keys,
        source->Structure().StavePercussionMap(2)->EntryAt(20).keys);
    EXPECT_EQ(structure.StavePercussionMap(0), nullptr);
    // Three staves give three parts, and MakeRichScore adds the oboe as a fourth at index 3, lying
    // on the stave with id 0 beside the flute.
    ASSERT_EQ(read->PartCount(), 4);
    EXPECT_EQ(read->Parts().Name(3), "Oboe");
    EXPECT_EQ(read->Parts().MidiChannel(3), 3);
    EXPECT_EQ(read->Parts().StaveId(3), 0);
    EXPECT_EQ(read->Parts().LyricLineMap().AllLines(), source->Parts().LyricLineMap().AllLines());
    EXPECT_EQ(structure.StaveEntryAt(0)->LyricWord(), source->Structure().StaveEntryAt(0)->LyricWord());

    EXPECT_EQ(read->TuneSettings().Key(), -2);
    EXPECT_EQ(read->TuneSettings().TimeSig(), source->TuneSettings().TimeSig());
    EXPECT_EQ(TempoBeatLength(read->TuneSettings().Tempo()), 8);
    EXPECT_EQ(read->TuneSettings().Tempo().perMinute, 96u);
    EXPECT_EQ(read->TuneSettings().Channels(), source->TuneSettings().Channels());
    EXPECT_EQ(read->TuneSettings().DynamicsTable(), source->TuneSettings().DynamicsTable());
    EXPECT_EQ(read->TuneSettings().Swing(), 33);
    EXPECT_EQ(read->FileWord(), 0x1234);
    EXPECT_EQ(read->TuneFlags(), 0x0006);
    EXPECT_TRUE(read->SwingIsOn());
    EXPECT_EQ(read->PageSettings(), source->PageSettings());

    EXPECT_EQ(read->TextBlockText(kTextBlockTitle, 0), "A Song for Testing");
    EXPECT_TRUE(read->TextBlockInUse(kTextBlockTitle, 0));
    EXPECT_EQ(read->TextBlockText(kTextBlockHeader, 1), "Page header");
    LOGFONT font;
    ASSERT_TRUE(read->TextBlockFont(font, kTextBlockTitle, 0));
    EXPECT_STREQ(font.lfFaceName, "Title Face");
    EXPECT_EQ(read->LyricFontId(), source->LyricFontId());
    EXPECT_EQ(read->Texts().Objects().Get(1), source->Texts().Objects().Get(1));

    for (int p = 0; p < 4; ++p) {
        const Strand& a = source->StrandAt(p);
        const Strand& b = read->StrandAt(p);
        // Both strands are indexed with the same i below, so their cell counts must agree first.
        ASSERT_EQ(b.Count(), a.Count()) << p;
        for (int i = 0; i < a.Count(); ++i) {
            EXPECT_EQ(b.CellAt(i).word, a.CellAt(i).word) << p << "/" << i;
            const CPT* x = &a.CellAt(i);
            const CPT* y = &b.CellAt(i);
            // Walks the item chains of the two cells side by side and stops at the end of the
            // shorter one.
            for (; x != nullptr && y != nullptr; x = x->next, y = y->next) {
                // Reading gives every span marker hide level 7, whatever was written, so those
                // bits are added to the expected word. FillStrand sets them already on its start
                // and end cells, where the OR changes nothing.
                const std::uint32_t hidden = ItemIsSpanMarker(&x->item.word) ? 0x0E000000u : 0u;
                EXPECT_EQ(y->item.word.w, x->item.word.w | hidden) << p << "/" << i;
                EXPECT_EQ(y->item.info, x->item.info) << p << "/" << i;
            }
            // Catches chains of different length: after the loop both pointers must be null, and
            // if just one is, a cell has lost or gained an item.
            EXPECT_EQ(x == nullptr, y == nullptr) << p << "/" << i;
        }
    }
    EXPECT_EQ(read->Bars().Times(), source->Bars().Times());
}

// Fixes the exact spelling of the header, spaces included, because a round trip would still pass
// if writer and reader changed their format together.
TEST_F(ScoreFileTests, HeaderLinesHaveTheirLiteralForms)
{
    auto score = MakeRichScore(1);
    const std::string header = HeaderOf(FileOf(*score));

    // rfind with position 0 can match only at the very start, so this tests the prefix without
    // searching the rest of the header.
    EXPECT_EQ(header.rfind("QSKSX:        25   1\r\nSAVED_BY:  ", 0), 0u) << header.substr(0, 40);
    // The third time signature number is the bar length: a crotchet counts 16, so 3/4 gives 3 * 16
    // = 48.
    EXPECT_NE(header.find("\r\nKEY--SIG: -2\r\nTIME-SIG:  3   4   48 \r\nTEMPO:  8 96\r\nSWING: 33 \r\n"),
        std::string::npos);
    EXPECT_NE(header.find("\r\nSTAVES:    3 \r\n"), std::string::npos);
    EXPECT_NE(header.find("\r\nSTAVE:     5  1   2  Flute and Oboe\r\n"), std::string::npos);
    EXPECT_NE(header.find("\r\nPARTS:     4 \r\n"), std::string::npos);
    EXPECT_NE(header.find("\r\nED_MODE:   3 \r\n"), std::string::npos);
    EXPECT_NE(header.find("\r\nLYRICFONT:      "), std::string::npos);
    EXPECT_NE(header.find("\r\nGFRAME:       0 0 \r\n"), std::string::npos);
    EXPECT_NE(header.find("\r\nLOGFONTS:     0002 0040 0000 0001 "), std::string::npos);
    const std::string end = "!END OF HEADER INFORMATION!\x1a\r\n";
    EXPECT_EQ(header.substr(header.size() - end.size()), end);

    // Every keyword but the comment is written, the stave and part lines once
    // per stave and part, the percussion line once per percussion stave, the
    // lyric map because the score has lyric lines.
    for (int id = 0; id < kHeaderSectionCount; ++id) {
        const std::string keyword(kScoreFileKeywords[static_cast<std::size_t>(id)]);
        std::size_t count = 0;
        // Counts a hit only at the start of a line, since a keyword may also turn up inside a
        // longer keyword or in a text value.
        for (std::size_t at = header.find(keyword); at != std::string::npos;
             at = header.find(keyword, at + 1))
            count += (at == 0 || header[at - 1] == '\n') ? 1 : 0;
        // A keyword added to kScoreFileKeywords is expected exactly once by default. One that is
        // written per stave or part, or only sometimes, needs its own case here.
        std::size_t expected = keyword == "//" ? 0 : 1;
        if (keyword == "STAVE:")
            expected = 3;
        if (keyword == "PART:" || keyword == "PART_2:")
            expected = 4;
        EXPECT_EQ(count, expected) << keyword;
    }
}

TEST_F(ScoreFileTests, ScoreWithoutLyricLinesHasNoLyricMapLine)
{
    Score score;
    const Bytes bytes = FileOf(score);
    EXPECT_EQ(TextOf(bytes).find("LYRICMAP:"), std::string::npos);

    const auto read = ReadBack(bytes);
    EXPECT_EQ(read->Status(), 0u);
    EXPECT_TRUE(read->Parts().LyricLineMap().IsEmpty());
    EXPECT_EQ(read->StrandAt(0).Count(), score.StrandAt(0).Count());
}

TEST_F(ScoreFileTests, OldSignatureReadsLikeTheNewOne)
{
    auto source = MakeRichScore(1);
    const Bytes bytes = FileOf(*source);
    std::string text = TextOf(bytes);
    // Swaps the six characters of "QSKSX:" for the older three-character signature. The score is
    // written back with the new signature, so the last check compares with the unedited text.
    text.replace(0, 6, "SX:");

    const auto read = ReadBack(BytesOf(text));
    EXPECT_EQ(read->Status(), 0u);
    EXPECT_EQ(TextOf(FileOf(*read)), TextOf(bytes));
}

// Tries the versions 12 and 26, which the reader must turn down with a single message that names
// both the file's format and the current one.
TEST_F(ScoreFileTests, VersionsOutsideTheReadableRangeAreRefused)
{
    Score source;
    const std::string text = TextOf(FileOf(source));
    struct Case {
        const char* version;
        const char* shown;
    };
    for (const Case c : { Case { "12", "format 12." }, Case { "26", "format 26." } }) {
        services.boxes.clear();
        std::string changed = text;
        // The first "25" in the text is the version, because it stands in the first line straight
        // after the signature.
        changed.replace(changed.find("25"), 2, c.version);
        // Starts at 1 so that the 0 checked below must have come from the load.
        std::uint16_t version = 1;
        const auto read = ReadBack(BytesOf(changed), &version);
        EXPECT_EQ(version, 0) << c.version;
        // Comparing with the whole mask demands that each bit of kStatusUnusable is set, not just
        // one of them.
        EXPECT_EQ(read->Status() & ScoreLayout::kStatusUnusable, ScoreLayout::kStatusUnusable) << c.version;
        ASSERT_EQ(services.boxes.size(), 1u) << c.version;
        EXPECT_NE(services.boxes[0].find(c.shown), std::string::npos) << services.boxes[0];
        EXPECT_NE(services.boxes[0].find("The current format is 25."), std::string::npos);
    }
}

TEST_F(ScoreFileTests, WrongByteOrderFlagIsReportedAndReadingGoesOn)
{
    Score source;
    std::string text = TextOf(FileOf(source));
    // The first match lies in the signature line, "QSKSX:        25   1". Both strings are six
    // characters long, so nothing after the flag moves.
    text.replace(text.find("   1\r\n"), 6, "   0\r\n");

    std::uint16_t version = 0;
    const auto read = ReadBack(BytesOf(text), &version);
    EXPECT_EQ(version, 25);
    EXPECT_EQ(Boxes("byte ordering is wrong"), 1);
}

TEST_F(ScoreFileTests, UnknownKeywordIsReportedOncePerFile)
{
    auto source = MakeRichScore(1);
    Bytes bytes = FileOf(*source);
    // Puts one unknown line before TUNEFLAGS: and one after it. Only MYSTERY: may be reported, and
    // the flags between the two must still arrive as 6.
    bytes = ReplaceLine(bytes, "TUNEFLAGS:", "MYSTERY: 12 34\r\nTUNEFLAGS:      6 \r\nOTHER: 1");

    const auto read = ReadBack(bytes);
    EXPECT_EQ(read->Status(), 0u) << "the load goes on";
    EXPECT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(Boxes("Unrecognised keyword: 'MYSTERY:'."), 1);
    EXPECT_EQ(read->TuneFlags(), 6);
}

// Each case is a whole file image and a fragment of the message it must cause. Every failure gives
// version 0, an unusable status and exactly one box.
TEST_F(ScoreFileTests, HeaderFailuresCarryTheirMessages)
{
    Score source;
    const Bytes good = FileOf(source);
    const std::string text = TextOf(good);
    struct Case {
        std::string file;
        const char* message;
    };
    // The cases follow the reader's path: empty or blank input, a wrong signature, a first line
    // that breaks off, a header cut before its end marker, stave and part counts, then the values
    // of a part line. Counts of 65 and 70 are too large and 0 is too small, each with its own
    // message. A count of 2 is in range by itself, yet ends as a format error for this file.
    const Case cases[] = {
        { "", "File test.sx is empty!" },
        { "   \r\n  ", "File test.sx is empty!" },
        { "HELLO: 25 1\r\n", "test.sx is not a valid SCORIX data file." },
        { "QSKSX: 25", "File header format error in test.sx" },
        { text.substr(0, text.find("TITLE:")), "incomplete header information" },
        { TextOf(ReplaceLine(good, "STAVES:", "STAVES: 65")), "contains 65 staves" },
        { TextOf(ReplaceLine(good, "PARTS:", "PARTS: 70")), "contains 70 parts" },
        { TextOf(ReplaceLine(good, "STAVES:", "STAVES: 0")), "has no staves or no parts" },
        { TextOf(ReplaceLine(good, "PARTS:", "PARTS: 0")), "has no staves or no parts" },
        { TextOf(ReplaceLine(good, "STAVES:", "STAVES: 2")), "File header format error in test.sx" },
        { TextOf(ReplaceLine(good, "STAVES:", "STAVES:")), "File header format error in test.sx" },
        { TextOf(ReplaceLine(good, "PARTS:", "PARTS: -3")), "File header format error in test.sx" },
        { TextOf(ReplaceLine(good, "PART:", "PART: 5 1 0 0 3 0 Lost")), "part 1 does not lie on any stave" },
        { TextOf(ReplaceLine(good, "PART:", "PART: 0 1 0 0 3 17 Loud")), "part 1 has a MIDI channel or key" },
        { TextOf(ReplaceLine(good, "PART:", "PART: 0 1 9 0 3 0 Odd")), "part 1 has a MIDI channel or key" },
    };
    for (const Case& c : cases) {
        services.boxes.clear();
        std::uint16_t version = 1;
        const auto read = ReadBack(BytesOf(c.file), &version);
        EXPECT_EQ(version, 0) << c.message;
        EXPECT_NE(read->Status() & ScoreLayout::kStatusUnusable, 0u) << c.message;
        ASSERT_EQ(services.boxes.size(), 1u) << c.message;
        EXPECT_NE(services.boxes[0].find(c.message), std::string::npos)
            << c.message << " / " << services.boxes[0];
    }
}

TEST_F(ScoreFileTests, EndMarkerNeedNotEndItsLineForTheBodyToFollow)
{
    Score source;
    std::string text = TextOf(FileOf(source));
    // The marker is 27 characters, and the 0x1A, CR and LF make it 30. What remains is "!" and a
    // bare LF, which must still end the header.
    text.replace(text.find("!END OF HEADER INFORMATION!\x1a\r\n"), 30, "!\n");

    const auto read = ReadBack(BytesOf(text));
    EXPECT_EQ(read->Status(), 0u);
    // An equal cell count shows that the body was read from the right place after the shortened
    // marker.
    EXPECT_EQ(read->StrandAt(0).Count(), source.StrandAt(0).Count());
}

} // namespace
