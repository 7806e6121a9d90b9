/*
 * Computes one gradient row's colour; rows outside the box take the nearest edge's colour.
 */
#include "calendar/gradient.h"

namespace lumidia {

COLORREF GradientRowColor(int y, int top, int bottom)
{
    constexpr int kStart[3] = { 0, 128, 255 };
    constexpr int kEnd = 255;
    if (bottom < top)
        return RGB(kStart[0], kStart[1], kStart[2]);
    y = y < top ? top : (y > bottom ? bottom : y);
    int c[3];
    // Multiplying before dividing keeps the steps: row 5 of 0..10 gives (127, 191, 255).
    for (int i = 0; i < 3; ++i)
        c[i] = bottom == top ? kStart[i] : kStart[i] + (y - top) * (kEnd - kStart[i]) / (bottom - top);
    return RGB(static_cast<BYTE>(c[0]), static_cast<BYTE>(c[1]), static_cast<BYTE>(c[2]));
}

} // namespace lumidia
