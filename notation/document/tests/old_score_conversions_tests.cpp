// The conversion passes of older score files: obsolete cells, bar lines
// after signature changes in mid-bar, the first time signature, tempo items
// beside bar lines and double bar lines; and an old file read through the
// score operation services.
#include "document_test_support.h"
#include "notation/document/old_score_conversions.h"
#include "notation/score/score.h"
#include "notation/document/score_operation_services.h"
#include "notation/document/tests/music_builder.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_tests.h"
#include "old_file_test_support.h"

#include <gtest/gtest.h>

using namespace music;

namespace {

// The cells of a strand holding an item with the code.
std::vector<int> CellsWithCode(const Strand& strand, std::uint32_t code)
{
    // Returns ascending cell indexes, so a test can compare the whole list, as with { 0 } for a
    // time signature found in the start cell alone.
    std::vector<int> cells;
    for (int i = 0; i < strand.Count(); ++i) {
        for (const CPT* node = &strand.CellAt(i); node != nullptr; node = node->next) {
            if (ItemHasCode(&node->item.word, code)) {
                cells.push_back(i);
                // Leaving at the first match lists a cell once even when several of its items
                // carry the code, so the size of the result counts cells, not items.
                break;
            }
        }
    }
    return cells;
}

// The position of cell i (the sum of the steps up to it).
int Position(const Strand& strand, int i)
{
    // Cells store only the distance from the previous cell, so a position has to be summed from
    // the start. The step of cell i itself is included. An i past the end gives the length of the
    // whole strand, and -1 gives 0.
    int position = 0;
    for (int k = 0; k <= i && k < strand.Count(); ++k)
        position += CellStoredDuration(&strand.CellAt(k));
    return position;
}

// Finds the first cell holding an item whose entire 32-bit word matches, or -1. Unlike
// CellsWithCode it compares the flag bits too, which is what tells a hidden bar line from an
// ordinary one.
int FindWord(const Strand& strand, std::uint32_t word)
{
    for (int i = 0; i < strand.Count(); ++i) {
        for (const CPT* node = &strand.CellAt(i); node != nullptr; node = node->next) {
            if (node->item.word.w == word)
                return i;
        }
    }
    return -1;
}

std::unique_ptr<Score> TwoPartScore()
{
    auto score = std::make_unique<Score>();
    score->Structure() = ScoreStructure(2, 0, 0);
    return score;
}

} // namespace

// Strand 0 starts with one cell more than strand 1. Removing that cell must make the counts equal
// without moving any later note.
TEST(OldScoreConversionsTests, ObsoleteCellsGiveTheirStepToTheNextCell)
{
    auto score = TwoPartScore();
    for (int p = 0; p < 2; ++p) {
        StrandBuilder b(score->StrandAt(p));
        b.Note(0);
        if (p == 0)
            b.Cell(ITM { NOTE(0xF0001601u), ItemInfo {} }, 16);
        // The second note stands at 32 in both strands: 16 + 16 past the obsolete cell in strand
        // 0, and a single step of 32 in strand 1.
        b.Note(p == 0 ? 16 : 32).Note(16).Barline(16).End();
    }
    RemoveObsoleteCells(*score);
    const Strand& strand = score->StrandAt(0);
    EXPECT_TRUE(CellsWithCode(strand, 0xF0001601u).empty());
    ASSERT_EQ(strand.Count(), score->StrandAt(1).Count());
    EXPECT_EQ(CellStoredDuration(&strand.CellAt(2)), 32);
}

TEST(OldScoreConversionsTests, AKeyChangeInMidBarGetsAHiddenBarLineInEveryStrand)
{
    auto score = TwoPartScore();
    // The key change is cell 3, at position 32, and the bar ends at 0 + 16 + 16 + 8 + 16 + 16 =
    // 72. The other strand reaches the same 72 with 16 + 16 + 16 + 24 and has no key change of its
    // own.
    StrandBuilder(score->StrandAt(0))
        .Note(0)
        .Note(16)
        .Cell(ITM { ItemMakeKeyChange(2, 0), ItemInfo {} }, 16)
        .Note(8)
        .Note(16)
        .Barline(16)
        .Bars(1)
        .End();
    StrandBuilder(score->StrandAt(1)).Note(0).Note(16).Note(16).Note(16).Barline(24).Bars(1).End();

    AddBarlinesAfterSignatures(*score);
    constexpr std::uint32_t kHidden = 0xEE000080u;
    // The bar's own bar line is cell 6 before the pass and cell 7 once a cell is inserted ahead of
    // it, hence the bounds 3 and 7 below.
    const int inPart0 = FindWord(score->StrandAt(0), kHidden);
    const int inPart1 = FindWord(score->StrandAt(1), kHidden);
    ASSERT_GE(inPart0, 0);
    ASSERT_GE(inPart1, 0);
    EXPECT_GT(inPart0, 3) << "after the key change";
    EXPECT_LT(inPart0, 7) << "before the bar's own bar line";
    // Cell indexes differ between the strands because only one holds the key change, so the summed
    // positions are compared.
    EXPECT_EQ(Position(score->StrandAt(0), inPart0), Position(score->StrandAt(1), inPart1))
        << "at the same moment in every strand";
    int barlines = 0;
    for (const LNK& cell : score->StrandAt(0))
        barlines += CellFindFirst(&cell, ItemIsBarline) ? 1 : 0;
    EXPECT_EQ(barlines, 3) << "two main bar lines and the hidden one";
}

