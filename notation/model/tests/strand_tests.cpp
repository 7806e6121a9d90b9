// Strands: growth, insertion, removal and copies of cells.
#include "notation/model/cell_walks.h"
#include "notation/model/strand.h"

#include <gtest/gtest.h>

namespace {
// Tests the strand, a growing array of cells in which each cell may own a chain of further items.
// The helpers build cells that carry a number in their head word, so a test can tell where each
// one went after an insertion, removal or copy. Each also owns a lyric whose back pointer holds
// the cell's address. Whenever cells move in memory that pointer must be set again, and the chain
// check is run after such operations.
constexpr std::uint32_t kStrandLyric = 0x50000000u;

// A cell whose head word tags it and that owns one chained lyric.
LNK Tagged(std::uint32_t tag)
{
    // The tag sits in the upper sixteen bits, so numbers up to 65535 can be read back; larger ones
    // lose their high bits.
    LNK cell { NOTE(0x00000003u | (tag << 16)) };
    cell.AppendItem(ITM { NOTE(kStrandLyric | (tag & 63u) << 2), ItemInfo {} });
    cell.word = tag;
    return cell;
}

std::uint32_t TagOf(const LNK& cell)
{
    return cell.item.word.w >> 16;
}

// Every chained node's back pointer points at its cell.
void ExpectChainsAttached(const Strand& strand)
{
    for (int i = 0; i < strand.Count(); ++i) {
        const LNK& cell = strand.CellAt(i);
        if (cell.next != nullptr) {
            EXPECT_EQ(cell.next->prev, &cell) << "cell " << i;
        }
    }
}

Strand Numbered(int n, int growBy = 16)
{
    Strand strand(nullptr, growBy);
    for (int i = 0; i < n; ++i)
        strand.AppendCell(Tagged(static_cast<std::uint32_t>(i)));
    return strand;
}
} // namespace

TEST(StrandTests, GrowthKeepsChainsAttached)
{
    Strand strand = Numbered(100);
    EXPECT_EQ(strand.Count(), 100);
    ExpectChainsAttached(strand);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(TagOf(strand.CellAt(i)), static_cast<std::uint32_t>(i));
}

TEST(StrandTests, GrowthPolicy)
{
    struct Case {
        int growBy;
        int count;
        int expected;
    };
    // The strand's step (an eighth of the count for 0) or half the storage,
    // whichever is more.
    const Case cases[] = { { 0, 100, 150 }, { 0, 6, 10 }, { 0, 20000, 30000 }, { 16, 20, 36 }, { 16, 40, 60 },
        { 1, 5, 7 }, { 1, 1, 2 } };
    for (const Case& c : cases) {
        Strand strand(nullptr, c.growBy);
        // The first allocation is exact, which gives a known full capacity; the one extra cell
        // then forces the growth being measured.
        strand.SetSize(c.count);
        ASSERT_EQ(strand.Capacity(), c.count);
        strand.SetSize(c.count + 1);
        EXPECT_EQ(strand.Capacity(), c.expected) << c.growBy << "/" << c.count;
    }
    Strand strand(nullptr, 0);
    strand.SetSize(10);
    strand.SetSize(500);
    EXPECT_EQ(strand.Capacity(), 500) << "a large request is met exactly";
    // Shrinking keeps the storage for later use, whereas RemoveAll gives it back.
    strand.SetSize(3);
    EXPECT_EQ(strand.Capacity(), 500);
    strand.RemoveAll();
    EXPECT_EQ(strand.Capacity(), 0);
    EXPECT_EQ(strand.GrowBy(), 0);
}

TEST(StrandTests, BuildingALongStrandCellByCellMovesItsCellsAFewTimes)
{
    // An import's strand grows one cell at a time to tens of thousands.
    for (const int growBy : { 0, 16 }) {
        Strand strand(nullptr, growBy);
        int reallocations = 0;
        for (int i = 0; i < 100000; ++i) {
            const int before = strand.Capacity();
            strand.AppendCell(Tagged(static_cast<std::uint32_t>(i)));
            reallocations += strand.Capacity() != before ? 1 : 0;
        }
        ASSERT_EQ(strand.Count(), 100000);
        // Growing by half each time reaches 100000 cells in roughly thirty reallocations. A fixed
        // step of 16 would need over six thousand and move the cells each time.
        EXPECT_LE(reallocations, 40) << "growBy " << growBy;
        EXPECT_EQ(TagOf(strand.CellAt(65535)), 65535u);
        EXPECT_EQ(strand.GrowBy(), growBy) << "the strand's own step is kept";
    }
}

TEST(StrandTests, InsertCopiesInTheMiddle)
{
    Strand strand = Numbered(5);
    strand.InsertAt(2, Tagged(90), 2);
    ASSERT_EQ(strand.Count(), 7);
    const std::uint32_t expected[] = { 0, 1, 90, 90, 2, 3, 4 };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(TagOf(strand.CellAt(i)), expected[i]);
    // The last cell was shifted, not copied in, and must still have its head item and its lyric.
    EXPECT_EQ(CellItemCount(&strand.CellAt(6)), 2);
    ExpectChainsAttached(strand);
    EXPECT_NE(strand.CellAt(2).next, strand.CellAt(3).next) << "each copy owns its chain";
}

