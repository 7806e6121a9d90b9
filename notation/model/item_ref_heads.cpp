// Note heads of a chord: sorting, flipping and the whole arrangement.
#include "notation/model/item_classes.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_ref.h"
#include "notation/model/item_tests.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool Flipped(const CPT* node)
{
    return infofield::flip.Get(node->item.info.w1) != 0;
}

} // namespace

bool ItemRef::SortChain(int (*compare)(const NOTE*, const NOTE*))
{
    bool exchanged = false;
    for (CPT* node = HeadNode(); node != nullptr; node = node->next) {
        for (CPT* later = node->next; later != nullptr; later = later->next) {
            if (compare(&node->item.word, &later->item.word) > 0) {
                std::swap(node->item, later->item);
                exchanged = true;
            }
        }
    }
    return exchanged;
}

bool ItemRef::FlipHeads(bool apply)
{
    CPT* head = HeadNode();
    if (head == nullptr)
        return false;
    const bool up = StemUp() != 0;
    CPT* start = head;
    if (up) {
        while (start->next != nullptr)
            start = start->next;
    }
    bool differs = false;
    const CPT* previous = nullptr;
    bool previousFlipped = false;
    for (CPT* node = start; node != nullptr; node = up ? node->prev : node->next) {
        if (!NodeIsNoteOrGrace(node))
            continue;
        bool wanted = false;
        if (previous != nullptr && !previousFlipped
            && std::abs(ItemStepDistance(&node->item.word, &previous->item.word)) < 2)
            wanted = true;
        if (wanted != Flipped(node)) {
            differs = true;
            if (!apply)
                return true;
            ItemRef(node).SetFlip(wanted);
        }
        previous = node;
        previousFlipped = wanted;
    }
    return differs;
}

void ItemRef::SetFlip(bool on)
{
    if (node_ != nullptr)
        node_->item.info.w1 = infofield::flip.Set(node_->item.info.w1, on ? 1u : 0u);
}

bool ItemRef::ArrangeChordHeads(bool flip)
{
    ItemRef main(HeadNode());
    const int n = main.PitchedCount();
    if (!main.ToMainItem())
        return false;
    const NOTE* w = main.Word();
    int minimum = 7;
    if (ItemIsGrace(w))
        minimum = 5;
    else if (ItemIsNoteWithSty1(w))
        minimum = 6;
    const int direction = main.StemUpAt();
    const int free = main.FreeStemLength();
    bool changed = false;
    if (n > 1)
        changed = main.SortChain(ItemPitchCompare);
    main.SetStemDirection(direction);
    main.SetFreeStemLength(std::max(free, minimum));
    if (flip && main.FlipHeads(true))
        changed = true;
    return changed;
}
