/*
 * Answers yes-or-no questions about one cell by walking its head item and the items chained after
 * it. One group hands a fixed item test to CellFindFirst, which stops at the first match and gives
 * back that test's own non-zero value. The tests that need an extra argument or a field of the
 * word run their own loop and return 1 or 0. No state is kept between calls, and a null cell
 * yields 0 throughout.
 */
#include "notation/model/cell_tests.h"

#include "notation/model/cell_walks.h"
#include "notation/model/internal/item_bits.h"
#include "notation/model/item_tests.h"

using namespace itembits;

int CellHasBarlineOrNoteOrRest(const LNK* cell)
{
    // The result is whatever non-zero value the item test gave, so callers should check it against
    // zero and not compare it with 1.
    return CellFindFirst(cell, ItemIsBarlineOrNoteOrRest);
}
int CellHasTimedOrGrace(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsTimedOrGrace);
}
int CellHasNoteRestOrGrace(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsNoteRestOrGrace);
}
int CellHasNoteOrGrace(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsNoteOrGrace);
}
int CellHasNote(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsNote);
}
int CellHasNoteOrRest(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsNoteOrRest);
}
int CellHasGrace(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsGrace);
}

int CellHasGraceWithSty1(const LNK* cell)
{
    // The lambda adapts a one-argument item test to the two-argument form that CellFindFirstArg
    // expects; its second parameter is ignored, which is why null is passed for it.
    return CellFindFirstArg(
        cell, [](const NOTE* word, const void*) { return ItemIsAppoggiatura(word); }, nullptr);
}

int CellHasKeyChange(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsKeyChange);
}
int CellHasClef(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsClef);
}
int CellHasClefChange(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsClefChange);
}
int CellHasClefOrClefChange(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsClefOrClefChange);
}
int CellHasGhostRest(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsGhostRest);
}
int CellHasVisibleRest(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsVisibleRest);
}
int CellHasVisibleRestLike(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsVisibleRestLike);
}
int CellHasChordSymbol(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsChordSymbol);
}
int CellHasSignatureChange(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsSignatureChange);
}
int CellHasTimeSignature(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsTimeSignature);
}
int CellHasText(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsText);
}
int CellHasNoteOrChordSymbol(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsNoteOrChordSymbol);
}
int CellHasBarline(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsBarline);
}
int CellHasStartOfPart(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsStartOfPart);
}
int CellHasRestartTimeSignature(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsRestartTimeSignature);
}
int CellHasRehearsalMark(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsRehearsalMark);
}
int CellHasBarsRestEnd(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsBarsRestEnd);
}
int CellHasBarsRestStart(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsBarsRestStart);
}
int CellHasMarker(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsMarker);
}
int CellHasEndMarker(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsEndMarker);
}
int CellHasTimeDenominatorChange(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsTimeDenominatorChange);
}
int CellHasTimeNumeratorChange(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsTimeNumeratorChange);
}
int CellHasTempoMarking(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsTempoMarking);
}
int CellHasClefLikeItem(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsClefLike);
}
int CellHasStepItem(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsGraceKindZeroOrBarline);
}
int CellHasDynamic(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsDynamicNotFz);
}
int CellHasDiacritical(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsDiacritical);
}
int CellHasEndOfPart(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsEndOfPart);
}
int CellHasHairpin(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsHairpin);
}

int CellHasLyricOnLine(const LNK* cell, int line)
{
    // The line number has to reach the item test, which CellFindFirst has no way to carry, hence
    // the explicit loop.
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        if (ItemIsLyricOfLine(&node->item.word, line))
            return 1;
    }
    return 0;
}

int CellHasNoteOnStep(const LNK* cell, int step)
{
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        // The note test comes first so that another kind of item whose bits happen to give the
        // same scl is not counted.
        if (ItemIsNote(&node->item.word) && static_cast<int>(Scl(node->item.word.w)) == step)
            return 1;
    }
    return 0;
}

int CellHasShownTimedItem(const LNK* cell)
{
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        // Only a value of 3 in the two low bits rules an item out: hid 1 or 2 still counts as
        // shown, while 3 & 3 = 3 does not. One shown timed item is enough, even if others in the
        // cell are hidden.
        if (ItemHasDuration(&node->item.word) && (Hid(node->item.word.w) & 3u) != 3u)
            return 1;
    }
    return 0;
}

int CellHasBarlineOfClass(const LNK* cell, int flags)
{
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        // The flags go unchanged to the item test, and the walk continues past bar lines that it
        // rejects, so a later bar line in the same cell can still match.
        if (ItemIsBarlineOfKinds(&node->item.word, flags))
            return 1;
    }
    return 0;
}

int CellHasSignatureAndRepeatStart(const LNK* cell)
{
    // Two separate walks let the change and the repeat start be different items in either order.
    if (!CellFindFirst(cell, ItemIsKeyOrTimeChange))
        return 0;
    return CellFindFirst(cell, ItemIsRepeatStart) ? 1 : 0;
}

int CellAllItemsAllowed(const LNK* cell, int flags)
{
    // Starting at 0 makes a null cell fail instead of passing for lack of items. After a full walk
    // r holds the last item's non-zero value, not necessarily 1.
    int r = 0;
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        r = ItemIsInClasses(&node->item.word, flags);
        if (r == 0)
            return 0;
    }
    return r;
}
int CellIsEmptyPlace(const LNK* cell)
{
    // The null check must stay first because the later operands dereference cell. A null item with
    // anything chained after it is not an empty place.
    return cell != nullptr && cell->next == nullptr && ItemIsNullItem(&cell->item.word) ? 1 : 0;
}
