/*
 * Maps an item to the tests that find others of its kind, so that code merging or seeking items
 * can look for a match without knowing the kind itself. A constant table holds one row per class,
 * and ClassOf picks the first row that accepts the item. ItemLikeSearch copies that row to the
 * outputs, and the two short forms below it each ask for one test and pass the flag through.
 */
#include "notation/model/item_like.h"

#include "notation/model/cell_tests.h"

namespace {
struct LikeClass {
    ItemTest member; // decides whether the item belongs to the class
    ItemTest itemTest; // finds another item of the class
    CellTest cellTest;
    int flag;
};

// Row order matters when an item passes more than one `member` test, because the earlier row wins:
// ItemIsClefChange is asked before ItemIsClef. A new row must therefore stand ahead of any row
// whose test also accepts its items.
const LikeClass kClasses[] = {
    { ItemIsNoteOrRest, ItemIsNoteOrRest, CellHasNoteOrRest, 0 },
    { ItemIsExtraBarline, ItemIsExtraBarline, &LNK::FindExtraBarline, 1 },
    { ItemIsMainBarlinePred, ItemIsMainBarlinePred, &LNK::FindMainBarline, 1 },
    { ItemIsBarlineWithBreak, ItemIsBarlineWithBreak, &LNK::FindBarlineWithBreak, 1 },
    { ItemIsClefChange, ItemIsClefChange, CellHasClefChange, 0 },
    { ItemIsClef, ItemIsClef, CellHasClef, 1 },
    { ItemIsKeyChange, ItemIsKeyChange, CellHasKeyChange, 1 },
    { ItemIsTimeNumeratorChange, ItemIsTimeNumeratorChange, CellHasTimeNumeratorChange, 1 },
    { ItemIsTimeDenominatorChange, ItemIsTimeDenominatorChange, CellHasTimeDenominatorChange, 1 },
    { ItemIsTempoChange, ItemIsTempoChange, &LNK::FindTempoChange, 1 },
    { ItemIsTempoMarking, ItemIsTempoMarking, CellHasTempoMarking, 1 },
    { ItemIsMarker, ItemIsMarker, CellHasMarker, 0 },
    { ItemIsRehearsalMark, ItemIsRehearsalMark, CellHasRehearsalMark, 0 },
    { ItemIsStartOfPart, ItemIsStartOfPart, CellHasStartOfPart, 1 },
    { ItemIsEndOfPart, ItemIsEndOfPart, &LNK::FindEndOfPart, 1 },
    { ItemIsTimeSignature, ItemIsTimeSignature, CellHasTimeSignature, 1 },
    { ItemIsRestartTimeSignature, ItemIsRestartTimeSignature, CellHasRestartTimeSignature, 1 },
    { ItemIsBarsRestStart, ItemIsBarsRestStart, CellHasBarsRestStart, 1 },
    { ItemIsBarsRestEnd, ItemIsBarsRestEnd, CellHasBarsRestEnd, 1 },
};

const LikeClass* ClassOf(const NOTE* item)
{
    for (const LikeClass& c : kClasses) {
        if (c.member(item))
            return &c;
    }
    return nullptr;
}
} // namespace

bool ItemLikeSearch(const NOTE* item, CellTest* cellTest, ItemTest* itemTest, int* flag)
{
    const LikeClass* c = ClassOf(item);
    if (cellTest)
        *cellTest = c ? c->cellTest : nullptr;
    if (itemTest)
        *itemTest = c ? c->itemTest : nullptr;
    if (flag)
        *flag = c ? c->flag : 0;
    return c != nullptr;
}

CellTestPair ItemFindLikePair(const NOTE* item, int* flag)
{
    CellTest test = nullptr;
    ItemLikeSearch(item, &test, nullptr, flag);
    return CellTestPair { test, 0 };
}

ItemTest ItemLikePredicate(const NOTE* item, int* flag)
{
    ItemTest test = nullptr;
    ItemLikeSearch(item, nullptr, &test, flag);
    return test;
}
