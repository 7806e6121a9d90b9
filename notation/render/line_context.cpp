/*
 * Stores one score line's stretch and maps x between natural and justified positions, each mapping
 * undoing the other up to truncation.
 */
#include "notation/render/line_context.h"

void LineContext::Set(int lineIndex, int staveIndex, int first, int centreY, int origin, int available,
    int natural, bool isJustified)
{
    line = lineIndex;
    stave = staveIndex;
    firstPosition = first;
    staveCentreY = centreY;
    originX = origin;
    availableWidth = available;
    naturalWidth = natural;
    justified = isJustified ? 1 : 0;
}

bool LineContext::ToJustified(int& x) const
{
    if (naturalWidth == 0)
        return false;
    // With origin 100, available 300 and natural 200, x 150 gives 50 * 300 / 200 + 100 = 175.
    if (justified != 0 && x > originX)
        x = static_cast<int>(static_cast<long long>(x - originX) * availableWidth / naturalWidth + originX);
    return true;
}

bool LineContext::ToNatural(int& x) const
{
    if (availableWidth == 0)
        return false;
    if (justified != 0 && x > originX)
        x = static_cast<int>(static_cast<long long>(x - originX) * naturalWidth / availableWidth + originX);
    return true;
}
