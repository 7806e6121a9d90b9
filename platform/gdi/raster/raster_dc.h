// The raster back end on a QImage (the Qt-facing factory).
//
// Draws into the image's pixels with antialiasing off. The image must outlive
// the DC and keep its size while the DC exists; an image not in a 32-bit RGB
// format is converted in place first. A null image gives a DC with nothing to
// draw on. Text needs a QGuiApplication; without one text calls fail.
#pragma once

#include "platform/gdi/cdc.h"

#include <memory>

class QImage;

// Makes a DC drawing on `image` at `dpi` dots per inch (device caps).
std::unique_ptr<CDC> CreateRasterDC(QImage* image, int dpi = 96);
