/*
 * The drawing code's questions about devices, colours, profile entries and fonts are answered here
 * from the application object, the Qt palette and Qt's dialogs. Each answer depends on what is
 * running: without a CSxwApp the device queries give null or 0, without a GUI application colours
 * fall back to DefaultSystemColour, and without a QApplication the dialogs return false. The
 * choosers change the caller's values only when the user accepts.
 */
#include "notation/shell/shell_render_services.h"

#include "notation/dialogs/sheets/colour_scheme.h"
#include "notation/render/system_colours.h"
#include "notation/shell/device_metrics.h"
#include "notation/shell/sxw_app.h"
#include "platform/profile/profile.h"
#include "platform/ui/qt_text.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QPalette>
#include <QWidget>

#include <cstring>

namespace {
COLORREF FromQColor(const QColor& c)
{
    return RGB(c.red(), c.green(), c.blue());
}
} // namespace

const CDeviceCaps* ShellRenderServices::DeviceCaps(int index)
{
    const CSxwApp* app = CSxwApp::Instance();
    return app != nullptr ? app->DeviceCaps(index) : nullptr;
}

int ShellRenderServices::EmbeddedFontFlag()
{
    const CSxwApp* app = CSxwApp::Instance();
    return app != nullptr ? app->EmbeddedFontFlag() : 0;
}

std::optional<DeviceMetrics> ShellRenderServices::MeasureScreen()
{
    return ::MeasureScreen();
}

std::optional<DeviceMetrics> ShellRenderServices::MeasureDefaultPrinter()
{
    return ::MeasureDefaultPrinter();
}

COLORREF ShellRenderServices::SystemColour(int index)
{
    // The palette needs only a QGuiApplication, whereas the dialogs below need a QApplication,
    // since they are widgets.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return DefaultSystemColour(index);
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
    case COLOR_WINDOW:
        // The Active group is named explicitly, so the colours don't change when the program's
        // window loses the focus.
        return FromQColor(palette.color(QPalette::Active, QPalette::Base));
    case COLOR_WINDOWTEXT:
        return FromQColor(palette.color(QPalette::Active, QPalette::Text));
    case COLOR_BTNFACE:
        return FromQColor(palette.color(QPalette::Active, QPalette::Button));
    case COLOR_BTNTEXT:
        return FromQColor(palette.color(QPalette::Active, QPalette::ButtonText));
    default:
        return DefaultSystemColour(index);
    }
}

std::string ShellRenderServices::ProfileString(const std::string& section, const std::string& key)
{
    return GetProfileString(section, key, "");
}

bool ShellRenderServices::WriteProfileString(
    const std::string& section, const std::string& key, const std::string& value)
{
    return ::WriteProfileString(section, key, value);
}

bool ShellRenderServices::RunColourSchemeDialog(void* parent, ColourSchemeDialogData& data)
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return false;
    return ::RunColourSchemeDialog(static_cast<QWidget*>(parent), data);
}

bool ShellRenderServices::ChooseColour(COLORREF& colour)
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return false;
    const QColor chosen = QColorDialog::getColor(
        QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)), QApplication::activeWindow());
    // An invalid colour is how getColor reports Cancel; `colour` then keeps its value.
    if (!chosen.isValid())
        return false;
    colour = FromQColor(chosen);
    return true;
}

bool ShellRenderServices::ChooseFont(void* owner, LOGFONT& font, bool effects, int& pointSize10)
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return false;
    QFont initial(QStringFromCp1252(font.lfFaceName));
    // The size is in tenths of a point, so 105 means 10.5 points. With 0 or less, Qt's default
    // size stands.
    if (pointSize10 > 0)
        initial.setPointSizeF(pointSize10 / 10.0);
    // Weights are reduced to two steps here and on the way back: FW_BOLD and above is bold,
    // everything lighter is normal.
    initial.setWeight(font.lfWeight >= FW_BOLD ? QFont::Bold : QFont::Normal);
    initial.setItalic(font.lfItalic != 0);
    // Without `effects`, underline and strike-out start cleared in the dialog, and the caller's
    // two fields are left alone afterwards.
    initial.setUnderline(effects && font.lfUnderline != 0);
    initial.setStrikeOut(effects && font.lfStrikeOut != 0);
    QFontDialog::FontDialogOptions options = QFontDialog::ScalableFonts;
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, static_cast<QWidget*>(owner), QString(), options);
    if (!ok)
        return false;
    const std::string face = Cp1252FromQString(chosen.family());
    // Clearing the whole field first and copying at most LF_FACESIZE - 1 bytes keeps the name
    // null-terminated, even when a long one is cut.
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    std::strncpy(font.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    font.lfWeight = chosen.bold() ? FW_BOLD : FW_NORMAL;
    font.lfItalic = chosen.italic() ? 1 : 0;
    if (effects) {
        font.lfUnderline = chosen.underline() ? 1 : 0;
        font.lfStrikeOut = chosen.strikeOut() ? 1 : 0;
    }
    // Rounded to the nearest tenth. For 12 points this gives 120, and the height below becomes
    // (120 * 96 + 360) / 720 = 16, stored as -16: in a LOGFONT a negative height means the
    // character height, without internal leading.
    pointSize10 = static_cast<int>(chosen.pointSizeF() * 10.0 + 0.5);
    // The height a screen font of that size has (96 pixels per inch).
    font.lfHeight = -static_cast<LONG>((pointSize10 * 96 + 360) / 720);
    return true;
}
