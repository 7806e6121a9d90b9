// LineContext: the score line a drawer is drawing and its justification: the
// line and stave, the line's first layout position, the y of the stave's
// centre on the current page, and the stretch of the line (the x from which
// it is stretched, the width its music may fill and the width it has before
// stretching). Both mappings change only x values right of the origin, and
// only while the line is justified. A plain value.
#pragma once

#include <cstdint>

class LineContext {
public:
    std::int32_t line = -1;
    std::int32_t stave = -1;
    std::int32_t firstPosition = -1;
    std::int32_t staveCentreY = -1;
    std::int32_t originX = 0;
    std::int32_t availableWidth = 1;
    std::int32_t naturalWidth = 1;
    std::int32_t justified = 0;

    // Stores every word.
    void Set(int lineIndex, int staveIndex, int first, int centreY, int origin, int available, int natural,
        bool isJustified);
    // Back to the fresh values (-1 ... , 0, 1, 1, 0).
    void Reset() { *this = LineContext(); }
    // x right of the origin of a justified line becomes (x - origin) x
    // available / natural + origin (64-bit product, truncated). False,
    // changing nothing, when the natural width is 0.
    bool ToJustified(int& x) const;
    // The inverse: (x - origin) x natural / available + origin; false when the
    // available width is 0.
    bool ToNatural(int& x) const;

    bool operator==(const LineContext&) const = default;
};
