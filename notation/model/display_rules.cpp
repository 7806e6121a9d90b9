/*
 * Decides from a strand's flags word whether a hidden item disappears and which visibility code it
 * gets. Both functions depend on their arguments alone.
 */
#include "notation/model/display_rules.h"

namespace {
// False when the step is positive and bit a is set, or negative and bit b is
// set; true otherwise (step 0 always passes).
bool SideTest(std::uint32_t display, int step, std::uint32_t a, std::uint32_t b)
{
    if (step > 0 && (display & a))
        return false;
    if (step < 0 && (display & b))
        return false;
    return true;
}
} // namespace

// The low two bits of `hid` choose a side test and bit 4 adds a fallback on flag 0x10. With `hid`
// 5 and step -3, display 0x008 fails the side test and has no fallback, so the item shows; 0x018
// hides it.
bool DisplayHidesItem(std::uint32_t display, int hid, int staveStep)
{
    if (hid == 0)
        return false;
    if (hid == 7)
        return true;
    const bool fallback = (hid & 4) ? (display & 0x010u) != 0 : false;
    switch (hid & 3) {
    case 0:
        return fallback;
    case 1:
        return SideTest(display, staveStep, 0x004, 0x008) ? true : fallback;
    case 2:
        return SideTest(display, staveStep, 0x001, 0x002) ? true : fallback;
    default:
        return true;
    }
}

int DisplayVisibility(std::uint32_t display, int hiddenState, bool flag, int kind)
{
    switch (kind & 0xFF) {
    case 1:
        // The state is passed through as it is, not reduced to 0 or 1 as in the other cases.
        return hiddenState;
    case 3:
        return (hiddenState || (!flag && !(display & 0x10u))) ? 1 : 0;
    case 4:
        return (display & 0x20u) ? 1 : 0;
    case 5:
        return (hiddenState || (display & 0x20u)) ? 1 : 0;
    case 6:
        // The order sets the priority: a hidden state wins, then `flag` or 0x10 gives 0, and only
        // then does 0x100 count.
        if (hiddenState)
            return 1;
        if (flag || (display & 0x10u))
            return 0;
        return (display & 0x100u) ? 0 : 1;
    case 255:
        return 1;
    default:
        return 0;
    }
}
