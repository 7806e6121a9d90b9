/*
 * Builds hairpin item words and checks that the levels of a start and end word fit their common
 * shape.
 */
#include "notation/cursor/hairpin_words.h"

NOTE ItemMakeHairpin(int shape, int end)
{
    // Middle and level both begin at 4, so a fresh pair fails HairpinPairConsistent (4 < 4 is
    // false) until its levels are set.
    std::uint32_t w = kHairpinFirst;
    w = hairpin::middle.Set(w, 4);
    w = hairpin::level.Set(w, 4);
    w = hairpin::shape.Set(w, static_cast<std::uint32_t>(shape));
    w = hairpin::end.Set(w, end != 0 ? 1u : 0u);
    return NOTE(w);
}

bool HairpinPairConsistent(NOTE start, NOTE end)
{
    const std::uint32_t shape = hairpin::shape.Get(start.w);
    if (shape != hairpin::shape.Get(end.w))
        return false;
    const std::uint32_t a = hairpin::level.Get(start.w);
    const std::uint32_t b = hairpin::level.Get(end.w);
    const std::uint32_t ms = hairpin::middle.Get(start.w);
    const std::uint32_t me = hairpin::middle.Get(end.w);
    // Shape 0 must rise: 3 to 5 passes, 5 to 3 fails, but a start of 0 or an end of 7 passes
    // regardless. Shape 2 needs a shared middle above both levels, the default one below both.
    switch (shape) {
    case 0:
        return a < b || a == 0 || b == 7;
    case 1:
        return b < a || b == 0 || a == 7;
    case 2:
        return (ms == me && a < ms && b < me) || (ms == 7 && me == 7);
    default:
        return (ms == me && ms < a && me < b) || (ms == 0 && me == 0);
    }
}
