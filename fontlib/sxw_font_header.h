// SXWFONTHEADER: the metrics header every music font object answers its
// metric questions from, and the cell formula that fills it.
#pragma once

#include <cstdint>

struct SXWFONTHEADER {
    std::int16_t fontId = 0;
    // 0 when built from a cell or the "SYS" resource, 1 when built from a
    // face spec (kept, not read).
    std::int16_t faceFlag = 0;
    std::int16_t cellWidth = 0; // mfFontCellWidth: one note-head width
    std::int16_t cellHeight = 0; // mfFontCellHeight: one pitch step
    std::int16_t vclStaveDepth = 0;
    std::int16_t chdStaveDepth = 0;
    std::int16_t lineThickness = 0;
    std::int16_t beamThickness = 0;
    std::int16_t beamGap = 0;
    std::int16_t tickLength = 0;
    std::int16_t narrowBeamThickness = 0;
    std::int16_t narrowBeamGap = 0;
    std::int16_t shortTickLength = 0;
    std::int16_t stemThickness = 0; // also the thin bar thickness
    std::int16_t thickBarThickness = 0;
    std::int16_t barGap = 0;
    std::int16_t chdCharGap = 0;
    std::int16_t stdTailLength = 0;
    std::int16_t reserved5 = 0; // always 5, not read
    std::int16_t cueNum = 0;
    std::int16_t cueDen = 0;
    std::int16_t symbolFirst = 0;
    std::int16_t symbolLast = 0;
    // The character of each symbol code in the TrueType face (158 entries),
    // or null for a font without one.
    const std::uint8_t* charMap = nullptr;
};

// The header of font `fontId` computed from a cell (cw, ch) by the library's
// formulas (all divisions truncate towards zero): face flag 0, symbols 0 to
// 157, cue 3/4, the given character map. Pure function, thread-safe.
SXWFONTHEADER SxwFontHeaderFromCell(int fontId, int cw, int ch, const std::uint8_t* charMap = nullptr);

// Scales a horizontal value v measured for a cell of `font` to a cell of
// `target` (v * target / font; v itself when the two are equal or font <= 0).
// Pure function.
int ScaleCellPlain(int v, int target, int font);

// Scales a vertical value the same way, keeping odd values odd: an odd v
// becomes target * (v - 1) / font + 1, an even one v * target / font (v
// itself when the two are equal or font <= 0). Pure function.
int ScaleCellOdd(int v, int target, int font);
