// Small helpers that several drawing files of the score drawer share.
#pragma once

#include "notation/cursor/item_handle.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"

#include <algorithm>
#include <cstdint>
#include <utility>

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

// The stems of an accidental's sign when it is a flat (1) or a double flat
// (2), else 0 (the spelling classes of ItemSpellingClass).
inline int FlatStems(int accidental)
{
    return accidental == 2 ? 1 : accidental == 5 ? 2 : 0;
}

// One cell on in the cursor's own strand; false when it could not move (the
// strand's last cell).
inline bool StepOn(STATE& c)
{
    const int index = c.CellIndex();
    c.StepForward(MoveCurrentStrandOnly);
    return c.CellIndex() != index;
}

// The stave steps (top, bottom) that a note or rest of `item` (its ref set
// to the node) reaches: a head a step either side, a rest sign two, an
// accidental left of its head three (when counted); a stem's beam or flag a
// step beyond the stored stem tip.
inline std::pair<int, int> ItemStepReach(const ItemHandle& item, const CPT* node, bool note, bool countAccidental)
{
    const NOTE* w = &node->item.word;
    const int s = item.StaveStep();
    const bool accidental = countAccidental && note && infofield::drAc.Get(node->item.info.w1) != 0;
    const int reach = accidental ? 3 : (note ? 1 : 2);
    int hi = s + reach;
    int lo = s - reach;
    if (note && ItemHasStem(w)) {
        const int length = ItemInfoTLen(&node->item.info) + 1;
        if (item.ref.StemUp() == 1)
            hi = std::max(hi, s + length);
        else
            lo = std::min(lo, s - length);
    }
    return { hi, lo };
}

} // namespace drawer
