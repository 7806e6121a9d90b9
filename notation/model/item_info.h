// The 8-byte information record that follows every item word.
//
// One record type serves the five forms (NOTEINFO, BARINFO, SMBLINFO,
// TEXTINFO, MPLTINFO); which form applies depends on the item's kind. The
// fields are read and written with masks and shifts (see `infofield`).
#pragma once

#include "notation/model/note.h"

#include <cstdint>

struct ItemInfo {
    std::uint32_t w1 = 0x00400000u; // default: `tDrn` set, everything else 0
    std::uint32_t w2 = 0;

    constexpr bool operator==(const ItemInfo&) const = default;
};
static_assert(sizeof(ItemInfo) == 8);

using NOTEINFO = ItemInfo;
using BARINFO = ItemInfo;
using SMBLINFO = ItemInfo;
using TEXTINFO = ItemInfo;
using MPLTINFO = ItemInfo;

inline constexpr std::uint32_t kDefaultInfoWord1 = 0x00400000u;

// Field layout of the information records; `w1.` fields live in the first
// word, `w2.` fields in the second.
namespace infofield {
// Common: signed horizontal offset in tenths of a note width (word 1).
inline constexpr BitField nOffset { 0, 16 };
// NOTEINFO word 1
inline constexpr BitField tLen { 16, 6 };
inline constexpr BitField tDrn { 22, 1 }; // 0 stem up, 1 down
inline constexpr BitField flip { 23, 1 };
inline constexpr BitField drAc { 24, 4 };
inline constexpr BitField sty1 { 28, 1 };
inline constexpr BitField sty2 { 29, 2 };
inline constexpr BitField sty3 { 31, 1 };
// NOTEINFO word 2
inline constexpr BitField sty4 { 0, 2 };
// BARINFO word 1
inline constexpr BitField nNo { 16, 1 };
inline constexpr BitField clef { 17, 3 };
inline constexpr BitField key { 20, 4 };
inline constexpr BitField time { 24, 8 };
// BARINFO word 2
inline constexpr BitField brktS { 1, 1 };
inline constexpr BitField nVs { 2, 1 };
inline constexpr BitField brktE { 3, 1 };
inline constexpr BitField bvE { 4, 1 };
inline constexpr BitField bRpt { 5, 3 };
inline constexpr BitField bDep { 8, 4 };
inline constexpr BitField bLoc { 12, 1 };
inline constexpr BitField autoNumber { 13, 1 };
// SMBLINFO
inline constexpr BitField ypitch { 16, 16 }; // word 1, signed
inline constexpr BitField sStyle1 { 16, 1 }; // word 2
inline constexpr BitField sStyle2 { 17, 1 }; // word 2
inline constexpr BitField nAccent { 0, 16 }; // word 2 of the diacritical
inline constexpr BitField markNumber { 0, 10 }; // word 2 of the rehearsal mark
// Tempo change, word 2
inline constexpr BitField tempoTyp { 0, 3 };
inline constexpr BitField tempoDot { 3, 2 };
inline constexpr BitField permin { 5, 11 };
// TEXTINFO word 1 (word 2 is the 32-bit `Object`)
inline constexpr BitField length { 16, 16 };
// MPLTINFO
inline constexpr BitField mpltN { 16, 8 }; // word 1
inline constexpr BitField mpltM { 24, 8 }; // word 1
inline constexpr BitField mpltUnit { 0, 3 }; // word 2
inline constexpr BitField mpltEmpty { 3, 1 }; // word 2
} // namespace infofield

// The signed high 16 bits of an information word (`Ypitch`).
inline int InfoHighHalf(const ItemInfo* info)
{
    return static_cast<std::int16_t>(info->w1 >> 16);
}
inline ItemInfo* InfoSetHighHalf(ItemInfo* info, int v)
{
    info->w1 = (info->w1 & 0xFFFFu) | (static_cast<std::uint32_t>(v) << 16);
    return info;
}
