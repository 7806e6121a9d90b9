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
inline const ItemInfo* ItemInfoOfB(const NOTE* word)
{
    return ItemInfoOf(word);
}
// The item that holds a word (the word must live in an ITM).
inline const ITM* ItemOfWord(const NOTE* word)
{
    return reinterpret_cast<const ITM*>(word);
}
inline ITM* ItemOfWord(NOTE* word)
{
    return reinterpret_cast<ITM*>(word);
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
// Copies word and both information words; returns the item.
inline ITM* ItmAssign(ITM* item, const ITM* other)
{
    *item = *other;
    return item;
}
inline ITM* ItmCopyFrom(ITM* item, const ITM* other)
{
    return ItmAssign(item, other);
}
// Replaces the word only.
inline ITM* ItmSetWord(ITM* item, NOTE word)
{
    item->word = word;
    return item;
}
inline NOTE* ItmWord(ITM* item)
{
    return &item->word;
}
inline const NOTE* ItmWordConst(const ITM* item)
{
    return &item->word;
}
// The information record of an item; null for a null item pointer.
inline ItemInfo* ItmInfo(ITM* item)
{
    return item ? &item->info : nullptr;
}
inline const ItemInfo* ItmInfoConst(const ITM* item)
{
    return item ? &item->info : nullptr;
}
inline ItemInfo* ItmInfoB(ITM* item)
{
    return ItmInfo(item);
}
inline const ItemInfo* ItmInfoC(const ITM* item)
{
    return ItmInfoConst(item);
}
// Stores a 32-bit value into a word and returns it.
inline NOTE* ItemSet(NOTE* word, std::uint32_t value)
{
    word->w = value;
    return word;
}
// Word copies.
inline NOTE* ItemCopyConstruct(NOTE* word, const NOTE* source)
{
    *word = *source;
    return word;
}
inline NOTE ItemCopyOut(const NOTE* word)
{
    return *word;
}
inline NOTE ItemWordCopyOut(const NOTE* word)
{
    return *word;
}
inline NOTE* WordAssignFrom(NOTE* word, const NOTE* source)
{
    return ItemCopyConstruct(word, source);
}
