// The notes of a chord through an item reference, and the chain queries.
#include "notation/model/item_fields.h"
#include "notation/model/item_ref.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"

#include <cstdlib>

namespace {

// Offsets are compared in whole note widths, so items that lie 3 and 4 tenths out count as being
// at the same place.
int OffsetUnits(const CPT* node)
{
    return TenthsToUnits(ItemInfoOffset(&node->item.info), 1);
}

// Items the horizontal moves skip: accents, lyrics and zombies.
bool SkippedSideways(const CPT* node)
{
    return ItemIsAccentLyricOrZombie(&node->item.word) != 0;
}

// The node nearest to an offset of `from` on its right (side 1) or its left
// (side -1) among the chain from `head`; null when there is none.
CPT* NearestSideways(CPT* head, const CPT* from, int side)
{
    // `from` supplies only the reference offset, so it may itself be an item of a skipped kind.
    const int c = OffsetUnits(from);
    CPT* best = nullptr;
    for (CPT* node = head; node != nullptr; node = node->next) {
        if (SkippedSideways(node))
            continue;
        const int o = OffsetUnits(node);
        // Multiplying by `side` mirrors the comparison, so one test serves both directions. From
        // offset 0 with items at 2, 1 and -1, side 1 takes 2 and then the nearer 1, while side -1
        // takes -1. Both comparisons are strict, so of equally near items the first in the chain
        // is kept.
        if (side * (o - c) > 0 && (best == nullptr || side * (o - OffsetUnits(best)) < 0))
            best = node;
    }
    return best;
}

} // namespace

int ItemRef::NoteIndex() const
{
    if (node_ == nullptr || !NodeIsNoteOrGrace(node_))
        return -1;
    int n = 0;
    for (const CPT* node = node_->prev; node != nullptr; node = node->prev) {
        if (NodeIsNoteOrGrace(node))
            ++n;
    }
    return n;
}

bool ItemRef::ToNoteIndex(int n)
{
    if (n < 0)
        return false;
    int i = 0;
    for (CPT* node = HeadNode(); node != nullptr; node = node->next) {
        if (!NodeIsNoteOrGrace(node))
            continue;
        if (i == n) {
            node_ = node;
            return true;
        }
        ++i;
    }
    return false;
}

// Goes to the tail first, so the result does not depend on where the reference stood; it can also
// end on a note before the starting node.
bool ItemRef::ToLastNote()
{
    CPT* node = node_;
    if (node == nullptr)
        return false;
    while (node->next != nullptr)
        node = node->next;
    for (; node != nullptr; node = node->prev) {
        if (NodeIsNoteOrGrace(node)) {
            node_ = node;
            return true;
        }
    }
    return false;
}

// NoteIndex gives -1 for an item that is not a note, so such an item is not the first note either.
bool ItemRef::IsFirstNote() const
{
    return NoteIndex() == 0;
}

bool ItemRef::IsLastNote() const
{
    if (node_ == nullptr || !NodeIsNoteOrGrace(node_))
        return false;
    for (const CPT* node = node_->next; node != nullptr; node = node->next) {
        if (NodeIsNoteOrGrace(node))
            return false;
    }
    return true;
}

bool ItemRef::FindPitch(const NOTE* word)
{
    for (CPT* node = HeadNode(); node != nullptr; node = node->next) {
        if (NodeIsNoteOrGrace(node) && ItemSameStepAndOctave(&node->item.word, word)) {
            node_ = node;
            return true;
        }
    }
    return false;
}

