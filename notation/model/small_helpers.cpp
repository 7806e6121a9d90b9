/*
 * Independent helpers for rounding, ranges, rectangles, scroll keys and file sizes. They share no
 * state and need no order of calls.
 */
#include "notation/model/small_helpers.h"

#include <algorithm>
#include <sys/stat.h>

#include <fstream>

// Rounds to the nearest whole number with halves away from zero: 7 / 2 gives 4 and -7 / 2 gives
// -4. A zero divisor gives 0.
long RoundDiv(long value, long divisor)
{
    if (divisor == 0)
        return 0;
    const long quotient = value / divisor;
    const long remainder = value % divisor;
    // Twice the remainder against the divisor, both as magnitudes.
    const long long twice = 2LL * (remainder < 0 ? -static_cast<long long>(remainder) : remainder);
    const long long whole = divisor < 0 ? -static_cast<long long>(divisor) : divisor;
    if (twice < whole)
        return quotient;
    // The sign comes from the operands because the quotient may be 0: -1 / 2 truncates to 0 but
    // must round to -1.
    const bool negative = (value < 0) != (divisor < 0);
    return negative ? quotient - 1 : quotient + 1;
}

// Ranges that do not meet come back reversed: 0..5 and 8..9 give {8, 5}, so the caller must
// compare the ends.
std::pair<long, long> RangeOverlap(long a, long b, long c, long d)
{
    return { std::max(a, c), std::min(b, d) };
}

RECT NormalRect(long x1, long y1, long x2, long y2)
{
    RECT r {};
    r.left = static_cast<LONG>(std::min(x1, x2));
    r.top = static_cast<LONG>(std::min(y1, y2));
    r.right = static_cast<LONG>(std::max(x1, x2));
    r.bottom = static_cast<LONG>(std::max(y1, y2));
    return r;
}

// Bits 0-1 choose the horizontal anchor and bits 2-3 the vertical one. Align 6 puts the right edge
// at x and centres the height on y; the size is kept.
RECT AlignRect(const RECT& rect, unsigned align, long x, long y)
{
    const long w = static_cast<long>(rect.right) - rect.left;
    const long h = static_cast<long>(rect.bottom) - rect.top;
    switch (align & 3u) {
    case 1:
        x -= w / 2;
        break;
    case 2:
        x -= w;
        break;
    default:
        break;
    }
    switch ((align >> 2) & 3u) {
    case 1:
        y -= h / 2;
        break;
    case 2:
        y -= h;
        break;
    default:
        break;
    }
    RECT r {};
    r.left = static_cast<LONG>(x);
    r.top = static_cast<LONG>(y);
    r.right = static_cast<LONG>(x + w);
    r.bottom = static_cast<LONG>(y + h);
    return r;
}

// Modes 0 and 1 scroll vertically, 2 and 3 horizontally, and odd modes go by line instead of page.
// Both outputs are 0 when the result is false.
bool ScrollKeyMessage(unsigned key, int mode, unsigned& message, unsigned& code)
{
    message = 0;
    code = 0;
    if ((key != 0x21 && key != 0x22) || mode < 0 || mode > 3)
        return false;
    const bool down = key == 0x22;
    const bool line = mode == 1 || mode == 3;
    message = mode < 2 ? kWmVScroll : kWmHScroll;
    code = line ? (down ? kSbLineDown : kSbLineUp) : (down ? kSbPageDown : kSbPageUp);
    return true;
}

// Opening the file as well as querying it makes an unreadable file give -1, as does anything that
// is not a regular file. An empty file gives 0.
long long FileLength(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    struct stat st { };
    if (!file || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<long long>(st.st_size);
}
