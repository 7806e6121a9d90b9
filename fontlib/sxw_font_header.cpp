/*
 * Derives a full metrics header from a cell's width and height, and rescales symbol measures from
 * one cell size to another.
 */
#include "fontlib/sxw_font_header.h"

#include <algorithm>

namespace {
std::int16_t S16(int v)
{
    return static_cast<std::int16_t>(v);
}
} // namespace

SXWFONTHEADER SxwFontHeaderFromCell(int fontId, int cw, int ch, const std::uint8_t* charMap)
{
    const int thin = std::max(ch / 5, 1);
    SXWFONTHEADER h;
    h.fontId = S16(fontId);
    h.faceFlag = 0;
    h.cellWidth = S16(cw);
    h.cellHeight = S16(ch);
    // Adding 3 before dividing by 7 rounds to nearest: height 4 gives 99 / 7 = 14, where 96 / 7
    // would truncate to 13.
    h.vclStaveDepth = S16((24 * ch + 3) / 7);
    h.chdStaveDepth = S16((24 * ch + 3) / 7);
    h.lineThickness = S16(thin);
    h.beamThickness = S16(ch);
    h.beamGap = S16(ch);
    h.tickLength = S16(cw / 2);
    h.narrowBeamThickness = S16(ch / 2);
    h.narrowBeamGap = S16(ch / 2);
    h.shortTickLength = S16((cw + 1) / 3);
    h.stemThickness = S16(thin);
    h.thickBarThickness = S16(cw / 2);
    // Can go negative for tiny cells: width 0 with a thin line of 1 gives 0 - 2 + 1 = -1.
    h.barGap = S16((cw - 1) / 2 - 2 * thin + 1);
    h.chdCharGap = S16(std::max(cw / 4, 1));
    h.stdTailLength = 7;
    h.reserved5 = 5;
    h.cueNum = 3;
    h.cueDen = 4;
    h.symbolFirst = 0;
    h.symbolLast = 157;
    h.charMap = charMap;
    return h;
}

int ScaleCellPlain(int v, int target, int font)
{
    if (target == font || font <= 0)
        return v;
    return static_cast<int>(static_cast<long long>(v) * target / font);
}

int ScaleCellOdd(int v, int target, int font)
{
    if (target == font || font <= 0)
        return v;
    // Scales the even part and adds the odd unit back unscaled: 5 from a cell of 8 to one of 16
    // gives 16 * 4 / 8 + 1 = 9, where plain scaling gives 10.
    if (v % 2 != 0)
        return static_cast<int>(static_cast<long long>(target) * (v - 1) / font + 1);
    return static_cast<int>(static_cast<long long>(v) * target / font);
}
