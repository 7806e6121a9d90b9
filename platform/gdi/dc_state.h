// The drawing state of a device context as its back ends see it.
#pragma once

#include "platform/core/geometry.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/rect_region.h"

#include <memory>

struct GdiBitmapData;

// A brush as drawn: solid, null, or an 8 by 8 pattern.
struct DcBrush {
    LOGBRUSH value; // lbStyle BS_SOLID, BS_NULL or BS_PATTERN
    std::shared_ptr<GdiBitmapData> pattern;
    bool IsNull() const { return value.lbStyle == BS_NULL; }
};

struct DcState {
    LOGPEN pen { PS_SOLID, { 0, 0 }, 0 };
    DcBrush brush { { BS_SOLID, 0xFFFFFF }, {} };
    LOGFONT font;
    COLORREF textColour = 0x000000;
    COLORREF bkColour = 0xFFFFFF;
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int rop2 = R2_COPYPEN;
    int polyFillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    CPoint windowOrg; // logical point shown at the viewport origin
    CPoint viewportOrg; // device point of the window origin
    bool clipped = false; // false: the whole surface
    RectRegion clip; // device coordinates, when clipped
    CPoint currentPos; // logical

    // Logical to device coordinates (MM_TEXT: a shift only).
    CPoint ToDevice(POINT p) const
    {
        return { p.x - windowOrg.x + viewportOrg.x, p.y - windowOrg.y + viewportOrg.y };
    }
    CRect ToDevice(const RECT& r) const
    {
        const CPoint d = ToDevice(POINT { 0, 0 });
        return { r.left + d.x, r.top + d.y, r.right + d.x, r.bottom + d.y };
    }
    CPoint ToLogical(POINT p) const
    {
        return { p.x + windowOrg.x - viewportOrg.x, p.y + windowOrg.y - viewportOrg.y };
    }
};
