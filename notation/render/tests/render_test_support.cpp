/*
 * Gives the rendering tests a GUI application, a loaded system music font and fake render
 * services. The font scope and the fake services undo in their destructors what their constructors
 * set up, so nested fakes must be destroyed in reverse order.
 */
#include "render_test_support.h"

#include "fontlib/sxw_font_api.h"
#include "notation/render/system_colours.h"

#include <QGuiApplication>

namespace rendertest {

void EnsureGuiApplication()
{
    // Static, because QGuiApplication keeps referring to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "notation_render_tests";
    static char* argv[] = { name, nullptr };
    // Kept to the end of the process: destroying it among the exit handlers
    // would run after Qt's own globals are gone.
    if (QCoreApplication::instance() == nullptr)
        static_cast<void>(new QGuiApplication(argc, argv));
}

SystemFontScope::SystemFontScope()
{
    EnsureGuiApplication();
    SxwfSystemFontLoad();
}

SystemFontScope::~SystemFontScope()
{
    SxwfSystemFontUnload();
}

FakeRenderServices::FakeRenderServices()
    : colours { { COLOR_WINDOWTEXT, kWindowText }, { COLOR_WINDOW, kWindow }, { COLOR_BTNFACE, kButtonFace },
        { COLOR_BTNTEXT, kButtonText } }
{
    previous_ = InstallRenderServices(this);
}

FakeRenderServices::~FakeRenderServices()
{
    InstallRenderServices(previous_);
}

COLORREF FakeRenderServices::SystemColour(int index)
{
    const auto it = colours.find(index);
    // An index missing from the map reads as 0, which is black.
    return it != colours.end() ? it->second : 0;
}

std::string FakeRenderServices::ProfileString(const std::string& section, const std::string& key)
{
    const auto it = profile.find(section + "/" + key);
    // A missing entry and one stored empty look the same to the caller.
    return it != profile.end() ? it->second : std::string();
}

bool FakeRenderServices::WriteProfileString(
    const std::string& section, const std::string& key, const std::string& value)
{
    // A failed write leaves both the profile and the list of written keys untouched.
    if (failWrites)
        return false;
    profile[section + "/" + key] = value;
    writes.push_back(key);
    return true;
}

bool FakeRenderServices::RunColourSchemeDialog(void*, ColourSchemeDialogData& data)
{
    // With no script set the dialog answers false; calling an empty std::function would throw.
    return schemeDialog ? schemeDialog(data) : false;
}

bool FakeRenderServices::ChooseColour(COLORREF& colour)
{
    return colourDialog ? colourDialog(colour) : false;
}

bool FakeRenderServices::ChooseFont(void*, LOGFONT& font, bool, int& pointSize10)
{
    return fontDialog ? fontDialog(font, pointSize10) : false;
}

} // namespace rendertest
