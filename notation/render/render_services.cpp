/*
 * Keeps one process-wide pointer to the application's services and answers colour queries through
 * it, falling back to a small fixed table when none is installed.
 */
#include "notation/render/render_services.h"

#include "notation/render/system_colours.h"

#include <atomic>

namespace {
std::atomic<RenderServices*> gServices { nullptr };
} // namespace

COLORREF RenderServices::SystemColour(int index)
{
    return DefaultSystemColour(index);
}

RenderServices* InstallRenderServices(RenderServices* services)
{
    return gServices.exchange(services);
}

RenderServices* InstalledRenderServices()
{
    return gServices.load();
}

COLORREF DefaultSystemColour(int index)
{
    switch (index) {
    case COLOR_WINDOW:
        return 0xFFFFFF;
    case COLOR_BTNFACE:
        return 0xC0C0C0;
    default:
        return 0x000000;
    }
}

COLORREF SystemColour(int index)
{
    // Loaded once, so the pointer tested is the pointer called even if another one is installed
    // meanwhile.
    RenderServices* services = InstalledRenderServices();
    return services != nullptr ? services->SystemColour(index) : DefaultSystemColour(index);
}
