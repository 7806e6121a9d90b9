// NoteContext: what the drawing of a note's stem, flags, tremolo strokes and
// articulation marks needs of the note: stem length in stave steps, the stem
// direction value (1 up, 0 down, 19 for a note without a stem, a semibreve
// or longer), the flag (beam) count, the head shape, whether the head is the
// small (grace-size) head, whether the small symbol set is used, whether the
// stem is lengthened by one vertical unit, and the offsets of the
// articulation marks. A plain value.
#pragma once

#include <array>
#include <cstdint>

struct NoteContext {
    // The marks by their code: [0] 152, [1] 153, [2..9] 57, 57, 58, 58, 59,
    // 59, 60, 60, [10] 63 (above the stave), [11] 64 (below the stave).
    static constexpr int kMarkCount = 12;
    static constexpr unsigned kMarkCodes[kMarkCount] = { 152, 153, 57, 57, 58, 58, 59, 59, 60, 60, 63, 64 };

    std::int32_t stemLength = 0;
    std::int32_t direction = 1;
    std::int32_t beams = 0;
    std::int32_t headShape = 0;
    std::int32_t smallHead = 0;
    std::int32_t smallSet = 0;
    std::int32_t longerStem = 0;
    // Units of stemLength per stave step: 1 for a length in stave steps, the
    // vertical unit for a length already in device units (a stem measured
    // to a beam line).
    std::int32_t scale = 1;
    // Vertical offset of each mark from the note in device units (negative
    // above); meaningful only where the mark's bit in `markBits` is set.
    std::array<std::int32_t, kMarkCount> markOffsets {};
    std::uint32_t markBits = 0;

    bool StemUp() const { return direction == 1; }
    int MarkCount() const;
    unsigned SymbolSet() const { return smallSet != 0 ? 2u : 0u; }
};

inline int NoteContext::MarkCount() const
{
    int n = 0;
    for (int i = 0; i < kMarkCount; ++i)
        n += (markBits >> i) & 1u;
    return n;
}
