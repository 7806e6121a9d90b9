// ValuePair: a key and a signed octave shift, the stave's transposition by
// whole octaves that turns scale steps into stave steps.
#pragma once

#include "notation/model/key.h"

#include <cstdint>

struct ValuePair {
    KEY key = 0;
    std::int32_t shift = 0;

    constexpr bool operator==(const ValuePair&) const = default;
};

// Stave steps moved by the octave shift (shift x 7).
inline int KeyShiftSteps(const ValuePair& pair)
{
    return pair.shift * 7;
}
