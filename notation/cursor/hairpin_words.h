// Hairpin item words (kind 15, codes 0xF0002000-0xF00027FF): a start item
// where the wedge begins and an end item where it stops. Fields: bits 0-2
// middle level, 3 option, 4-6 the level at this end, 7 option, 8-9 shape
// (0 crescendo, 1 diminuendo, 2 crescendo then diminuendo, 3 the reverse),
// 10 end flag, 13 always set. Pure functions; thread-safe.
#pragma once

#include "notation/model/note.h"

namespace hairpin {
inline constexpr BitField middle { 0, 3 };
inline constexpr BitField option3 { 3, 1 };
inline constexpr BitField level { 4, 3 };
inline constexpr BitField option7 { 7, 1 };
inline constexpr BitField shape { 8, 2 };
inline constexpr BitField end { 10, 1 };
} // namespace hairpin

// 0xF0002000 with both levels 4, options clear, the shape (0-3) and the end
// flag.
NOTE ItemMakeHairpin(int shape, int end);
// Whether a start and an end word make a consistent pair: equal shapes and
// levels that rise (shape 0), fall (1), peak (2) or dip (3) as the shape
// says, with the limits 0 and 7 accepted as they stand.
bool HairpinPairConsistent(NOTE start, NOTE end);
