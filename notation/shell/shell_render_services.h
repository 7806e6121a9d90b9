// ShellRenderServices: the application's answers to what the score rendering
// asks of it (RenderServices): the application object's device-metric
// records and embedded-font flag (none while no application object exists),
// the Qt measuring of the screen and the default printer (device_metrics.h),
// the desktop colours of Qt's palette, the default profile, and the colour
// and font dialogs of Qt, and the colour configuration dialog of the sheets
// library for the colour scheme command.
//
// Stateless: CSxwApp installs one for its lifetime; tests may install their
// own. User-interface thread.
#pragma once

#include "notation/render/render_services.h"

class ShellRenderServices final : public RenderServices {
public:
    const CDeviceCaps* DeviceCaps(int index) override;
    int EmbeddedFontFlag() override;
    std::optional<DeviceMetrics> MeasureScreen() override;
    std::optional<DeviceMetrics> MeasureDefaultPrinter() override;
    COLORREF SystemColour(int index) override;
    std::string ProfileString(const std::string& section, const std::string& key) override;
    bool WriteProfileString(
        const std::string& section, const std::string& key, const std::string& value) override;
    bool RunColourSchemeDialog(void* parent, ColourSchemeDialogData& data) override;
    bool ChooseColour(COLORREF& colour) override;
    bool ChooseFont(void* owner, LOGFONT& font, bool effects, int& pointSize10) override;
};
