// Item nodes and cells: chains, copies, moves and the cell word.
#include "notation/model/cell_walks.h"
#include "notation/model/lnk.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {
// Exercises a cell: a head item held inside the LNK itself, further items chained behind it
// through next and prev, and one cell word beside them. The tests build cells from raw words with
// MakeCell, act on them, then read the chain forwards with Words and check it backwards with
// ExpectLinksSound. Because the head is part of the object, a copy or move has to point the first
// chained node back at the new object. Later tests turn to the step and phrase role packed into
// the cell word.
constexpr std::uint32_t kNote = 0x00000423u;
constexpr std::uint32_t kCellLyric = 0x50000000u;

// A cell with the head word and further chained words.
LNK MakeCell(std::uint32_t head, std::initializer_list<std::uint32_t> chained, std::uint32_t cellWord = 0)
{
    LNK cell { NOTE(head) };
    for (std::uint32_t w : chained)
        cell.AppendItem(ITM { NOTE(w), ItemInfo {} });
    cell.word = cellWord;
    return cell;
}

std::vector<std::uint32_t> Words(const LNK& cell)
{
    std::vector<std::uint32_t> words;
    for (const CPT* n = &cell; n != nullptr; n = n->next)
        words.push_back(n->item.word.w);
    return words;
}

// Checks the chain links: the head's prev null, every node's prev its predecessor.
void ExpectLinksSound(const LNK& cell)
{
    EXPECT_EQ(cell.prev, nullptr);
    // Starts as the address of this very cell, so a first node still pointing at the object it was
    // copied or moved from fails here.
    const CPT* previous = &cell;
    for (const CPT* n = cell.next; n != nullptr; n = n->next) {
        EXPECT_EQ(n->prev, previous);
        previous = n;
    }
}
} // namespace

TEST(CellTests, EmptyCellHoldsTheNullItem)
{
    const LNK cell;
    EXPECT_EQ(CellItemCount(&cell), 1);
    EXPECT_EQ(cell.item.word.w, kNullItem);
    EXPECT_EQ(cell.word, 0u);
    EXPECT_EQ(cell.item.info, ItemInfo {});
}

TEST(CellTests, CopyClonesTheChain)
{
    const LNK source = MakeCell(kNote, { kCellLyric, 0xF00015F2u }, 0x12340010u);
    LNK copy(source);
    EXPECT_EQ(Words(copy), Words(source));
    EXPECT_EQ(copy.word, source.word);
    EXPECT_NE(copy.next, source.next);
    ExpectLinksSound(copy);
    // A write through the copy must leave the source alone, which shows that the first chained
    // node is not shared.
    copy.next->item.word.w = 0x50000004u;
    EXPECT_EQ(source.next->item.word.w, kCellLyric);
}

TEST(CellTests, AssignmentReplacesChainAndSurvivesSelfAssignment)
{
    LNK cell = MakeCell(kNote, { kCellLyric, kCellLyric | 4u }, 7u);
    const LNK& self = cell;
    // An assignment that freed its own chain before reading the source would lose the two lyrics
    // here.
    cell = self;
    EXPECT_EQ(Words(cell), (std::vector<std::uint32_t> { kNote, kCellLyric, kCellLyric | 4u }));
    EXPECT_EQ(cell.word, 7u);
    ExpectLinksSound(cell);

    cell = MakeCell(0x00000003u, {});
    EXPECT_EQ(CellItemCount(&cell), 1);
    EXPECT_EQ(cell.item.word.w, 0x00000003u);
}

TEST(CellTests, MoveHandsTheChainOverAndRepairsTheBackPointer)
{
    LNK source = MakeCell(kNote, { kCellLyric, kCellLyric | 4u }, 9u);
    LNK moved(std::move(source));
    EXPECT_EQ(Words(moved), (std::vector<std::uint32_t> { kNote, kCellLyric, kCellLyric | 4u }));
    ExpectLinksSound(moved);
    EXPECT_EQ(source.next, nullptr);
    LNK target = MakeCell(0x00000003u, { kCellLyric });
    // The target already owns one lyric node, which must go: the count is 3 afterwards, the head
    // and the two nodes taken over.
    target = std::move(moved);
    ExpectLinksSound(target);
    EXPECT_EQ(CellItemCount(&target), 3);
    target = std::move(target);
    EXPECT_EQ(CellItemCount(&target), 3);
}

TEST(CellTests, LongChainIsDeletedWithoutDeepRecursion)
{
    LNK cell { NOTE(kNote) };
    // Keeping the tail in hand links each node in one step. A delete recursing node by node would
    // nest 200000 calls.
    CPT* last = &cell;
    for (int i = 0; i < 200000; ++i) {
        CPT* node = new CPT(NOTE(kCellLyric));
        node->prev = last;
        last->next = node;
        last = node;
    }
    EXPECT_EQ(CellItemCount(&cell), 200001);
    cell.DeleteChain();
    EXPECT_EQ(CellItemCount(&cell), 1);
}

