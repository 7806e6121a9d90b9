// Walks over the items of one cell: the head item first, then each chained
// item in order. Nothing here changes a cell, so a test may read other items
// of the cell. The current item test (SetCurrentItemTest) is per-thread
// scratch state; everything else is a pure function of its arguments.
#pragma once

#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"

#include <cstdint>

// An item test that receives the whole item (word and information record).
using ItemMemberTest = int (*)(const ITM*);

// The first non-zero value the test returns over the cell's items; 0 when
// none matches or the test is null.
inline int CellFindFirst(const LNK* cell, ItemTest test)
{
    if (test == nullptr)
        return 0;
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        if (const int r = test(&node->item.word))
            return r;
    }
    return 0;
}
// The search with a test that takes an extra argument.
int CellFindFirstArg(const LNK* cell, int (*test)(const NOTE*, const void*), const void* arg);
// Some item's code equals code (masked with 0xF1FFFFFF, at least 0x8000).
int CellHasCode(const LNK* cell, std::uint32_t code);
// Applies the test while it keeps returning non-zero; the last value
// (non-zero exactly when every item matched); 0 for a null test.
int CellAllMatch(const LNK* cell, ItemTest test);
// Every item matches or is a zombie.
bool CellAllMatchOrZombie(const LNK* cell, ItemTest test);
// The head's test value when the head matches and the cell has no chained item.
int CellOnlyItemMatches(const LNK* cell, ItemTest test);
// The first item that matches, or null.
ITM* CellFindItem(LNK* cell, ItemTest test);
const ITM* CellFindItem(const LNK* cell, ItemTest test);
// The first matching item from the node onward, or null.
ITM* NodeFindItem(CPT* node, ItemTest test);
const ITM* NodeFindItem(const CPT* node, ItemTest test);
// Item n (0 = head), or null when n < 0 or n >= the item count.
ITM* CellItemAt(LNK* cell, int n);
const ITM* CellItemAt(const LNK* cell, int n);
// Node n (0 = the cell itself), or null.
CPT* CellNodeItemAt(LNK* cell, int n);
int CellItemCount(const LNK* cell);
// The item of the last node (the head item when the chain is empty).
ITM* CellLastItem(LNK* cell);
const ITM* CellLastItem(const LNK* cell);
// 0-based index of the first matching item, -1 when none.
int CellIndexOfFirstMatch(const LNK* cell, ItemTest test);
int NodeIsNoteOrGrace(const CPT* node);

// Stores a per-thread current item test and returns the one stored before.
ItemTest SetCurrentItemTest(ItemTest test);
// CellFindFirst with the current item test.
int CellMatchesCurrentTest(const LNK* cell);
