// The body of the score file: the cells written per part, the markers the
// reader sets, cells outside any part, and what a damaged body does.
#include "document_test_support.h"
#include "notation/score/score.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_tests.h"
#include "score_file_test_support.h"

#include <gtest/gtest.h>

using namespace scorefile;

namespace {

// The position of the body in the image.
std::size_t BodyStart(const Bytes& bytes)
{
    // The first cell record follows the header directly, so the header's length is its offset.
    return HeaderOf(bytes).size();
}

// Stores v with its low byte first, as the file keeps its 32-bit fields, so 0x7FFF becomes FF 7F
// 00 00. The four bytes from at must already exist, because nothing is appended.
void Put32(Bytes& bytes, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Rebuilds the number from its highest byte down, which undoes Put32 and gives the same value
// whatever the byte order of the machine.
std::uint32_t Get32(const Bytes& bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | bytes[at + static_cast<std::size_t>(i)];
    return v;
}

// The offsets of the cell records of the body, in order.
std::vector<std::size_t> CellOffsets(const Bytes& bytes)
{
    std::vector<std::size_t> cells;
    // A record has 8 bytes of head, the first four being its item count, and then 12 bytes per
    // item. The walk stops when fewer than 8 bytes remain. It trusts the counts it reads, so
    // offsets are taken from an image before it is damaged.
    for (std::size_t at = BodyStart(bytes); at + 8 <= bytes.size();) {
        cells.push_back(at);
        // A cell of one item takes 8 + 12 = 20 bytes, a cell of two items 32.
        at += 8 + 12 * Get32(bytes, at);
    }
    return cells;
}

class ScoreFileBodyTests : public ::testing::Test {
protected:
    // Message boxes raised by a read collect in its boxes member, which the test of damaged bodies
    // counts and searches.
    RecordingDocumentServices services;
};

TEST_F(ScoreFileBodyTests, EmptyScoreWritesTwoCellsPerPartBetweenStartAndEnd)
{
    Score score;
    Strand& strand = score.StrandAt(0);
    // A new score already has cells in strand 0; they go first, so that the two part markers stand
    // alone.
    strand.RemoveAll();
    strand.AppendCell(LNK(ITM { NOTE(kStartOfPart | 0x0E000000u), ItemInfo {} }));
    strand.AppendCell(LNK(ITM { NOTE(kEndOfPart | 0x0E000000u), ItemInfo {} }));
    score.SetFileWord(0xBEEF);
    score.RebuildBarIndex(0);
    const Bytes bytes = FileOf(score);

    const std::vector<std::size_t> cells = CellOffsets(bytes);
    // One cell for the start of the list, two part markers and one for the end of the list.
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells.back() + 20, bytes.size()) << "the end cell closes the file";
    EXPECT_EQ(Get32(bytes, cells[0] + 8), kStartOfList);
    // Offset 12 is the second word of the first item: 8 bytes of head, then 4 for the item's own
    // word.
    EXPECT_EQ(Get32(bytes, cells[0] + 12), 0xBEEF0000u) << "the file word in the high half";
    EXPECT_EQ(Get32(bytes, cells[3] + 8), kEndOfList);
    EXPECT_EQ(Get32(bytes, cells[3] + 4), 0u) << "cell word and step 0";

    const auto read = ReadBack(bytes);
    EXPECT_EQ(read->Status(), 0u);
    EXPECT_EQ(read->FileWord(), 0xBEEF);
    ASSERT_EQ(read->StrandAt(0).Count(), 2);
    EXPECT_EQ(TextOf(FileOf(*read)), TextOf(bytes));
}

TEST_F(ScoreFileBodyTests, CellsAfterTheEndOfPartAreNotWritten)
{
    auto score = MakeRichScore(1);
    // Counted before the extra cell goes in, so this is also the count expected back, with the end
    // of part at before - 1.
    const int before = score->StrandAt(1).Count();
    score->StrandAt(1).AppendCell(LNK(ITM { NOTE(1, 4), ItemInfo {} }));

    const auto read = ReadBack(FileOf(*score));
    EXPECT_EQ(read->StrandAt(1).Count(), before);
    EXPECT_TRUE(LNK::FindEndOfPart(&read->StrandAt(1).CellAt(before - 1)));
}

TEST_F(ScoreFileBodyTests, ReaderMarksSpanMarkersHiddenAndTurnsKindThreeIntoNotes)
{
    Score score;
    Strand& strand = score.StrandAt(0);
    // The mask leaves out the bits 0x0E000000, which a new score may have set. The next line
    // clears them, so finding them after the read shows that they were set on the way through the
    // file.
    ASSERT_EQ(strand.CellAt(0).item.word.w & 0xF1FFFFFFu, kStartOfPart);
    strand.CellAt(0).item.word.w = kStartOfPart;
    // The top digit 3 must come back as 0 while the lower bits keep their value.
    strand.CellAt(1).item.word.w = 0x30000123u;
    const auto read = ReadBack(FileOf(score));

    EXPECT_EQ(read->StrandAt(0).CellAt(0).item.word.w, kStartOfPart | 0x0E000000u);
    EXPECT_EQ(read->StrandAt(0).CellAt(1).item.word.w, 0x00000123u);
}

TEST_F(ScoreFileBodyTests, CellsBeforeTheFirstPartAreDropped)
{
    Score score;
    Bytes bytes = FileOf(score);
    const std::vector<std::size_t> cells = CellOffsets(bytes);
    // A copy of the rest cell between the start cell and the first part.
    const std::size_t restSize = 8 + 12 * Get32(bytes, cells[2]);
    // The copy is a vector of its own, because a range of a vector may not be inserted into that
    // same vector.
    const Bytes rest(
        bytes.begin() + static_cast<long>(cells[2]), bytes.begin() + static_cast<long>(cells[2] + restSize));
    bytes.insert(bytes.begin() + static_cast<long>(cells[1]), rest.begin(), rest.end());

    const auto read = ReadBack(bytes);
    EXPECT_EQ(read->Status(), 0u);
    EXPECT_EQ(read->StrandAt(0).Count(), score.StrandAt(0).Count());
    EXPECT_TRUE(CellHasStartOfPart(&read->StrandAt(0).CellAt(0)));
}

TEST_F(ScoreFileBodyTests, CellsStoredAfterTheEndOfPartAreDroppedOnReading)
{
    Score score;
    Bytes bytes = FileOf(score);
    const std::vector<std::size_t> cells = CellOffsets(bytes);
    const int count = score.StrandAt(0).Count();
    // A copy of the rest cell stored behind the end of part 0.
    const std::size_t restSize = 8 + 12 * Get32(bytes, cells[2]);
    const Bytes rest(
        bytes.begin() + static_cast<long>(cells[2]), bytes.begin() + static_cast<long>(cells[2] + restSize));
    // cells[0] is the start of the list, so the part's own cells are 1 to count, and count + 1 is
    // the record behind its end. With a count of 3 the copy goes in at cells[4].
    bytes.insert(bytes.begin() + static_cast<long>(cells[static_cast<std::size_t>(count) + 1]), rest.begin(),
        rest.end());

    const auto read = ReadBack(bytes);
    EXPECT_EQ(read->Status(), 0u);
    ASSERT_EQ(read->StrandAt(0).Count(), count);
    EXPECT_TRUE(LNK::FindEndOfPart(&read->StrandAt(0).CellAt(count - 1)));
}

TEST_F(ScoreFileBodyTests, MarkersAreDeletedAndZombieCellsRemovedOnReading)
{
    Score score;
    Strand& strand = score.StrandAt(0);
    const int count = strand.Count();
    // A cell of a marker alone (its step goes to the next cell) and a marker
    // beside the rest.
    LNK marker(ITM { NOTE(kBarMarker), ItemInfo {} });
    marker.SetDuration(5);
    // This moves the rest from index 1 to 2, where the following lines address it. After the read
    // it is back at 1, since the marker's cell is gone.
    strand.InsertAt(1, marker);
    strand.CellAt(2).AppendItem(ITM { NOTE(kMiscMarker), ItemInfo {} });
    const int restStep = CellStoredDuration(&strand.CellAt(2));

    const auto read = ReadBack(FileOf(score));
    const Strand& back = read->StrandAt(0);
    ASSERT_EQ(back.Count(), count);
    EXPECT_EQ(back.CellAt(1).next, nullptr) << "the marker beside the rest is gone";
    EXPECT_EQ(CellStoredDuration(&back.CellAt(1)), restStep + 5);
}

TEST_F(ScoreFileBodyTests, DamagedBodiesFailWithTheNotesMessageAndFillNoStrand)
{
    auto score = MakeRichScore(2);
    const Bytes good = FileOf(*score);
    const std::vector<std::size_t> cells = CellOffsets(good);
    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;
    };
    std::vector<Case> cases;
    // A cell cut short holds fewer items than its count says.
    cases.push_back({ "truncated in a cell",
        Bytes(good.begin(), good.begin() + static_cast<long>(cells[9] + 13)), "test.sx is damaged: it gives a count" });
    // The cut falls on a record boundary, so the cells that remain are whole and just the end is
    // absent.
    cases.push_back({ "no end cell", Bytes(good.begin(), good.begin() + static_cast<long>(cells.back())),
        "reading the list of notes" });
    Bytes zero = good;
    Put32(zero, cells[5], 0);
    cases.push_back({ "an item count of 0", zero, "reading the list of notes" });
    Bytes huge = good;
    // That many items of 12 bytes would need over 25 thousand million bytes, so the count can be
    // refused by comparing it with what is left of the file.
    Put32(huge, cells[5], 0x7FFFFFFF);
    cases.push_back({ "a huge item count", huge, "test.sx is damaged: it gives a count larger" });
    // Keeps the header and the start of the list. The loop then adds 65 copies of the first part's
    // start record with no cells between them, and the end cell closes the image.
    Bytes parts = Bytes(good.begin(), good.begin() + static_cast<long>(cells[1]));
    for (int p = 0; p < 65; ++p) {
        const Bytes start(
            good.begin() + static_cast<long>(cells[1]), good.begin() + static_cast<long>(cells[2]));
        parts.insert(parts.end(), start.begin(), start.end());
    }
    parts.insert(parts.end(), good.begin() + static_cast<long>(cells.back()), good.end());
    cases.push_back({ "a 65th part", parts, "reading the list of notes" });
    Bytes many(good.begin(), good.begin() + static_cast<long>(cells[2]));
    const Bytes cell(good.begin() + static_cast<long>(cells[3]), good.begin() + static_cast<long>(cells[4]));
    for (int i = 0; i < 70000; ++i)
        many.insert(many.end(), cell.begin(), cell.end());
    // Writes 32767 into the head of the copies, behind the item count. Over 70000 cells that adds
    // up to 2293690000, more than a signed 32-bit number holds. The loop finds the first copy by
    // counting back from the end of the vector, so it must run before the end cell is appended.
    for (std::size_t at = many.size() - cell.size() * 70000; at < many.size(); at += cell.size())
        Put32(many, at + 4, 0x7FFF);
    many.insert(many.end(), good.begin() + static_cast<long>(cells.back()), good.end());
    cases.push_back({ "a strand longer than a score can hold", many, "lasts longer than a score can hold" });

    for (const Case& c : cases) {
        services.boxes.clear();
        // Starts at 1 so that the 0 expected below has to come from the read.
        std::uint16_t version = 1;
        const auto read = ReadBack(c.bytes, &version);
        EXPECT_EQ(version, 0) << c.what;
        EXPECT_NE(read->Status() & ScoreLayout::kStatusUnusable, 0u) << c.what;
        for (int s = 0; s < ScoreMusic::kStrandCount; ++s)
            EXPECT_EQ(read->StrandAt(s).Count(), 0) << c.what << " strand " << s;
        // An assertion rather than an expectation, because the next check indexes the first box.
        ASSERT_EQ(services.boxes.size(), 1u) << c.what;
        EXPECT_NE(services.boxes[0].find(c.message), std::string::npos)
            << c.what << ": " << services.boxes[0];
    }
}

} // namespace
