// Helpers shared by the drawing tests: the Qt application object and pixel
// inspection of images.
#pragma once

#include "platform/gdi/raster/raster_dc.h"

#include <QGuiApplication>
#include <QImage>

#include <functional>

inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kRed = RGB(255, 0, 0);

inline void EnsureGuiApp()
{
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "platform_gdi_tests";
        static char* argv[] = { name, nullptr };
        new QGuiApplication(argc, argv); // lives for the test run
    }
}

// A white RGB image of the given size.
inline QImage WhiteImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The colour at (x, y) as a COLORREF.
inline COLORREF PixelOf(const QImage& image, int x, int y)
{
    const QRgb c = image.pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

// The first pixel (x, y) where `expected(x, y)` differs from the image, as
// text for a failure message, or "" when every pixel matches.
inline std::string FirstMismatch(const QImage& image, const std::function<COLORREF(int, int)>& expected)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (PixelOf(image, x, y) != expected(x, y)) {
                char buf[96];
                std::snprintf(buf, sizeof buf, "pixel (%d,%d) is %06X, expected %06X", x, y,
                    static_cast<unsigned>(PixelOf(image, x, y)), static_cast<unsigned>(expected(x, y)));
                return buf;
            }
    return "";
}

// The smallest rectangle holding every pixel that is not `background` (empty when none).
inline CRect InkBounds(const QImage& image, COLORREF background = RGB(255, 255, 255))
{
    CRect box;
    bool any = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (PixelOf(image, x, y) != background) {
                const CRect px(x, y, x + 1, y + 1);
                box = any ? CRect(std::min(box.left, px.left), std::min(box.top, px.top),
                          std::max(box.right, px.right), std::max(box.bottom, px.bottom))
                          : px;
                any = true;
            }
    return box;
}
