#include "notation/model/item_heights.h"

#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/pitch.h"

#include <cstdlib>

namespace {

int Offset(const CPT* node)
{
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

bool ToNextBelow(ItemRef& ref, const HeightContext& context, bool sameOffset)
{
    CPT* start = ref.Node();
    if (start == nullptr)
        return false;
    const int current = Height(start, context);
    bool afterCurrent = false;
    CPT* best = nullptr;
    int bestHeight = 0;
    for (CPT* node = ref.HeadNode(); node != nullptr; node = node->next) {
        if (node == start) {
            afterCurrent = true;
            continue;
        }
        if (!Passes(node, start, sameOffset))
            continue;
        const int h = Height(node, context);
        if (h == current && afterCurrent) {
            ref.SetNode(node);
            return true;
        }
        if (h < current && (best == nullptr || h > bestHeight)) {
            best = node;
            bestHeight = h;
        }
    }
    if (best == nullptr)
        return false;
    ref.SetNode(best);
    return true;
}

bool ToNextAbove(ItemRef& ref, const HeightContext& context, bool sameOffset)
{
    CPT* start = ref.Node();
    if (start == nullptr)
        return false;
    const int current = Height(start, context);
    CPT* tail = start;
    while (tail->next != nullptr)
        tail = tail->next;
    bool pastCurrent = false;
    CPT* best = nullptr;
    int bestHeight = 0;
    for (CPT* node = tail; node != nullptr; node = node->prev) {
        if (node == start) {
            pastCurrent = true;
            continue;
        }
        if (!Passes(node, start, sameOffset))
            continue;
        const int h = Height(node, context);
        if (h == current && pastCurrent) {
            ref.SetNode(node);
            return true;
        }
        if (h > current && (best == nullptr || h < bestHeight)) {
            best = node;
            bestHeight = h;
        }
    }
    if (best == nullptr)
        return false;
    ref.SetNode(best);
    return true;
}

bool ToFarSameHeightAfter(ItemRef& ref, const HeightContext& context, bool sameOffset)
{
    CPT* start = ref.Node();
    if (start == nullptr || start->next == nullptr)
        return false;
    const int current = Height(start, context);
    CPT* found = nullptr;
    for (CPT* node = start->next; node != nullptr; node = node->next) {
        if (Passes(node, start, sameOffset) && Height(node, context) == current)
            found = node;
    }
    if (found == nullptr)
        return false;
    ref.SetNode(found);
    return true;
}

bool ToFarSameHeightBefore(ItemRef& ref, const HeightContext& context, bool sameOffset)
{
    CPT* start = ref.Node();
    if (start == nullptr || start->prev == nullptr)
        return false;
    const int current = Height(start, context);
    for (CPT* node = ref.HeadNode(); node != start; node = node->next) {
        if (Passes(node, start, sameOffset) && Height(node, context) == current) {
            ref.SetNode(node);
            return true;
        }
    }
    return false;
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
        const int height = HeightOf(ref, context);
        ItemRef moved = ref;
        if (!(direction == 1 ? moved.ToNextLeft() : moved.ToNextRight()))
            return false;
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