TEST(OldScoreConversionsTests, TheFirstTimeSignatureMovesToTheStart)
{
    auto score = TwoPartScore();
    for (int p = 0; p < 2; ++p) {
        StrandBuilder b(score->StrandAt(p));
        // The start cell of an old file carries no time signature.
        LNK& start = score->StrandAt(p).CellAt(0);
        // StrandBuilder chains the start item, the clef and the time signature in the first cell,
        // so two steps along `next` reach the time signature.
        start.next->next->item.word.w = 0xF0000008u; // a zombie in its place
        b.Cell(ITM { NOTE(kTimeSignatureItem), ItemInfo { 0, 0 } }, 0);
        b.Bars(2).End();
    }
    // The zombie has to go before the pass runs, so that the only time signature left is the one
    // in the cell after the start.
    score->RemoveZombies();
    MoveFirstTimeSignature(*score);
    score->RemoveZombies();
    for (int p = 0; p < 2; ++p) {
        const Strand& strand = score->StrandAt(p);
        EXPECT_EQ(CellsWithCode(strand, kTimeSignatureItem), (std::vector<int> { 0 })) << p;
        const ITM* time = CellFindItem(&strand.CellAt(0), ItemIsTimeSignature);
        ASSERT_NE(time, nullptr);
        // The item was stored with both info words 0, so the offset of 14 has to come from the
        // conversion.
        EXPECT_EQ(infofield::nOffset.Get(time->info.w1), 14u);
    }
}

TEST(OldScoreConversionsTests, ATempoChangeAtABarStartMovesToTheBarLineBefore)
{
    auto score = TwoPartScore();
    for (int p = 0; p < 2; ++p) {
        StrandBuilder b(score->StrandAt(p));
        b.Bars(1);
        // Only strand 0 gets the tempo item, in a cell of step 0 right after the bar line, yet
        // both strands must end up with exactly one, in a bar line's cell.
        if (p == 0)
            b.Cell(ITM { NOTE(kTempoChange), ItemInfo {} }, 0);
        b.Bars(1).End();
    }
    MoveTempoItems(*score);
    score->RemoveZombies();
    for (int p = 0; p < 2; ++p) {
        const Strand& strand = score->StrandAt(p);
        const std::vector<int> cells = CellsWithCode(strand, kTempoChange);
        ASSERT_EQ(cells.size(), 1u) << p;
        EXPECT_TRUE(CellFindFirst(&strand.CellAt(cells[0]), ItemIsBarline)) << p;
    }
}

TEST(OldScoreConversionsTests, TwoAdjacentBarLinesBecomeOneWithBothRepeats)
{
    auto score = TwoPartScore();
    for (int p = 0; p < 2; ++p) {
        StrandBuilder b(score->StrandAt(p));
        b.Note(0).Note(16).Note(16).Note(16);
        NOTE end = ItemMakeBarline(true);
        end.w |= 0x08u; // repeat end
        b.Cell(ITM { end, b.ContextInfo() }, 16);
        NOTE start = ItemMakeBarline(true);
        start.w |= 0x04u; // repeat start
        // Step 0 puts this bar line at the same position as the one before it, which makes the two
        // a pair to merge.
        b.Cell(ITM { start, b.ContextInfo() }, 0);
        b.Bars(1).End();
    }
    const int before = score->StrandAt(0).Count();
    MergeDoubleBarlines(*score);
    score->RemoveZombies();
    for (int p = 0; p < 2; ++p) {
        const Strand& strand = score->StrandAt(p);
        EXPECT_EQ(strand.Count(), before - 1) << p;
        // Cell 0 is the start and cells 1 to 4 are the notes, so the merged bar line is cell 5. It
        // must hold 0x08 | 0x04 = 0x0C.
        const ITM* barline = CellFindItem(&strand.CellAt(5), ItemIsBarline);
        ASSERT_NE(barline, nullptr);
        EXPECT_EQ(barline->word.w & 0x0Cu, 0x0Cu) << "both repeat bits";
    }
}

TEST(OldScoreConversionsTests, AVersion13FileIsConvertedThroughTheServices)
{
    RecordingDocumentServices messages;
    ScoreOperationServices services;
    // Loading hands the conversion of old music to the installed services, so they must be in
    // place before ReadBack.
    ScoreServices* previous = InstallScoreServices(&services);
    Score blank;
    scorefile::Bytes image = scorefile::OldHeader(blank, 13);
    scorefile::RecordBody body(image, 13);
    body.Open();
    // The low half of the first info word is the cell's step, here 16 for all records but the
    // first. The stored 0x9601 is 0x8000 + 0x1601 and would read as 0xF0001601, the code looked
    // for below.
    body.Record(0x0062, 0x00000000); // notes
    body.Record(0x9601, 0x00000010); // an obsolete cell
    body.Record(0x0062, 0x00000010);
    body.Record(0x0062, 0x00000010);
    body.Record(0x8020, 0x00000010); // a bar line
    body.Close();
    std::uint16_t version = 0;
    const auto score = scorefile::ReadBack(image, &version);
    // The previous services go back before the first ASSERT, which returns from the test on
    // failure and would leave a pointer to the local object installed.
    InstallScoreServices(previous);
    ASSERT_EQ(version, 13);
    const Strand& strand = score->StrandAt(0);
    EXPECT_TRUE(CellsWithCode(strand, 0xF0001601u).empty());
    // Cell 0 is the start of the part and cell 1 the first note. The next note takes over the
    // obsolete cell's 16 and adds its own 16.
    EXPECT_EQ(CellStoredDuration(&strand.CellAt(2)), 32) << "the step of the removed cell";
    EXPECT_TRUE(messages.boxes.empty());
}
