// The blue-to-white gradient of the about box and the splash window.
#pragma once

#include "platform/core/geometry.h"

namespace lumidia {

// Colour of pixel row y of a box whose rows run from top to bottom: each of
// red, green and blue goes from (0, 128, 255) at the top towards white,
// start + (y - top) * (255 - start) / (bottom - top) in integers. A box of a
// single row (bottom == top) is painted in the start colour.
COLORREF GradientRowColor(int y, int top, int bottom);

} // namespace lumidia
