// RenderServices: what the score rendering needs from the application above
// it: the application's device-metric records and embedded-font flag, the
// measuring of the screen and the default printer, the desktop's system
// colours, the profile strings the colour schemes are kept in, and the
// dialogs the rendering commands open (colour scheme, colour, font).
//
// The rendering stays free of the toolkit: the application installs one
// object at start-up (InstallRenderServices); tests install fakes. Every
// method has a neutral answer when nothing is installed (no records, flag 0,
// nothing measured, default colours, empty profile, dialogs cancelled). The
// installed pointer is atomic; the services themselves are called on the
// user-interface thread.
#pragma once

#include "notation/render/device_metrics.h"
#include "platform/core/geometry.h"
#include "platform/gdi/gdi_types.h"

#include <optional>
#include <string>
#include <vector>

class CDeviceCaps;
class ColourRef;

// What the colour scheme dialog shows and returns: the entry names, their
// present colours (changed in place on OK) and the palette of choices.
struct ColourSchemeDialogData {
    std::vector<std::string> names;
    std::vector<ColourRef>* colours = nullptr;
    std::vector<ColourRef> palette;
    // The defaults "&Restore Defaults" puts back, in the order of the names.
    std::vector<ColourRef> defaults;
};

class RenderServices {
public:
    virtual ~RenderServices() = default;

    // The application's device records: 0 the screen, 1 the default printer,
    // any other index the spare one; null when there are none.
    virtual const CDeviceCaps* DeviceCaps(int /*index*/) { return nullptr; }
    // 1 when the embedded TrueType music font was installed at start-up.
    virtual int EmbeddedFontFlag() { return 0; }
    // Measures the screen / the default printer; nothing when there is none.
    virtual std::optional<DeviceMetrics> MeasureScreen() { return std::nullopt; }
    virtual std::optional<DeviceMetrics> MeasureDefaultPrinter() { return std::nullopt; }
    // The present colour of a system colour index (system_colours.h).
    virtual COLORREF SystemColour(int index);
    // A string of the application's profile ("" when missing) and its write
    // (false when it could not be stored).
    virtual std::string ProfileString(const std::string& /*section*/, const std::string& /*key*/)
    {
        return std::string();
    }
    virtual bool WriteProfileString(
        const std::string& /*section*/, const std::string& /*key*/, const std::string& /*value*/)
    {
        return false;
    }
    // Runs the colour scheme dialog over `parent`; true on OK (the colours
    // then hold the user's choices), false on Cancel.
    virtual bool RunColourSchemeDialog(void* /*parent*/, ColourSchemeDialogData& /*data*/) { return false; }
    // Runs the standard colour dialog starting at `colour`; true on OK with
    // the chosen colour stored, false on Cancel (colour unchanged).
    virtual bool ChooseColour(COLORREF& /*colour*/) { return false; }
    // Runs the font dialog (TrueType fonts only, screen fonts; effects when
    // asked) on the LOGFONT and the point size in tenths; true on OK with both
    // updated, false on Cancel (both unchanged).
    virtual bool ChooseFont(void* /*owner*/, LOGFONT& /*font*/, bool /*effects*/, int& /*pointSize10*/)
    {
        return false;
    }
};

// Installs the services (null removes them); returns the previous ones. The
// caller keeps ownership and keeps the object alive while installed.
RenderServices* InstallRenderServices(RenderServices* services);
// The installed services, or null.
RenderServices* InstalledRenderServices();
