// ITM: an item word followed by its information record (three 32-bit words).
//
// ITM is a plain value (no owned resources). The word is its first member, so
// a pointer to the word of an ITM and a pointer to the ITM are the same
// address: the item tests receive `const NOTE*` and may read the record behind
// the word with `ItemInfoOf`. Only words that live inside an ITM may be passed
// to tests that read the record.
#pragma once

#include "notation/model/item_info.h"
#include "notation/model/note.h"

#include <type_traits>

struct ITM {
    NOTE word; // the null item by default
    ItemInfo info; // the default record 0x00400000, 0

    constexpr bool operator==(const ITM&) const = default;
};
static_assert(sizeof(ITM) == 12);
static_assert(std::is_standard_layout_v<ITM>);

// The record that follows an item word; null for a null pointer.
inline const ItemInfo* ItemInfoOf(const NOTE* word)
{
    return word ? &reinterpret_cast<const ITM*>(word)->info : nullptr;
}
inline ItemInfo* ItemInfoOf(NOTE* word)
{
    return word ? &reinterpret_cast<ITM*>(word)->info : nullptr;
}

// Sets all three words.
inline ITM* ItmInit(ITM* item, std::uint32_t word, std::uint32_t info1, std::uint32_t info2)
{
    item->word.w = word;
    item->info.w1 = info1;
    item->info.w2 = info2;
    return item;
}
// Sets the word and the default information.
inline ITM* ItmFromWord(ITM* item, NOTE word)
{
    item->word = word;
    item->info = ItemInfo {};
    return item;
}
inline ITM ItmFromWord(NOTE word)
{
    return ITM { word, ItemInfo {} };
}
// The information record of an item; null for a null item pointer.
inline ItemInfo* ItmInfo(ITM* item)
{
    return item ? &item->info : nullptr;
}
// Stores a 32-bit value into a word and returns it.
inline NOTE* ItemSet(NOTE* word, std::uint32_t value)
{
    word->w = value;
    return word;
}
