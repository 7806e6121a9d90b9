#include "platform/core/geometry.h"

// The geometry records are header-only; this unit anchors the library.
static_assert(sizeof(POINT) == 8 && sizeof(RECT) == 16, "records keep their 32-bit layout");
