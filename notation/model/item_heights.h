// Moves through a chord by height: the caret's up, down and sideways moves
// and the highest and lowest items of a cell. Heights are ItmHeight under a
// clef and key (twice the stave step for notes and rests, the placed height
// for other items). Accents, lyrics and zombies are always skipped; with the
// same-offset flag, so are items whose offset in whole note widths differs
// from the item the move starts on. Each move changes the reference only when
// it succeeds. Not thread-safe beyond the reference's own chain (the pitch
// cache is per thread).
#pragma once

#include "notation/model/clef.h"
#include "notation/model/item_ref.h"
#include "notation/model/value_pair.h"

struct HeightContext {
    CLEF clef;
    ValuePair keyShift;
};

// The item's height in the context.
int HeightOf(const ItemRef& ref, const HeightContext& context);
// From the current item's height, the items after the head: the reference
// moves to a strictly higher (lower) one. Always true.
bool ToHighestHeight(ItemRef& ref, const HeightContext& context, bool sameOffset);
bool ToLowestHeight(ItemRef& ref, const HeightContext& context, bool sameOffset);
// From the head: an item at the current height after the current one ends
// the search there; otherwise the highest item strictly below the current
// height. False when there is neither.
bool ToNextBelow(ItemRef& ref, const HeightContext& context, bool sameOffset);
// The mirror from the tail: an item at the current height before the current
// one; otherwise the lowest item strictly above.
bool ToNextAbove(ItemRef& ref, const HeightContext& context, bool sameOffset);
// The last item after (the first item before, nearest the head) the current
// one at the current height; false at the tail (head) or when none.
bool ToFarSameHeightAfter(ItemRef& ref, const HeightContext& context, bool sameOffset);
bool ToFarSameHeightBefore(ItemRef& ref, const HeightContext& context, bool sameOffset);
// To the item nearest the target height (the first of the nearest, then the
// far end of its same-height run on the side away from the target); false
// when the current item already stands at the target or nothing moved.
bool ToNearestHeight(ItemRef& ref, const HeightContext& context, bool sameOffset, int target);
// 1 left, 2 right (then the nearest height in the new column), 5 up, 6 down
// within the current column; any other direction false.
bool MoveInChord(ItemRef& ref, const HeightContext& context, int direction);
