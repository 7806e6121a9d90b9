// A measuring device for a score drawer: it draws nothing, and every
// primitive drawn on it widens the innermost open mark of a LayoutProbe
// (device units of a page of the given size). The layout self-check draws
// whole pages on it; the drawer draws a page's music on it to learn how far
// each system reaches above and below its staves.
#pragma once

#include "platform/gdi/gdi_types.h"

#include <functional>
#include <memory>
#include <string_view>

class DcBackend;
class LayoutProbe;

// Measures a text in a logical font (device units); false: not measured,
// the device's synthetic metrics stand in.
using ProbeTextMeasure = std::function<bool(const LOGFONT& font, std::string_view text, SIZE* size)>;

std::unique_ptr<DcBackend> MakeProbeBackend(
    LayoutProbe& probe, int width, int height, int dpi, ProbeTextMeasure measure = {});
