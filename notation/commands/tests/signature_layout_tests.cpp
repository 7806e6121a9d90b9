/*
 * Checks the offsets and gaps that signature layout writes at a bar line holding key, time or clef
 * changes. A test builds strands with TwoBars, puts them in a score, lays it out through Format or
 * LayoutLineStart, and reads the results from the cell that ChangeCell finds. Expected offsets
 * count ten to a note width, and expected gaps are such widths divided by ten.
 */
#include "notation/commands/signature_layout.h"

#include "notation/cursor/bloc.h"
#include "notation/cursor/tests/score_builder.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_info.h"
#include "notation/model/item_tests.h"
#include "notation/model/key.h"
#include "notation/model/lnk.h"
#include "notation/model/tests/test_clefs.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {

const TIMESIG k44 = Time(4, 4);

// Two bars; the second bar line's cell also holds `extra` (changes).
Strand TwoBars(std::vector<std::uint32_t> extra, std::uint32_t barBits = 0)
{
    StrandBuilder b(kTreble, 0, k44);
    b.Clef(kClefTreble).Note(1, kMinim).Note(2, kMinim);
    // This bar line has to come before the hand-built cell, because ChangeCell picks the second
    // bar line it meets.
    b.Bar(kTreble, 0, k44);
    std::vector<ITM> items { ITM { BarWord(barBits), StrandBuilder::StoredContext(kTreble, 0, k44) } };
    for (std::uint32_t code : extra)
        items.push_back(StrandBuilder::Item(NOTE(code)));
    LNK cell(items[0]);
    b.Ref().AppendCell(std::move(cell));
    // Item 0 already heads the cell, so the loop starts at 1 and the changes follow the bar item.
    for (std::size_t i = 1; i < items.size(); ++i)
        b.Ref().CellAt(b.Ref().Count() - 1).AppendItem(items[i]);
    b.Note(3, kMinim).Note(4, kMinim).Bar(kTreble, 0, k44).End(kTreble, 0, k44);
    return b.Build();
}

// The cell of the second bar line in strand s.
LNK* ChangeCell(Score& score, int s)
{
    Strand& strand = score.StrandAt(s);
    int bars = 0;
    for (int k = 0; k < strand.Count(); ++k) {
        if (ItemIsBarline(&strand.CellAt(k).item.word) && ++bars == 2)
            return &strand.CellAt(k);
    }
    return nullptr;
}

// Walks the item chain from the cell's own item and gives the first match. With no match, or a
// null cell, the result is -999, which no test expects, so a missing item can't pass for one
// placed at 0.
int OffsetOf(LNK* cell, ItemTest test)
{
    for (CPT* node = cell; node != nullptr; node = node->next) {
        if (test(&node->item.word))
            return ItemInfoOffset(&node->item.info);
    }
    return -999;
}

bool Format(Score& score)
{
    BLOC range { STATE(&score, 0) };
    range.SpanWholePart(0);
    return FormatKeyAndTimeSignatures(range);
}

constexpr std::uint32_t kThreeFour = kTimeNumeratorZero - 1;
constexpr std::uint32_t kRepeatStartBit = 1u << 2;

} // namespace

TEST(SignatureLayout, TimeChangeAloneOnAPlainBarLine)
{
    auto score = MakeScore({ TwoBars({ kThreeFour }) }, { 0 });
    EXPECT_TRUE(Format(*score));
    LNK* cell = ChangeCell(*score, 0);
    EXPECT_EQ(OffsetOf(cell, ItemIsTimeNumeratorChange), 14);
    // (14 + 30) / 10 gives 4 in whole numbers, the same sum as for the time change behind a key in
    // the next test.
    EXPECT_EQ(CellCgap(cell), 4);
    EXPECT_EQ(CellLgap(cell), 0);
}

