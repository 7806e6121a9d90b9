// Small builders of item words and cells for the model tests.
#pragma once

#include "notation/model/item_info.h"
#include "notation/model/itm.h"
#include "notation/model/lnk.h"
#include "notation/model/note.h"

#include <initializer_list>

namespace testchain {

inline constexpr int kCrotchet = 3;
inline constexpr int kQuaver = 4;

// A note word: scale step, octave, value, accidental (0 as in scale, 1
// sharpened, 2 flattened), dots.
inline NOTE Note(int scl, int oct, int typ = kCrotchet, int acc = 0, int dots = 0)
{
    std::uint32_t w = static_cast<std::uint32_t>(typ) | (static_cast<std::uint32_t>(dots) << 3)
        | (static_cast<std::uint32_t>(scl) << 5) | (static_cast<std::uint32_t>(oct) << 8)
        | (static_cast<std::uint32_t>(acc) << 11);
    return NOTE(w);
}
inline NOTE Rest(int typ = kCrotchet)
{
    return NOTE(static_cast<std::uint32_t>(typ));
}
inline NOTE With(NOTE word, BitField f, std::uint32_t v)
{
    return NOTE(f.Set(word.w, v));
}
inline ITM Item(NOTE word, std::uint32_t info1 = kDefaultInfoWord1, std::uint32_t info2 = 0)
{
    return ITM { word, ItemInfo { info1, info2 } };
}
// A cell of the items in order (the first is the head).
inline LNK MakeCell(std::initializer_list<ITM> items)
{
    LNK cell;
    bool first = true;
    for (const ITM& item : items) {
        if (first)
            cell.item = item;
        else
            cell.AppendItem(item);
        first = false;
    }
    return cell;
}
inline const CPT* NodeAt(const LNK& cell, int n)
{
    const CPT* node = &cell;
    while (n-- > 0 && node != nullptr)
        node = node->next;
    return node;
}
inline std::uint32_t WordAt(const LNK& cell, int n)
{
    return NodeAt(cell, n)->item.word.w;
}
inline const ItemInfo& InfoAt(const LNK& cell, int n)
{
    return NodeAt(cell, n)->item.info;
}

} // namespace testchain
