// Inline field reads shared by the item-model sources (not a public header).
#pragma once

#include "notation/model/itm.h"
#include "notation/model/note.h"

namespace itembits {
// Same as Kind(w) == 0: any bit set in the top four makes the word at least 0x10000000.
inline bool Kind0(std::uint32_t w)
{
    return w < 0x10000000u;
}
inline unsigned Kind(std::uint32_t w)
{
    return w >> 28;
}
inline unsigned Typ(std::uint32_t w)
{
    return w & 7u;
}
inline unsigned Dot(std::uint32_t w)
{
    return (w >> 3) & 3u;
}
inline unsigned Scl(std::uint32_t w)
{
    return (w >> 5) & 7u;
}
inline unsigned Oct(std::uint32_t w)
{
    return (w >> 8) & 7u;
}
inline unsigned Acc(std::uint32_t w)
{
    return (w >> 11) & 3u;
}
// Three bits just above the `wbr` bit and below the kind, giving 0..7.
inline unsigned Hid(std::uint32_t w)
{
    return (w >> 25) & 7u;
}
inline bool Wbr(std::uint32_t w)
{
    return (w >> 24) & 1u;
}
inline bool CodeIs(const NOTE* word, std::uint32_t code)
{
    return (word->w & kCodeMask) == code;
}
// Both ends are inclusive and are compared with the masked word, so low and high must be plain
// codes without bits outside kCodeMask.
inline bool CodeIn(const NOTE* word, std::uint32_t low, std::uint32_t high)
{
    const std::uint32_t c = word->w & kCodeMask;
    return c >= low && c <= high;
}
// The word must have an information record, since the result refers to that record and is no copy.
inline const ItemInfo& Info(const NOTE* word)
{
    return *ItemInfoOf(word);
}
} // namespace itembits