bool ItemRef::NearestPitch(const NOTE* word)
{
    // Starting from the current node matters when a chord symbol comes before any note: the call
    // then succeeds and the reference stays where it was. If a note was already chosen, the
    // reference goes to that note and not to the symbol.
    CPT* choice = node_;
    bool found = false;
    int best = 1000;
    for (CPT* node = HeadNode(); node != nullptr; node = node->next) {
        const NOTE* w = &node->item.word;
        if (ItemIsChordSymbol(w)) {
            found = true;
            break;
        }
        if (!NodeIsNoteOrGrace(node))
            continue;
        const int d = std::abs(ItemStepDistance(w, word));
        // The first note is taken whatever its distance; later ones must be strictly nearer.
        // Distances of 3, 1 and 1 choose the second note.
        if (!found || d < best) {
            choice = node;
            best = d;
            found = true;
        }
        // No later note can be nearer than 0, so the walk can end here.
        if (best == 0)
            break;
    }
    if (found)
        node_ = choice;
    return found;
}

namespace {

// From the main item, the strictly highest (sign 1) or lowest (-1) note; the
// main item itself when the chain holds no note after it.
CPT* ExtremeFromMain(const ItemRef& ref, int sign)
{
    ItemRef main = ref;
    if (!main.ToMainItem())
        return nullptr;
    CPT* choice = main.Node();
    for (CPT* node = choice->next; node != nullptr; node = node->next) {
        if (!NodeIsNoteOrGrace(node))
            continue;
        // The main item may be something other than a note, such as a rest. The first note after
        // it then replaces it without a pitch comparison; with no such note, the main item itself
        // is returned, so ToHighest and ToLowest can succeed on an item that is not a note.
        if (!NodeIsNoteOrGrace(choice) || sign * ItemStepDistance(&node->item.word, &choice->item.word) > 0)
            choice = node;
    }
    return choice;
}

} // namespace

bool ItemRef::ToHighest()
{
    CPT* node = ExtremeFromMain(*this, 1);
    if (node == nullptr)
        return false;
    node_ = node;
    return true;
}

bool ItemRef::ToLowest()
{
    CPT* node = ExtremeFromMain(*this, -1);
    if (node == nullptr)
        return false;
    node_ = node;
    return true;
}

bool ItemRef::Extremes(ITM* highest, ITM* lowest, ITM* first) const
{
    ItemRef main = *this;
    if (!main.ToMainItem())
        return false;
    const CPT* high = nullptr;
    const CPT* low = nullptr;
    const CPT* firstNote = nullptr;
    // A main item that is a note seeds all three results, so the walk below only has to improve on
    // it. Otherwise the first note met in the chain does so.
    if (NodeIsNoteOrGrace(main.Node()))
        high = low = firstNote = main.Node();
    for (const CPT* node = HeadNode(); node != nullptr; node = node->next) {
        if (!NodeIsNoteOrGrace(node))
            continue;
        if (firstNote == nullptr)
            firstNote = node;
        if (high == nullptr) {
            high = low = node;
            continue;
        }
        // `high` is never below `low`, so a note above `high` cannot also be below `low` and one
        // branch is enough. A note equal to either leaves the earlier choice in place.
        if (ItemStepDistance(&node->item.word, &high->item.word) >= 1)
            high = node;
        else if (ItemStepDistance(&node->item.word, &low->item.word) < 0)
            low = node;
    }
    // A chain whose main item is not a note and that holds no notes still returns true, with null
    // items in the outputs. Callers have to test the words before measuring with them.
    const ITM none {};
    if (highest != nullptr)
        *highest = high ? high->item : none;
    if (lowest != nullptr)
        *lowest = low ? low->item : none;
    if (first != nullptr)
        *first = firstNote ? firstNote->item : none;
    return true;
}

void ItemRef::ExtentsFromFirst(int* above, int* below) const
{
    ITM high, low, first;
    int up = 0;
    int down = 0;
    // The extra test on `first` catches the case where Extremes succeeds without finding a note;
    // both extents then stay 0. With the first note at step 10, the highest at 14 and the lowest
    // at 8, the results are 4 above and 2 below.
    if (Extremes(&high, &low, &first) && ItemIsNoteOrGrace(&first.word)) {
        up = ItemStepDistance(&high.word, &first.word);
        down = ItemStepDistance(&first.word, &low.word);
    }
    if (above != nullptr)
        *above = up > 0 ? up : 0;
    if (below != nullptr)
        *below = down > 0 ? down : 0;
}