TEST(CellTests, UnlinkingANodeJoinsItsNeighbours)
{
    LNK cell = MakeCell(kNote, { kCellLyric, kCellLyric | 4u, kCellLyric | 8u });
    // Deleting the node is also what unlinks it: the node before it takes on kCellLyric | 8u as
    // next, and that node's prev moves back by one.
    delete cell.next->next; // the middle node
    EXPECT_EQ(Words(cell), (std::vector<std::uint32_t> { kNote, kCellLyric, kCellLyric | 8u }));
    ExpectLinksSound(cell);
}

TEST(CellTests, SwapExchangesItemsButKeepsSteps)
{
    // The low 16 bits are the step, 16, and 0x20000 lies above them. After the swap a still has
    // step 16 and b still 48, but 0x20000 is now in b.
    LNK a = MakeCell(kNote, { kCellLyric }, 16u | 0x20000u);
    LNK b = MakeCell(0x00000003u, {}, 48u);
    EXPECT_TRUE(CellSwapContents(&a, &b));
    EXPECT_EQ(CellStoredDuration(&a), 16);
    EXPECT_EQ(CellStoredDuration(&b), 48);
    EXPECT_EQ(Words(a), (std::vector<std::uint32_t> { 0x00000003u }));
    EXPECT_EQ(Words(b), (std::vector<std::uint32_t> { kNote, kCellLyric }));
    EXPECT_EQ(b.word & 0xFFFF0000u, 0x20000u) << "the other cell word fields travel";
    ExpectLinksSound(a);
    ExpectLinksSound(b);
}

TEST(CellTests, ResetOperationsAndStoredStep)
{
    LNK cell = MakeCell(kNote, { kCellLyric }, 0xFFF0u);
    // The step is read as a signed 16-bit value: 0xFFF0 is 65520, and 65520 - 65536 = -16.
    EXPECT_EQ(CellStoredDuration(&cell), -16);
    // Drops the chain but keeps the cell word, whereas CellResetFrom below also replaces the word
    // with its last argument.
    CellResetToItem(&cell, ITM { NOTE(0x00000003u), ItemInfo {} });
    EXPECT_EQ(CellItemCount(&cell), 1);
    EXPECT_EQ(cell.word, 0xFFF0u);
    CellResetFrom(&cell, ITM { NOTE(kNote), ItemInfo {} }, 24u);
    EXPECT_EQ(cell.word, 24u);
    cell.SetDuration(0x12345);
    EXPECT_EQ(CellStoredDuration(&cell), 0x2345);
}

TEST(CellTests, PhraseRolesNeedNoteRestOrBarline)
{
    LNK lyricOnly = MakeCell(kCellLyric, {});
    EXPECT_FALSE(CellSetPhraseRole(&lyricOnly, 1));
    EXPECT_EQ(cellfield::mPhr.Get(lyricOnly.word), 0u);
    EXPECT_FALSE(CellSetPhraseAbove(&lyricOnly, 1));

    LNK note = MakeCell(kNote, {});
    EXPECT_TRUE(CellSetPhraseRole(&note, 2));
    EXPECT_TRUE(CellIsPhraseLast(&note));
    EXPECT_TRUE(CellSetPhraseAbove(&note, 1));
    // Setting the value it already has returns false, although the note is a cell that can take
    // it.
    EXPECT_FALSE(CellSetPhraseAbove(&note, 1));
    LNK bar = MakeCell(0xE0000000u, {});
    EXPECT_TRUE(CellSetPhraseRole(&bar, 2));
    EXPECT_FALSE(CellIsPhraseLast(&bar)) << "the last cell must hold a note";
    EXPECT_EQ(CellPhraseRole(&bar), 0);
}

TEST(CellTests, PhraseStateSteps)
{
    LNK plain = MakeCell(kNote, {});
    // The role sits from bit 17 up: 0 plain, 1 first, 2 last, 3 middle.
    LNK first = MakeCell(kNote, {}, 1u << 17);
    LNK last = MakeCell(kNote, {}, 2u << 17);
    LNK middle = MakeCell(kNote, {}, 3u << 17);
    struct Case {
        const LNK* cell;
        int state;
        int forward;
        int back;
    };
    const Case cases[] = {
        { &plain, 1, 4, 0 },
        { &plain, 2, 0, 4 },
        { &plain, 4, 4, 4 },
        { &plain, 0, 0, 0 },
        { &first, 0, 1, 1 },
        { &last, 4, 2, 2 },
        { &middle, 4, 4, 4 },
        { &middle, 1, 4, 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CellPhraseStateForward(c.cell, c.state), c.forward);
        EXPECT_EQ(CellPhraseStateBack(c.cell, c.state), c.back);
    }
}

TEST(CellTests, BarlineGaps)
{
    LNK bar = MakeCell(0xE0000000u, {});
    CellSetGaps(&bar, 7, 3);
    EXPECT_EQ(CellCgap(&bar), 7);
    EXPECT_EQ(CellLgap(&bar), 3);
    EXPECT_EQ(CellBarlineCgap(&bar), 7);
    // With this head word the same gap of 7 is set, but CellBarlineCgap reports 0.
    LNK restart = MakeCell(0xE0000040u, {});
    CellSetGaps(&restart, 7, 3);
    EXPECT_EQ(CellBarlineCgap(&restart), 0);
}
