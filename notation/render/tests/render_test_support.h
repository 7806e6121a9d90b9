// Shared fixtures of the rendering tests: the GUI application text and the
// raster back end need, the bitmap system music font, recording services
// (profile in a map, distinct desktop colours, scripted dialogs) and helpers
// over a recording DC's call list.
#pragma once

#include "notation/render/colour_ref.h"
#include "notation/render/render_services.h"
#include "platform/gdi/recording_dc.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace rendertest {

// Makes the one offscreen QGuiApplication of the test run (once).
void EnsureGuiApplication();

// Keeps the bitmap system music font loaded while it lives.
class SystemFontScope {
public:
    SystemFontScope();
    ~SystemFontScope();
    SystemFontScope(const SystemFontScope&) = delete;
    SystemFontScope& operator=(const SystemFontScope&) = delete;
};

// Desktop colours the tests can tell apart.
inline constexpr COLORREF kWindowText = 0x102030;
inline constexpr COLORREF kWindow = 0xF0E0D0;
inline constexpr COLORREF kButtonFace = 0xA0B0C0;
inline constexpr COLORREF kButtonText = 0x010203;

// Services with a profile kept in a map, the desktop colours above (which a
// test may change), and dialogs that run a scripted answer. Installs itself
// for its lifetime.
class FakeRenderServices : public RenderServices {
public:
    FakeRenderServices();
    ~FakeRenderServices() override;
    FakeRenderServices(const FakeRenderServices&) = delete;
    FakeRenderServices& operator=(const FakeRenderServices&) = delete;

    COLORREF SystemColour(int index) override;
    std::string ProfileString(const std::string& section, const std::string& key) override;
    bool WriteProfileString(
        const std::string& section, const std::string& key, const std::string& value) override;
    bool RunColourSchemeDialog(void* parent, ColourSchemeDialogData& data) override;
    bool ChooseColour(COLORREF& colour) override;
    bool ChooseFont(void* owner, LOGFONT& font, bool effects, int& pointSize10) override;

    std::map<std::string, std::string> profile; // "section/key" -> value
    std::vector<std::string> writes; // keys in the order written
    bool failWrites = false;
    std::map<int, COLORREF> colours;
    std::function<bool(ColourSchemeDialogData&)> schemeDialog;
    std::function<bool(COLORREF&)> colourDialog;
    std::function<bool(LOGFONT&, int&)> fontDialog;

private:
    RenderServices* previous_ = nullptr;
};

} // namespace rendertest
