/*
 * Shifts a range by whole octaves of seven steps, counting the moves in the opposite sense, until
 * it fits the window or would cross the far edge.
 */
#include "notation/document/range_record.h"

#include <algorithm>

void RangeRecord::OctaveUp()
{
    low += 7;
    high += 7;
    --octaves;
}

void RangeRecord::OctaveDown()
{
    low -= 7;
    high -= 7;
    ++octaves;
}

int RangeRecord::FitToStave(int h)
{
    if (h < high) {
        // With h = 10, the range 6..13 moves once to -1..6 and the result is 0.
        while (low >= 7 - h && h < high)
            OctaveDown();
    } else if (low < -h) {
        while (h - 7 >= high && low < -h)
            OctaveUp();
    }
    while (octaves < 0 && low >= 7 - h)
        OctaveDown();
    while (octaves > 0 && h - 7 >= high)
        OctaveUp();
    return std::max({ -h - low, high - h, 0 });
}