int ItemRef::ChordSpan() const
{
    ITM high, low;
    // Testing `high` alone is enough, because Extremes sets the highest and the lowest together.
    if (!Extremes(&high, &low, nullptr) || !ItemIsNoteOrGrace(&high.word))
        return 0;
    return std::abs(ItemStepDistance(&high.word, &low.word));
}

bool ItemRef::ToLeftmost()
{
    if (node_ == nullptr)
        return true;
    // The current item competes even if it is of a skipped kind, because only the candidates in
    // the loop are filtered.
    CPT* best = node_;
    for (CPT* node = HeadNode(); node != nullptr; node = node->next) {
        if (!SkippedSideways(node) && OffsetUnits(node) < OffsetUnits(best))
            best = node;
    }
    node_ = best;
    return true;
}

bool ItemRef::ToRightmost()
{
    if (node_ == nullptr)
        return true;
    CPT* best = node_;
    for (CPT* node = HeadNode(); node != nullptr; node = node->next) {
        // With `>=`, a later item at the same offset replaces the choice, so the reference can
        // leave a current item that was already at the rightmost place.
        if (!SkippedSideways(node) && OffsetUnits(node) >= OffsetUnits(best))
            best = node;
    }
    node_ = best;
    return true;
}

bool ItemRef::ToNextRight()
{
    if (node_ == nullptr)
        return false;
    CPT* best = NearestSideways(HeadNode(), node_, 1);
    if (best == nullptr)
        return false;
    node_ = best;
    return true;
}

bool ItemRef::ToNextLeft()
{
    if (node_ == nullptr)
        return false;
    CPT* best = NearestSideways(HeadNode(), node_, -1);
    if (best == nullptr)
        return false;
    node_ = best;
    return true;
}

// --- Chain queries -------------------------------------------------------------------------

int ItemRef::PitchedCount() const
{
    int n = 0;
    for (const CPT* node = HeadNode(); node != nullptr; node = node->next) {
        if (ItemIsPitched(&node->item.word))
            ++n;
    }
    return n;
}

bool ItemRef::HasFlippedHead() const
{
    for (const CPT* node = HeadNode(); node != nullptr; node = node->next) {
        if (NodeIsNoteOrGrace(node) && infofield::flip.Get(node->item.info.w1))
            return true;
    }
    return false;
}

bool ItemRef::IsChordSymbol() const
{
    return node_ != nullptr && ItemIsChordSymbol(&node_->item.word);
}

NOTE ItemRef::PitchWord() const
{
    const NOTE* w = PitchItem();
    // PitchItem falls back to the current item, which may be a rest or some other kind; that case
    // becomes the null item here.
    if (w == nullptr || !ItemIsNoteOrGrace(w))
        return NOTE(kNullItem);
    return *w;
}

// The result points into the chain, so it must not be used after the node is freed, and its
// contents change when items are swapped or sorted. It is null for a null reference.
const NOTE* ItemRef::PitchItem() const
{
    const CPT* grace = nullptr;
    for (const CPT* node = HeadNode(); node != nullptr; node = node->next) {
        if (ItemIsNote(&node->item.word))
            return &node->item.word;
        // A grace note is only remembered, since a full note further along the chain takes
        // precedence over it.
        if (grace == nullptr && ItemIsGrace(&node->item.word))
            grace = node;
    }
    if (grace != nullptr)
        return &grace->item.word;
    return Word();
}

int ItemRef::CellAccents() const
{
    const CPT* head = HeadNode();
    if (head == nullptr)
        return 0;
    // Only the first diacritical counts; accent bits on a later one in the same cell are not
    // merged in.
    const ITM* accents = NodeFindItem(head, ItemIsDiacritical);
    return accents ? DiacriticalAccentBits(&accents->info) & 0xFFFF : 0;
}
