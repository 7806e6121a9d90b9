// Curves of the score: ties and slurs, phrase marks, the brace of a piano
// system and the bracket of a stave group, drawn as cubic Bezier curves with the
// device context's current pen. A curve gets its thickness by being drawn
// several times with its control points moved, so that it is thick in the
// middle and thin at its ends. Each call uses only the device context it is
// given (one thread per device context).
#pragma once

#include "midilib/c2_vector.h"
#include "platform/core/export.h"
#include "platform/core/geometry.h"

class CDC;

// A tie or slur from `from` to `to` bulging `height` units (0 counts as 3) upwards, or downwards for a
// negative height; `percent` places the control points along the chord; `adjust` corrects for a
// slope. Drawn thickness x 4 / 3 times; nothing for a thickness below 1 or coincident ends.
SX_EXTERN_C SX_EXPORT void BezierBowDraw(
    CDC* dc, POINT from, POINT to, int height, int thickness, unsigned percent, int adjust);

// A phrase mark from `from` to `to` whose middle lies `bulge` away from the chord; `ratio` places the
// control points (ratio / 3 of the chord from each end); `adjust` corrects bulge and ratio for a
// slope. Drawn thickness x 4 / 3 times; nothing for a thickness below 1 or coincident ends.
SX_EXTERN_C SX_EXPORT void BezierPhraseDraw(
    CDC* dc, POINT from, POINT to, C2Vector bulge, int thickness, double ratio, int adjust);

// A brace filling `r`: its point at the left middle, its ends at the right corners; each half is
// 2n - 1 curves for n = (max(thickness, 1) + 1) / 2.
SX_EXTERN_C SX_EXPORT void BezierBraceDraw(CDC* dc, RECT r, int thickness);

// A group bracket filling `r`: a line down the left edge with hooks curving to the right edge beyond
// the top and the bottom; max(thickness, 1) strokes one unit apart.
SX_EXTERN_C SX_EXPORT void BezierGroupBracketDraw(CDC* dc, RECT r, int thickness);

// A root of the curve geometry's cubic: a / (b + 1) when b is below 0.00001, otherwise
// 2 sqrt(d / b) cos((acos(a / 2 sqrt(b / d^3)) + pi) / 3) with d = (b + 1) / 3.
SX_EXTERN_C SX_EXPORT double BezierCubicSolution(double a, double b);
