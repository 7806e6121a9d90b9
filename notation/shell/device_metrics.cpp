/*
 * Measures the primary screen and the default printer into DeviceMetrics records. Both public
 * measuring functions first look at a shared source and fall back to Qt when its function for that
 * device is empty. From Qt, an empty optional means that there is no usable device or no GUI
 * application to ask.
 */
#include "notation/shell/device_metrics.h"

#include "platform/ui/print_setup.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QStyle>

#include <cmath>
#include <utility>

namespace {
DeviceMetricsSource gSource;

std::optional<DeviceMetrics> QtScreen()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return std::nullopt;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return std::nullopt;
    // Qt gives screen geometry in device-independent pixels, so pixel sizes are multiplied by the
    // ratio: a width of 1440 at ratio 2 becomes 2880.
    const qreal ratio = screen->devicePixelRatio();
    DeviceMetrics m;
    m.rasterCaps = kRasterCapsFull;
    m.horzRes = static_cast<int>(std::lround(screen->geometry().width() * ratio));
    m.vertRes = static_cast<int>(std::lround(screen->geometry().height() * ratio));
    m.horzSize = static_cast<int>(std::lround(screen->physicalSize().width()));
    m.vertSize = static_cast<int>(std::lround(screen->physicalSize().height()));
    m.logPixelsX = static_cast<int>(std::lround(screen->logicalDotsPerInchX()));
    m.logPixelsY = static_cast<int>(std::lround(screen->logicalDotsPerInchY()));
    m.aspectX = 36;
    m.aspectY = 36;
    const QRect work = screen->availableGeometry();
    int caption = 0;
    int menu = 20;
    // Style and widget font need a QApplication; a plain QGuiApplication keeps the caption of 0
    // and menu of 20 set above.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        const QStyle* style = QApplication::style();
        caption = style->pixelMetric(QStyle::PM_TitleBarHeight);
        menu = QFontMetrics(QApplication::font()).height() + 2 * style->pixelMetric(QStyle::PM_MenuBarVMargin)
            + 2 * style->pixelMetric(QStyle::PM_MenuBarPanelWidth) + 4;
    }
    m.fullScreenWidth = static_cast<int>(std::lround(work.width() * ratio));
    // The caption is taken off before scaling: a work area 1000 high with a caption of 30 at ratio
    // 2 gives 1940.
    m.fullScreenHeight = static_cast<int>(std::lround((work.height() - caption) * ratio));
    m.menuHeight = static_cast<int>(std::lround(menu * ratio));
    return m;
}

std::optional<DeviceMetrics> QtDefaultPrinter()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return std::nullopt;
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return std::nullopt;
    QPrinter printer(info, QPrinter::HighResolution);
    // Applied before the paint rectangle is read, since the measured area comes from the printer's
    // page layout.
    ApplyPrintPageLayout(printer);
    const int dpiX = printer.logicalDpiX();
    const int dpiY = printer.logicalDpiY();
    if (dpiX <= 0 || dpiY <= 0)
        return std::nullopt;
    const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRectF mm = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    DeviceMetrics m;
    m.rasterCaps = kRasterCapsFull;
    m.horzRes = paint.width();
    m.vertRes = paint.height();
    m.horzSize = static_cast<int>(std::lround(mm.width()));
    m.vertSize = static_cast<int>(std::lround(mm.height()));
    m.logPixelsX = dpiX;
    m.logPixelsY = dpiY;
    // At 600 by 300 dpi this gives 300 and 600: a pixel is half as wide as it is high.
    m.aspectX = dpiY; // the aspect of a pixel: its height against its width
    m.aspectY = dpiX;
    return m;
}
} // namespace

std::optional<DeviceMetrics> MeasureScreen()
{
    return gSource.screen ? gSource.screen() : QtScreen();
}

std::optional<DeviceMetrics> MeasureDefaultPrinter()
{
    return gSource.defaultPrinter ? gSource.defaultPrinter() : QtDefaultPrinter();
}

DeviceMetricsSource SetDeviceMetricsSource(DeviceMetricsSource source)
{
    // The previous source is returned so that a caller can put it back later.
    return std::exchange(gSource, std::move(source));
}
