/*
 * Moves a reference along the next and prev links of one chain by comparing item heights under the
 * caller's clef and key. Opposite moves share one helper, called with 1 or -1 to turn the
 * comparison or the walking direction round. The helpers remember the starting node, scan, and set
 * the reference only once a node is chosen, so a false result leaves it where it was. MoveInChord
 * combines these moves with steps to a neighbouring column.
 */
#include "notation/model/item_heights.h"

#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/pitch.h"

#include <cstdlib>

namespace {

int Offset(const CPT* node)
{
    // Rounds to whole note widths, so offsets of -4 and 4 share column 0 and 5 falls in column 1.
    return TenthsToUnits(ItemInfoOffset(&node->item.info), 1);
}

int Height(const CPT* node, const HeightContext& context)
{
    return ItmHeight(&node->item, context.clef, context.keyShift);
}

// Whether the node takes part in a move that started on `start`.
bool Passes(const CPT* node, const CPT* start, bool sameOffset)
{
    if (ItemIsAccentLyricOrZombie(&node->item.word))
        return false;
    return !sameOffset || Offset(node) == Offset(start);
}

bool ToExtreme(ItemRef& ref, const HeightContext& context, bool sameOffset, int sign)
{
    CPT* start = ref.Node();
    if (start == nullptr)
        return true;
    CPT* best = start;
    int bestHeight = Height(start, context);
    for (CPT* node = ref.HeadNode()->next; node != nullptr; node = node->next) {
        if (!Passes(node, start, sameOffset))
            continue;
        const int h = Height(node, context);
        // The comparison is strict, so on a tie the earlier choice stays, first of all the start.
        // With sign -1, a height of 10 against 14 gives 4 and is taken.
        if (sign * (h - bestHeight) > 0) {
            best = node;
            bestHeight = h;
        }
    }
    ref.SetNode(best);
    return true;
}

} // namespace

int HeightOf(const ItemRef& ref, const HeightContext& context)
{
    return ref.Node() ? Height(ref.Node(), context) : 0;
}

bool ToHighestHeight(ItemRef& ref, const HeightContext& context, bool sameOffset)
{
    return ToExtreme(ref, context, sameOffset, 1);
}

bool ToLowestHeight(ItemRef& ref, const HeightContext& context, bool sameOffset)
{
    return ToExtreme(ref, context, sameOffset, -1);
}

namespace {

// The end of the chain on one side of `node`: its tail (side 1) or its head
// (side -1).
CPT* ChainEndOnSide(CPT* node, int side)
{
    if (side > 0) {
        while (node->next != nullptr)
            node = node->next;
    } else {
        while (node->prev != nullptr)
            node = node->prev;
    }
    return node;
}

// One step from that end back toward the other.
CPT* StepFromChainEnd(CPT* node, int side)
{
    return side > 0 ? node->prev : node->next;
}

// The next height above (side 1) or below (side -1): walking the chain from
// its end on that side, the first node of the same height past the
// current one, else the nearest height on that side (the first met on a tie).
bool ToNextHeight(ItemRef& ref, const HeightContext& context, bool sameOffset, int side)
{
    CPT* start = ref.Node();
    if (start == nullptr)
        return false;
    const int current = Height(start, context);
    bool pastCurrent = false;
    CPT* best = nullptr;
    int bestHeight = 0;
    for (CPT* node = ChainEndOnSide(start, side); node != nullptr; node = StepFromChainEnd(node, side)) {
        if (node == start) {
            pastCurrent = true;
            continue;
        }
        if (!Passes(node, start, sameOffset))
            continue;
        const int h = Height(node, context);
        // A match here wins over a best already found, so repeated moves visit items of equal
        // height one by one before leaving it. pastCurrent keeps the walk from turning back to
        // those already visited.
        if (h == current && pastCurrent) {
            ref.SetNode(node);
            return true;
        }
        if (side * (h - current) > 0 && (best == nullptr || side * (h - bestHeight) < 0)) {
            best = node;
            bestHeight = h;
        }
    }
    if (best == nullptr)
        return false;
    ref.SetNode(best);
    return true;
}

// The node of the current height farthest from it on one side: after it
// (side 1) or before it (side -1).
bool ToFarSameHeight(ItemRef& ref, const HeightContext& context, bool sameOffset, int side)
{
    CPT* start = ref.Node();
    if (start == nullptr || (side > 0 ? start->next : start->prev) == nullptr)
        return false;
    const int current = Height(start, context);
    // The walk begins at the far end, so the first match is the farthest; it is bound to meet
    // start, which ends the loop.
    for (CPT* node = ChainEndOnSide(start, side); node != start; node = StepFromChainEnd(node, side)) {
        if (Passes(node, start, sameOffset) && Height(node, context) == current) {
            ref.SetNode(node);
            return true;
        }
    }
    return false;
}

} // namespace

bool ToNextBelow(ItemRef& ref, const HeightContext& context, bool sameOffset)
{
    return ToNextHeight(ref, context, sameOffset, -1);
}

bool ToNextAbove(ItemRef& ref, const HeightContext& context, bool sameOffset)
{
    return ToNextHeight(ref, context, sameOffset, 1);
}

bool ToFarSameHeightAfter(ItemRef& ref, const HeightContext& context, bool sameOffset)
{
    return ToFarSameHeight(ref, context, sameOffset, 1);
}

bool ToFarSameHeightBefore(ItemRef& ref, const HeightContext& context, bool sameOffset)
{
    return ToFarSameHeight(ref, context, sameOffset, -1);
}

bool ToNearestHeight(ItemRef& ref, const HeightContext& context, bool sameOffset, int target)
{
    CPT* start = ref.Node();
    if (start == nullptr)
        return false;
    int best = std::abs(Height(start, context) - target);
    if (best == 0)
        return false;
    int chosen = ItemRefIndex(ref);
    int index = 0;
    // The index advances on skipped nodes too, since it must match the position given to
    // ItemRefToIndex. A tie with the start or an earlier node changes nothing, and a distance of 0
    // ends the scan.
    for (CPT* node = ref.HeadNode(); node != nullptr && best != 0; node = node->next, ++index) {
        if (!Passes(node, start, sameOffset))
            continue;
        const int d = std::abs(Height(node, context) - target);
        if (d < best) {
            best = d;
            chosen = index;
        }
    }
    ItemRef copy = ref;
    ItemRefToIndex(copy, chosen);
    const int h = HeightOf(copy, context);
    // From the far end of the equal heights, the next move toward the target (ToNextBelow when h
    // is above it) looks beyond this height at once. A false result here just keeps the chosen
    // item.
    if (h > target)
        ToFarSameHeightAfter(copy, context, sameOffset);
    else if (h < target)
        ToFarSameHeightBefore(copy, context, sameOffset);
    if (ItemRefIndex(copy) == ItemRefIndex(ref))
        return false;
    ref = copy;
    return true;
}

bool MoveInChord(ItemRef& ref, const HeightContext& context, int direction)
{
    switch (direction) {
    case 1:
    case 2: {
        // Taken before the sideways step, because afterwards the reference is in another column.
        const int height = HeightOf(ref, context);
        ItemRef moved = ref;
        if (!(direction == 1 ? moved.ToNextLeft() : moved.ToNextRight()))
            return false;
        // The result is ignored: false only means that the item reached by the step is already the
        // one to keep.
        ToNearestHeight(moved, context, true, height);
        ref = moved;
        return true;
    }
    case 5:
        return ToNextAbove(ref, context, true);
    case 6:
        return ToNextBelow(ref, context, true);
    default:
        return false;
    }
}
