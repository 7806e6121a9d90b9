// The clipboard transfer of music through a fake clipboard: the bytes are
// those of a score file, the data is built before the clipboard is touched,
// and a selection of cells copied and pasted back arrives intact.
#include "document_test_support.h"
#include "notation/document/clipboard_port.h"
#include "notation/score/score.h"
#include "notation/document/score_creation.h"
#include "score_file_test_support.h"

#include <gtest/gtest.h>

using namespace scorefile;

namespace {

// Keeps the clipboard in plain public members, so a test can set up a state directly and look at
// what was stored. Data put in by hand does not count as a set.
class FakeClipboard : public ClipboardPort {
public:
    bool FormatRegistered() const override { return registered; }
    bool HasData() const override { return hasData; }
    bool SetData(const std::vector<std::uint8_t>& bytes) override
    {
        // Counted before the busy test, so refused attempts count too. A count of 0 proves that
        // SetData was not called at all.
        ++sets;
        // Returns before the bytes are assigned, so the earlier content stays.
        if (busy)
            return false;
        data = bytes;
        hasData = true;
        return true;
    }
    bool GetData(std::vector<std::uint8_t>& bytes) const override
    {
        if (!hasData)
            return false;
        bytes = data;
        return true;
    }

    bool registered = true;
    bool busy = false;
    bool hasData = false;
    int sets = 0;
    std::vector<std::uint8_t> data;
};

// A selection score as the copy command builds it: the cells of bars
// `first`..`last` (1-based) of every part, framed by the part's start and
// end cells.
std::unique_ptr<Score> SelectBars(const Score& source, int first, int last)
{
    // The whole score is copied first, which brings the structure, texts and fonts along; only the
    // strands are rebuilt below.
    auto selection = std::make_unique<Score>(source);
    for (int p = 0; p < selection->PartCount(); ++p) {
        const Strand& from = source.StrandAt(p);
        Strand& strand = selection->StrandAt(p);
        strand.RemoveAll();
        strand.AppendCell(from.CellAt(0));
        int bar = 1;
        // The first and last cells are left out here because they are appended separately as the
        // frame.
        for (int i = 1; i + 1 < from.Count(); ++i) {
            if (bar >= first && bar <= last)
                strand.AppendCell(from.CellAt(i));
            // The bar number rises after the cell is handled, so a bar line belongs to the bar it
            // closes. For bars 2 to 3, the first main bar line is still seen as bar 1 and left
            // out, and the third is seen as bar 3 and kept.
            if (LNK::FindMainBarline(&from.CellAt(i)) != 0)
                ++bar;
        }
        strand.AppendCell(from.CellAt(from.Count() - 1));
    }
    // The index came with the copied score and has to follow the shortened strands.
    selection->RebuildBarIndex(0);
    return selection;
}

// The services member installs itself for the length of each test, so message boxes are recorded.
// Every test gets a new, empty clipboard.
class ClipboardTests : public ::testing::Test {
protected:
    RecordingDocumentServices services;
    FakeClipboard clipboard;
};

// Compares at three levels: the clipboard bytes with a file of the selection, the pasted items
// with the copied ones, and the pasted score written out again with the clipboard bytes.
TEST_F(ClipboardTests, CopiedRangeIsPastedBackIntact)
{
    auto source = MakeRichScore(4);
    auto selection = SelectBars(*source, 2, 3);
    ASSERT_TRUE(selection->CopyToClipboard(clipboard));
    EXPECT_TRUE(ClipboardHasMusic(clipboard));
    EXPECT_EQ(TextOf(clipboard.data), TextOf(FileOf(*selection))) << "the bytes of a score file";

    Score pasted;
    ASSERT_TRUE(pasted.ReadClipboard(clipboard));
    EXPECT_EQ(pasted.Status(), 0u);
    ASSERT_EQ(pasted.PartCount(), source->PartCount());
    for (int p = 0; p < pasted.PartCount(); ++p) {
        // An assertion that ends the test on a mismatch, since the loop below uses one index for
        // both strands.
        ASSERT_EQ(pasted.StrandAt(p).Count(), selection->StrandAt(p).Count()) << p;
        for (int i = 0; i < pasted.StrandAt(p).Count(); ++i)
            EXPECT_EQ(pasted.StrandAt(p).CellAt(i).item, selection->StrandAt(p).CellAt(i).item)
                << p << "/" << i;
    }
    EXPECT_EQ(pasted.TextBlockText(kTextBlockTitle, 0), "A Song for Testing")
        << "texts and fonts travel along";
    EXPECT_EQ(TextOf(FileOf(pasted)), TextOf(clipboard.data));
}

TEST_F(ClipboardTests, FailuresLeaveTheClipboardAsItWas)
{
    Score score;
    // The old content is placed directly, which leaves sets at 0 for the check below.
    clipboard.data = { 'o', 'l', 'd' };
    clipboard.hasData = true;

    clipboard.registered = false;
    EXPECT_FALSE(score.CopyToClipboard(clipboard));
    EXPECT_EQ(clipboard.sets, 0) << "no format: the clipboard is not touched";
    EXPECT_FALSE(ClipboardHasMusic(clipboard));

    clipboard.registered = true;
    // Now the format is there but SetData refuses, so this failure comes at a later step than the
    // one above.
    clipboard.busy = true;
    EXPECT_FALSE(score.CopyToClipboard(clipboard));
    EXPECT_EQ(TextOf(clipboard.data), "old");
}

TEST_F(ClipboardTests, EmptyOrForeignDataGivesAnUnusableScore)
{
    Score nothing;
    EXPECT_FALSE(nothing.ReadClipboard(clipboard)) << "no data";

    // The clipboard now reports data but delivers no bytes, a different case from having none.
    clipboard.hasData = true;
    Score empty;
    EXPECT_FALSE(empty.ReadClipboard(clipboard)) << "a block of size 0 is ignored";
    EXPECT_TRUE(services.boxes.empty());

    ScoreCreationRequest request;
    request.mode = kCreateFromClipboard;
    request.clipboard = &clipboard;
    clipboard.data = { 'x', 'y' };
    const auto opened = CreateScore(request);
    // Creation still returns a score here; the failure shows in its status bits, not as a null
    // pointer.
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(opened->Status() & ScoreLayout::kStatusUnusable, 0u) << "the opener discards it";
}

} // namespace
