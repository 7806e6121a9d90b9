// Stave kinds: the kind character of a stave ('5' standard five-line stave,
// '1'..'4' percussion staves of one to four lines, 'P' five-line percussion
// stave, 'C' chord-symbol stave, 'a'..'z' staves of 11 to 36 lines) and the
// tests on it. Any other character is no kind and is never stored. Pure
// functions; thread-safe.
#pragma once

#include <cstdint>

inline constexpr char kStaveKindStandard = '5';
inline constexpr char kStaveKindPercussion = 'P';
inline constexpr char kStaveKindChord = 'C';
// Stave flag of a chord-symbol stave of double depth.
inline constexpr std::uint32_t kStaveFlagDoubleChord = 0x200;

// '1'..'4' give 1..4; '5' and 'P' give 5; 'C' 0; 'a'..'z' 11..36; else -1.
int StaveKindLineCount(char kind);
// One of the kinds above.
inline bool StaveKindIsKnown(char kind)
{
    return StaveKindLineCount(kind) >= 0;
}
// '1'..'4' or 'P'.
bool StaveKindIsPercussion(char kind);
bool StaveKindIsStandard(char kind);
bool StaveKindIsChord(char kind);
// Neither percussion nor chord-symbol.
bool StaveKindShowsPitch(char kind);
// Standard or percussion.
bool StaveKindHasLines(char kind);
// 'C' with the stave flag 0x200.
bool StaveKindIsDoubleChord(char kind, std::uint32_t staveFlags);
// Bit 8 of a value (the stave flag 0x100 of percussion and chord staves).
inline bool FlagBit8(std::uint32_t value)
{
    return (value & 0x100u) != 0;
}