TEST(SignatureLayout, KeyChangeAloneAndBesideARepeatStartWithATimeChange)
{
    const int symbols = KeyChangeSymbolCount(0, 3);
    ASSERT_GT(symbols, 0);
    {
        auto score = MakeScore({ TwoBars({ kKeyChangeZero + 3 }) }, { 0 });
        Format(*score);
        LNK* cell = ChangeCell(*score, 0);
        EXPECT_EQ(OffsetOf(cell, ItemIsKeyChange), 10);
        // If symbols is 3, this is (10 + 40) / 10 = 5 and the other gap is 4.
        EXPECT_EQ(CellCgap(cell), (10 + 10 * (symbols + 1)) / 10);
        EXPECT_EQ(CellLgap(cell), symbols + 1);
    }
    {
        auto score = MakeScore({ TwoBars({ kKeyChangeZero + 3, kThreeFour }, kRepeatStartBit) }, { 0 });
        Format(*score);
        LNK* cell = ChangeCell(*score, 0);
        // Half a note width of lead, a note width per accidental, then a
        // note width clear before the time signature.
        const int time = 15 + 5 + 10 * symbols + 10;
        EXPECT_EQ(OffsetOf(cell, ItemIsKeyChange), 15);
        EXPECT_EQ(OffsetOf(cell, ItemIsTimeNumeratorChange), time);
        // With 3 symbols, time is 15 + 5 + 30 + 10 = 60 and the gap is 90 / 10 = 9.
        EXPECT_EQ(CellCgap(cell), (time + 30) / 10);
        EXPECT_EQ(CellLgap(cell), symbols + 2);
    }
}

TEST(SignatureLayout, PlainBarLineBesideAnotherStrandsChangeGetsTheSameGaps)
{
    auto score = MakeScore({ TwoBars({ kKeyChangeZero + 2, kThreeFour }), TwoBars({}) }, { 0, 1 });
    Format(*score);
    LNK* changed = ChangeCell(*score, 0);
    LNK* plain = ChangeCell(*score, 1);
    // Without this, two cells left at 0 would satisfy the comparisons below.
    EXPECT_GT(CellCgap(changed), 0);
    EXPECT_EQ(CellCgap(plain), CellCgap(changed));
    EXPECT_EQ(CellLgap(plain), CellLgap(changed));
}

TEST(SignatureLayout, NoPitchedStaveMeansNoKeyRoom)
{
    auto score = MakeScore({ TwoBars({ kKeyChangeZero + 3 }) }, { 0 });
    score->Structure().SetStaveKindCode(0, 'P');
    Format(*score);
    LNK* cell = ChangeCell(*score, 0);
    // 0 and not -999: the key change is still in the cell but is given no offset.
    EXPECT_EQ(OffsetOf(cell, ItemIsKeyChange), 0);
    EXPECT_EQ(CellCgap(cell), 0);
    EXPECT_EQ(CellLgap(cell), 0);
}

TEST(SignatureLayout, PositionWithoutChangesIsCleared)
{
    auto score = MakeScore({ TwoBars({}) }, { 0 });
    LNK* cell = ChangeCell(*score, 0);
    // Starts from non-zero gaps, so the zeros at the end show that the layout cleared them.
    CellSetGaps(cell, 5, 3);
    STATE cursor(score.get(), 0);
    Strand& strand = score->StrandAt(0);
    int index = 0;
    // Finds the index by address; the loop ends because cell was taken from this same strand.
    while (&strand.CellAt(index) != cell)
        ++index;
    cursor.MoveToCell(index, 0);
    EXPECT_FALSE(LayoutLineStart(cursor));
    EXPECT_EQ(CellCgap(cell), 0);
    EXPECT_EQ(CellLgap(cell), 0);
}

// Strand 0's own change lacks the style, so its -12 shows that the offset worked out for strand 1
// is also written to the earlier strand.
TEST(SignatureLayout, ClefChangesAtOneBarLineTakeTheOffsetOfTheLastStrand)
{
    auto score = MakeScore({ TwoBars({ kClefChangeBass }), TwoBars({ kClefChangeTreble }) }, { 0, 1 });
    // sty1 on strand 1's clef change only: -20 + 8 for both.
    CPT* styled = ChangeCell(*score, 1)->next;
    ASSERT_TRUE(styled && ItemIsClefChange(&styled->item.word));
    styled->item.info.w1 = infofield::sty1.Set(styled->item.info.w1, 1u);
    EXPECT_TRUE(Format(*score));
    EXPECT_EQ(OffsetOf(ChangeCell(*score, 0), ItemIsClefChange), -12);
    EXPECT_EQ(OffsetOf(ChangeCell(*score, 1), ItemIsClefChange), -12);
}
