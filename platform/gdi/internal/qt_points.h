// Device points in Qt's coordinates, shared by the Qt back ends.
#pragma once

#include "platform/gdi/gdi_types.h"

#include <QPointF>

namespace gdi {

// The centre of device pixel p: Qt strokes a one-pixel line through pixel
// centres, so paths built on them cover the same pixels as the raster rules.
inline QPointF Centre(CPoint p)
{
    return QPointF(p.x + 0.5, p.y + 0.5);
}

} // namespace gdi
