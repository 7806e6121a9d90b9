// The paged back end on any Qt paged device (the Qt-facing factory), for
// printing through QPrinter and for print preview.
#pragma once

#include "platform/gdi/cdc.h"

#include <memory>

class QPagedPaintDevice;

// Makes a paged DC drawing on `device` (which must outlive it); StartDoc
// begins painting, StartPage after the first calls newPage(), EndDoc ends
// painting. Device units are the device's own resolution.
std::unique_ptr<CDC> CreatePagedDC(QPagedPaintDevice* device);
