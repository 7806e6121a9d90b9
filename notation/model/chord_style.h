// ChordStyle: the packed options (eight 4-bit fields) that choose the symbols
// of chord names, held by the application settings and by each score. Each
// accessor returns the code character the chord-name spelling turns into a
// symbol: '>' "aug", '0' "dim", 'M' "maj", '*' the half-diminished sign, 'o'
// the degree sign, '^' the triangle. Pure functions; thread-safe.
#pragma once

#include <cstdint>

using ChordStyle = std::uint32_t;

// '+' for augmented, '#' for raised fifths and ninths, the degree sign for
// diminished, 'b' for lowered fifths and ninths, the triangle with 7 for
// major sevenths, the half-diminished sign with 7.
inline constexpr ChordStyle kDefaultChordStyle = 0x1101010u;

inline ChordStyle ChordStyleInit()
{
    return kDefaultChordStyle;
}
inline int ChordStyleNibble(ChordStyle style, int n)
{
    return static_cast<int>((style >> (4 * n)) & 15u);
}
// Nibble 0: 1 "aug" ('>'), otherwise '+'.
inline char AugmentedSymbol(ChordStyle style)
{
    return ChordStyleNibble(style, 0) == 1 ? '>' : '+';
}
// Nibble 1: 1 '#', otherwise '+'.
inline char RaisedFifthSign(ChordStyle style)
{
    return ChordStyleNibble(style, 1) == 1 ? '#' : '+';
}
// Bit 8: "dim" ('0') when set, the degree sign ('o') when clear.
inline char DiminishedSymbol(ChordStyle style)
{
    return (style & 0x100u) ? '0' : 'o';
}
// Bit 9 clear: a diminished seventh is written with its 7.
inline bool SeventhAfterDiminished(ChordStyle style)
{
    return (style & 0x200u) == 0;
}
// Nibble 3: 1 'b', otherwise '-'.
inline char LoweredFifthSign(ChordStyle style)
{
    return ChordStyleNibble(style, 3) == 1 ? 'b' : '-';
}
// Bit 16: "maj" ('M') when set, the triangle ('^') when clear.
inline char MajorSeventhSymbol(ChordStyle style)
{
    return (style & 0x10000u) ? 'M' : '^';
}
// Nibble 4 other than 2: the major-seventh symbol is followed by its 7.
inline bool SeventhAfterMajorSymbol(ChordStyle style)
{
    return ChordStyleNibble(style, 4) != 2;
}
// Nibble 5: 1 '#', otherwise '+'.
inline char RaisedNinthSign(ChordStyle style)
{
    return ChordStyleNibble(style, 5) == 1 ? '#' : '+';
}
// Nibble 6: 1 'b', otherwise '-'.
inline char LoweredNinthSign(ChordStyle style)
{
    return ChordStyleNibble(style, 6) == 1 ? 'b' : '-';
}
// Bit 28: written as a minor chord with a lowered fifth (' ') when set, the
// half-diminished sign ('*') when clear.
inline char HalfDiminishedSymbol(ChordStyle style)
{
    return (style & 0x10000000u) ? ' ' : '*';
}
// Nibble 7 other than 2: the half-diminished sign is followed by its 7.
inline bool SeventhAfterHalfDiminished(ChordStyle style)
{
    return ChordStyleNibble(style, 7) != 2;
}
