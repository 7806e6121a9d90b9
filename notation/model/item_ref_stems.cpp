// Chord stems through an item reference: direction, lengths and their setters.
#include "notation/model/item_fields.h"
#include "notation/model/item_ref.h"
#include "notation/model/item_tests.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Reads and writes the stem direction and length kept in the information records of notes and
// graces. StemExtent measures how far the chord reaches on one side, ShortStem and LongStem add a
// margin to it, and the setters store the result in the main item. The same tLen field holds the
// whole stem length in the main item but a stem-side distance from it in the other notes.
// SetStemDirection therefore has to write the main length again after SetNoteStem has run over the
// chain.
int TLen(const CPT* node)
{
    return static_cast<int>(infofield::tLen.Get(node->item.info.w1));
}

void StoreTLen(CPT* node, int n)
{
    ItemInfoSetTLen(&node->item.info, std::clamp(n, 0, 63));
}

// The stored bit is inverted: tDrn 0 gives 1, stem up. SetNoteStem writes through the matching
// inverse setter.
int StemOf(const CPT* node)
{
    return infofield::tDrn.Get(node->item.info.w1) == 0 ? 1 : 0;
}

} // namespace

int ItemRef::StemUp() const
{
    ItemRef main = *this;
    if (main.ToMainItem() || main.ToGrace())
        return StemOf(main.node_);
    return 1;
}

// Reads the current node's own bit, where StemUp goes to the main item or a grace first.
int ItemRef::StemUpAt() const
{
    return node_ != nullptr ? StemOf(node_) : 1;
}

bool ItemRef::ToStemBase()
{
    return StemUp() ? ToLowest() : ToHighest();
}

bool ItemRef::ToStemTip()
{
    return StemUp() ? ToHighest() : ToLowest();
}

int ItemRef::StemExtent(int direction) const
{
    int above = 0;
    int below = 0;
    ExtentsFromFirst(&above, &below);
    return direction ? above : below;
}

int ItemRef::ShortStem(int direction) const
{
    return StemExtent(direction) + (ChainHas(ItemIsGrace) ? 3 : 5);
}

int ItemRef::LongStem(int direction) const
{
    int extra = 7;
    // The grace test comes first, so a chain that has both a grace and a sty1 note gets 5.
    if (ChainHas(ItemIsGrace))
        extra = 5;
    else if (ChainHas(ItemIsNoteWithSty1))
        extra = 6;
    return StemExtent(direction) + extra;
}

namespace {

int StemLengthOf(const CPT* node)
{
    if (node == nullptr)
        return 0;
    if (NodeIsNoteOrGrace(node))
        return TLen(node);
    if (ItemIsChordSymbol(&node->item.word))
        return 5;
    return 0;
}

} // namespace

int ItemRef::StemLength() const
{
    ItemRef first = *this;
    return first.ToFirstPitched() ? StemLengthOf(first.node_) : 0;
}

int ItemRef::SignedStemLength() const
{
    const int n = StemLength();
    return StemUp() ? n : -n;
}

int ItemRef::FreeStemLength() const
{
    ItemRef main = *this;
    if (!main.ToMainItem())
        return 0;
    return TLen(main.node_) - StemExtent(StemOf(main.node_));
}

int ItemRef::SignedFreeStemLength() const
{
    const int n = FreeStemLength();
    return StemUp() ? n : -n;
}

int ItemRef::NoteStemExtent() const
{
    ItemRef first = *this;
    if (!first.ToNoteOrGrace())
        return 0;
    return StemExtent(StemOf(first.node_));
}

// Keeps the sign of the distance, but gives 0 for a word on the side away from the stem: with the
// stem up, 3 stays 3 and -2 becomes 0.
int ItemRef::StemSideDistance(const NOTE* word) const
{
    ItemRef main = *this;
    if (!main.ToMainItem())
        return 0;
    const int d = ItemStepDistance(&main.node_->item.word, word);
    const int up = StemUp();
    if ((up && d > 0) || (!up && d < 0))
        return d;
    return 0;
}

int ItemRef::CurrentStemSideDistance() const
{
    if (node_ == nullptr || !NodeIsNoteOrGrace(node_))
        return 0;
    return StemSideDistance(&node_->item.word);
}

bool ItemRef::SetStemDirection(int direction)
{
    ItemRef main = *this;
    if (!main.ToMainItem())
        return false;
    const int oldDirection = main.StemUpAt();
    // Must be taken before the loop, which overwrites tLen. With length 13 and an old LongStem of
    // 4 + 7 = 11, free is 2; if the new side has extent 0, the stem becomes 7 + 2 = 9.
    const int free = TLen(main.node_) - main.LongStem(oldDirection);
    for (CPT* node = main.node_; node != nullptr; node = node->next) {
        if (NodeIsNoteOrGrace(node))
            ItemRef(node).SetNoteStem(direction);
    }
    StoreTLen(main.node_, std::min(main.LongStem(direction) + free, 63));
    return true;
}

int ItemRef::ChangeStemLength(int delta)
{
    ItemRef main = *this;
    if (!main.ToMainItem())
        return 0;
    const int wanted = TLen(main.node_) + delta;
    const int shortest = main.ShortStem(main.StemUpAt());
    // With length 10, extent 4, no grace and delta -3, wanted is 7 but the shortest is 9, so 9 is
    // stored and the result is 0.
    const int n = std::min(std::max(wanted, shortest), 63);
    StoreTLen(main.node_, n);
    return n == wanted ? 1 : 0;
}

bool ItemRef::SetFreeStemLength(int n)
{
    ItemRef main = *this;
    if (!main.ToMainItem())
        return false;
    StoreTLen(main.node_, n + NoteStemExtent());
    return true;
}

bool ItemRef::SetStemLength(int n)
{
    ItemRef main = *this;
    if (!main.ToMainItem())
        return false;
    ItemInfoSetTLen(&main.node_->item.info, n);
    return true;
}

void ItemRef::SetNoteStem(int direction)
{
    if (node_ == nullptr || !NodeIsNoteOrGrace(node_))
        return;
    ItemInfoSetTDrnInverse(&node_->item.info, direction);
    // The distance depends on the main item's direction, so SetStemDirection starts its walk
    // there.
    StoreTLen(node_, std::abs(CurrentStemSideDistance()));
}

int ItemRef::SetItemOffset(int n)
{
    if (node_ == nullptr || ItemInfoOffset(&node_->item.info) == n)
        return 0;
    if (NodeIsNoteOrGrace(node_)) {
        // An offset set on one note or grace goes to all notes and graces of the chain, while
        // another item changes alone.
        for (CPT* node = HeadNode(); node != nullptr; node = node->next) {
            if (NodeIsNoteOrGrace(node))
                ItemInfoSetOffset(&node->item.info, n);
        }
    } else {
        ItemInfoSetOffset(&node_->item.info, n);
    }
    return 1;
}
