/*
 * Provides the shared traversals over a cell's item chain: searching, matching every item,
 * indexing, counting and reaching the last item. The walks start at the head and follow next until
 * null, and searches stop at the first match. The const and non-const finders share one loop. The
 * only state is a per-thread item test, which is stored first and then applied to cells by a
 * separate call.
 */
#include "notation/model/cell_walks.h"

namespace {
// Null until a thread sets it, so CellMatchesCurrentTest returns 0 on that thread before then.
thread_local ItemTest tCurrentItemTest = nullptr;
} // namespace

int CellFindFirstArg(const LNK* cell, int (*test)(const NOTE*, const void*), const void* arg)
{
    if (test == nullptr)
        return 0;
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        if (const int r = test(&node->item.word, arg))
            return r;
    }
    return 0;
}

int CellHasCode(const LNK* cell, std::uint32_t code)
{
    // Masking clears bits 25 to 27 of the requested code, so 0x0E008000 is looked up as 0x8000.
    // The lower limit applies to the masked value.
    const std::uint32_t c = code & kCodeMask;
    if (c < 0x8000u)
        return 0;
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        if (ItemCode(&node->item.word) == c)
            return 1;
    }
    return 0;
}

int CellAllMatch(const LNK* cell, ItemTest test)
{
    if (test == nullptr)
        return 0;
    // A null cell leaves this at 0 and so counts as no match.
    int r = 0;
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        r = test(&node->item.word);
        if (r == 0)
            return 0;
    }
    return r;
}

bool CellAllMatchOrZombie(const LNK* cell, ItemTest test)
{
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        const NOTE* word = &node->item.word;
        // With a null test only zombies pass. Unlike CellAllMatch, a null cell gives true here.
        if (!(test != nullptr && test(word)) && !ItemIsZombie(word))
            return false;
    }
    return true;
}

int CellOnlyItemMatches(const LNK* cell, ItemTest test)
{
    // Reads cell->next directly, so cell must not be null.
    if (test == nullptr || cell->next != nullptr)
        return 0;
    return test(&cell->item.word);
}

const ITM* NodeFindItem(const CPT* node, ItemTest test)
{
    if (test == nullptr)
        return nullptr;
    for (; node != nullptr; node = node->next) {
        if (test(&node->item.word))
            return &node->item;
    }
    return nullptr;
}

ITM* NodeFindItem(CPT* node, ItemTest test)
{
    // Casting const away is sound because the caller's node was non-const to begin with.
    return const_cast<ITM*>(NodeFindItem(static_cast<const CPT*>(node), test));
}

ITM* CellFindItem(LNK* cell, ItemTest test)
{
    return NodeFindItem(static_cast<CPT*>(cell), test);
}
const ITM* CellFindItem(const LNK* cell, ItemTest test)
{
    return NodeFindItem(static_cast<const CPT*>(cell), test);
}

CPT* CellNodeItemAt(LNK* cell, int n)
{
    if (n < 0)
        return nullptr;
    CPT* node = cell;
    // Stops early at the chain's end: with 2 items, n = 2 leaves node null.
    for (int i = 0; node != nullptr && i < n; ++i)
        node = node->next;
    return node;
}

ITM* CellItemAt(LNK* cell, int n)
{
    CPT* node = CellNodeItemAt(cell, n);
    return node ? &node->item : nullptr;
}

const ITM* CellItemAt(const LNK* cell, int n)
{
    return CellItemAt(const_cast<LNK*>(cell), n);
}

int CellItemCount(const LNK* cell)
{
    int count = 0;
    for (const CPT* node = cell; node != nullptr; node = node->next)
        ++count;
    return count;
}

const ITM* CellLastItem(const LNK* cell)
{
    const CPT* node = cell;
    // Needs a non-null cell, since the head is read before any check.
    while (node->next != nullptr)
        node = node->next;
    return &node->item;
}

ITM* CellLastItem(LNK* cell)
{
    return const_cast<ITM*>(CellLastItem(static_cast<const LNK*>(cell)));
}

int CellIndexOfFirstMatch(const LNK* cell, ItemTest test)
{
    if (test == nullptr)
        return -1;
    int index = 0;
    for (const CPT* node = cell; node != nullptr; node = node->next, ++index) {
        if (test(&node->item.word))
            return index;
    }
    return -1;
}

int NodeIsNoteOrGrace(const CPT* node)
{
    return ItemIsNoteOrGrace(&node->item.word);
}

ItemTest SetCurrentItemTest(ItemTest test)
{
    // Returning the old test lets a caller put it back after a nested search.
    const ItemTest previous = tCurrentItemTest;
    tCurrentItemTest = test;
    return previous;
}

int CellMatchesCurrentTest(const LNK* cell)
{
    return CellFindFirst(cell, tCurrentItemTest);
}
