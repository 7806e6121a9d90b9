// The display rules for hidden items that the cursors and the drawing share:
// whether a hide code hides an item on a strand, and the visibility code of a
// hidden item. Pure functions of the part stave flags word; thread-safe.
#pragma once

#include <cstdint>

// Whether an item with hide code `hid` (0..7) at a stave step is hidden on a
// strand whose part stave flags word is `display`.
bool DisplayHidesItem(std::uint32_t display, int hid, int staveStep);
// The visibility code of a hidden item by the low 8 bits of kind.
int DisplayVisibility(std::uint32_t display, int hiddenState, bool flag, int kind);
