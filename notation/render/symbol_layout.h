// Small layout rules of item symbols and lyrics: the four points of a span
// marker's bracket and the number of hyphens between two syllables. Pure
// functions; thread-safe.
#pragma once

#include "platform/core/geometry.h"

#include <cstdint>

// The bracket of a span marker item (start/end of part 0xF0000004/5, of a
// multiplet 0xF0000101/2, of a bars rest 0xF0000103/4) at device point p:
// u the x unit, h half the stave depth, t and b the room above and below.
// The hooks point towards the music.
void SpanMarkerPoints(std::uint32_t code, POINT p, int u, int h, int t, int b, POINT out[4]);

// Hyphens for a gap in tenths of a note width: below 66 one, below 126 two,
// below 181 three, below 240 four, else gap / 60.
int HyphenCount(int gap);
