// Small number, rectangle and key helpers shared across the program.
// Coordinates are 32-bit integers; a rectangle is left, top, right, bottom.
// Pure functions (FileLength reads the file system); thread-safe.
#pragma once

#include "platform/core/geometry.h"

#include <string>
#include <utility>

// value / divisor rounded to the nearest integer, halves away from zero; 0
// for a divisor of 0.
long RoundDiv(long value, long divisor);
// (larger of a and c, smaller of b and d): the overlap of [a, b] and [c, d].
std::pair<long, long> RangeOverlap(long a, long b, long c, long d);
// The rectangle with left / top the smaller and right / bottom the larger
// of the coordinates.
RECT NormalRect(long x1, long y1, long x2, long y2);
// A rectangle of the same size placed at (x, y): align bits 0-1 = 1 move it
// left by half its width, = 2 by its width; bits 2-3 the same upwards.
RECT AlignRect(const RECT& rect, unsigned align, long x, long y);
inline unsigned LowBits2(unsigned flags)
{
    return flags & 3u;
}
// Exactly one of a and b is non-zero.
inline bool LogicalXor(long a, long b)
{
    return (a != 0) != (b != 0);
}

// Window scrolling by key: the message and code a Page Up (virtual key
// 0x21) or Page Down (0x22) key asks for: mode 0 vertical page, 1 vertical
// line, 2 horizontal page, 3 horizontal line. False (0 and 0) for any
// other key or mode.
inline constexpr unsigned kWmHScroll = 0x0114;
inline constexpr unsigned kWmVScroll = 0x0115;
inline constexpr unsigned kSbLineUp = 0;
inline constexpr unsigned kSbLineDown = 1;
inline constexpr unsigned kSbPageUp = 2;
inline constexpr unsigned kSbPageDown = 3;
bool ScrollKeyMessage(unsigned key, int mode, unsigned& message, unsigned& code);

// The file's length in bytes; -1 when it cannot be opened for reading.
long long FileLength(const std::string& path);
