// Note heads of a chord: sorting, flipping and the whole arrangement.
#include "notation/model/item_classes.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_ref.h"
#include "notation/model/item_tests.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

bool Flipped(const CPT* node)
{
    return infofield::flip.Get(node->item.info.w1) != 0;
}

} // namespace

// Items for which `compare` is negative come first. Only the items move between the nodes, so a
// node pointer stays good but may afterwards hold another note; grace notes are not sorted.
bool ItemRef::SortChain(int (*compare)(const NOTE*, const NOTE*))
{
    // A stable sort of the chain's notes in their own places: notes that
    // compare equal (C and B sharp) keep their order, other items stay.
    std::vector<CPT*> slots;
    for (CPT* node = HeadNode(); node != nullptr; node = node->next)
        if (ItemIsNote(&node->item.word))
            slots.push_back(node);
    std::vector<ITM> items;
    items.reserve(slots.size());
    for (const CPT* node : slots)
        items.push_back(node->item);
    std::stable_sort(items.begin(), items.end(),
        [compare](const ITM& a, const ITM& b) { return compare(&a.word, &b.word) < 0; });
    bool exchanged = false;
    for (std::size_t k = 0; k < slots.size(); ++k) {
        // Both word and record are compared, so notes that are equal in both count as unmoved.
        if (!(slots[k]->item.word == items[k].word) || !(slots[k]->item.info == items[k].info))
            exchanged = true;
        slots[k]->item = items[k];
    }
    return exchanged;
}

// Relies on the chain already being in pitch order, since each note is compared only with the one
// visited just before it. For an up stem the walk runs from tail to head. With the steps C D E F,
// C stays, D is flipped, E stays because D was flipped, and F is flipped again.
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
    // Direction and free length are read before the sort, because sorting can put another note,
    // with its own `tLen`, in the main item's place.
    const int direction = main.StemUpAt();
    const int free = main.FreeStemLength();
    bool changed = false;
    if (n > 1)
        changed = main.SortChain(ItemPitchCompare);
    main.SetStemDirection(direction);
    // The free length goes back in after SetStemDirection has settled the notes' distances. An
    // ordinary note with a free length of 5 is raised to 7, while one with 9 keeps it.
    main.SetFreeStemLength(std::max(free, minimum));
    if (flip && main.FlipHeads(true))
        changed = true;
    return changed;
}
