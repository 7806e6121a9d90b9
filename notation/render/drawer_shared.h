// Small helpers that several drawing files of the score drawer share.
#pragma once

#include "notation/cursor/item_handle.h"

#include <cstdint>

namespace drawer {

// Floor division for a positive divisor (a y above the first page gives a
// negative page index).
inline int FloorDiv(int a, int b)
{
    const int q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// The stave-flag bit of a chord-symbol stave that shows the rhythm of its
// chord symbols (slashes with stems instead of plain symbols).
inline constexpr std::uint32_t kRhythmChordFlag = 0x200;

// An item on a chord-symbol stave that shows rhythm.
inline bool IsRhythmChordStave(const ItemHandle& item)
{
    return item.context.staveType == 'C' && (item.context.staveFlags & kRhythmChordFlag) != 0;
}

} // namespace drawer