TEST(StrandTests, InsertPastTheEndPadsWithNullCells)
{
    Strand strand = Numbered(5);
    // Index 8 on five cells leaves 5, 6 and 7 to be filled with null items, so the count becomes 9
    // although one cell was asked for.
    strand.InsertAt(8, Tagged(77), 1);
    ASSERT_EQ(strand.Count(), 9);
    for (int i = 5; i < 8; ++i) {
        EXPECT_EQ(strand.CellAt(i).item.word.w, kNullItem);
        EXPECT_EQ(CellItemCount(&strand.CellAt(i)), 1);
    }
    EXPECT_EQ(TagOf(strand.CellAt(8)), 77u);
}

TEST(StrandTests, InsertOfOwnCellSurvivesGrowth)
{
    Strand strand = Numbered(17, 16);
    ASSERT_EQ(strand.Capacity(), 17) << "1 cell first, then 16 more at a time";
    // The strand is full, so this insertion reallocates while its argument refers to a cell in the
    // old storage. The value has to be secured before that storage goes. The original cell 15 then
    // moves up three places to 18.
    strand.InsertAt(0, strand.CellAt(15), 3);
    EXPECT_EQ(TagOf(strand.CellAt(0)), 15u);
    EXPECT_EQ(TagOf(strand.CellAt(2)), 15u);
    EXPECT_EQ(TagOf(strand.CellAt(18)), 15u);
    EXPECT_EQ(TagOf(strand.CellAt(19)), 16u);
    strand.AppendCell(strand.CellAt(1));
    EXPECT_EQ(TagOf(strand.CellAt(strand.Count() - 1)), 15u);
    ExpectChainsAttached(strand);
}

TEST(StrandTests, RemoveClosesTheGap)
{
    Strand strand = Numbered(6);
    const int capacity = strand.Capacity();
    strand.RemoveAt(1, 3);
    ASSERT_EQ(strand.Count(), 3);
    EXPECT_EQ(TagOf(strand.CellAt(0)), 0u);
    EXPECT_EQ(TagOf(strand.CellAt(1)), 4u);
    EXPECT_EQ(TagOf(strand.CellAt(2)), 5u);
    EXPECT_EQ(strand.Capacity(), capacity);
    ExpectChainsAttached(strand);
    // Just one cell remains from index 2 on, so asking for ten removes that one.
    strand.RemoveAt(2, 10);
    EXPECT_EQ(strand.Count(), 2) << "a removal past the end stops at the end";
}

TEST(StrandTests, InsertCellsFromAnotherStrand)
{
    const Strand source = Numbered(4);
    struct Case {
        int at;
        int first;
        int n;
        int grown;
        std::vector<std::uint32_t> tags;
    };
    // A negative first index starts at 0, and a count of -1 takes everything to the source's end.
    // Starting at the source's end inserts nothing. In the last row index 4 lies two past the
    // target's end, so two null cells are added before the one cell available, and the growth of 3
    // includes them.
    const Case cases[] = {
        { 1, -3, 2, 2, { 50, 0, 1, 51 } },
        { 0, 1, -1, 3, { 1, 2, 3, 50, 51 } },
        { 2, 4, 1, 0, { 50, 51 } },
        { 4, 3, 5, 3, { 50, 51, 0, 0, 3 } },
    };
    for (const Case& c : cases) {
        Strand target(nullptr, 16);
        target.AppendCell(Tagged(50));
        target.AppendCell(Tagged(51));
        EXPECT_EQ(target.InsertCellsFrom(c.at, source, c.first, c.n), c.grown);
        ASSERT_EQ(target.Count(), static_cast<int>(c.tags.size()));
        for (int i = 0; i < target.Count(); ++i) {
            // The padding cells stand as 0 in the table and carry no tag, so they are not
            // compared.
            if (target.CellAt(i).item.word.w != kNullItem) {
                EXPECT_EQ(TagOf(target.CellAt(i)), c.tags[i]) << "cell " << i;
            }
        }
        ExpectChainsAttached(target);
    }
    Strand self = Numbered(3);
    // Source and target are the same strand here, so the three cells must be taken as they were
    // before the insertion shifts them.
    EXPECT_EQ(self.InsertCellsFrom(1, self, 0, -1), 3);
    EXPECT_EQ(self.Count(), 6);
}

TEST(StrandTests, CheckedAccessAndAppendCells)
{
    Strand strand = Numbered(3);
    EXPECT_EQ(strand.CellAtChecked(-1), nullptr);
    EXPECT_EQ(strand.CellAtChecked(3), nullptr);
    EXPECT_EQ(strand.CellAtChecked(2), &strand.CellAt(2));
    EXPECT_TRUE(strand.IsIndexOutside(3));
    EXPECT_FALSE(strand.AppendCells(nullptr, -1));
    EXPECT_TRUE(strand.AppendCells(&strand.CellAt(0), 3));
    EXPECT_EQ(strand.Count(), 6);
    EXPECT_EQ(TagOf(strand.CellAt(5)), 2u);
    ExpectChainsAttached(strand);
}

TEST(StrandTests, CopiesAndMovesOfWholeStrands)
{
    const Strand source = Numbered(20);
    Strand copy(source);
    EXPECT_EQ(copy.Count(), 20);
    ExpectChainsAttached(copy);
    EXPECT_NE(copy.CellAt(0).next, source.CellAt(0).next);
    Strand moved(std::move(copy));
    EXPECT_EQ(moved.Count(), 20);
    // Moving hands the cells over and leaves the old strand empty.
    EXPECT_EQ(copy.Count(), 0);
    moved = source;
    // Assigning a strand to itself must not release its cells before they are copied.
    moved = moved;
    EXPECT_EQ(moved.Count(), 20);
    ExpectChainsAttached(moved);
}
