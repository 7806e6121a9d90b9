// SXWSYMBOLMETRIC: the measured box of one symbol in a TrueType face.
#pragma once

#include <cstdint>

// Six 16-bit values: the reference point inside the black box (origin),
// the pen origin as the glyph query reports it (glyph origin: x of the box's
// left edge from the pen, distance from the box's top down to the baseline),
// and the size of the black box.
struct SXWSYMBOLMETRIC {
    std::int16_t originX = 0;
    std::int16_t originY = 0;
    std::int16_t glyphOriginX = 0;
    std::int16_t glyphOriginY = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
};
static_assert(sizeof(SXWSYMBOLMETRIC) == 12, "a symbol metric is 12 bytes");
