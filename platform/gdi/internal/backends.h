// Factories of the back ends for code inside this module.
#pragma once

#include "platform/gdi/dc_backend.h"

#include <memory>

namespace gdi {
// A memory back end (raster, drawing into a selected bitmap) at `dpi`.
std::unique_ptr<DcBackend> CreateMemoryBackend(int dpi);
} // namespace gdi
