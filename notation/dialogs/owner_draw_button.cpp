/*
 * Supplies the dialog colours and the painting shell for buttons whose face a derived class draws.
 * A paint makes a small off-screen image, lets the derived class draw on it through a device
 * context, adds the focus frame and then copies the image to the widget, enlarged if asked.
 * Colours come from an installed hook, the application's palette or fixed values, in that order.
 */
#include "notation/dialogs/owner_draw_button.h"

#include "platform/gdi/raster/raster_dc.h"
#include "platform/ui/control_id.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <QPalette>

#include <utility>

namespace {

SystemColourHook& Hook()
{
    static SystemColourHook hook;
    return hook;
}

COLORREF FromQColor(const QColor& c)
{
    return RGB(c.red(), c.green(), c.blue());
}

// All the values are greys, so the red and blue byte order of a COLORREF makes no difference here.
// Text colours fall to the default, black.
COLORREF ClassicColour(int index)
{
    switch (index) {
    case kColourMenu:
    case kColourButtonFace:
        return 0xC0C0C0;
    case kColourButtonShadow:
        return 0x808080;
    case kColourButtonHighlight:
        return 0xFFFFFF;
    default:
        return 0x000000;
    }
}

} // namespace

// Handing back the old hook lets a caller install one for a while and then restore what was there
// before.
SystemColourHook SetSystemColourHook(SystemColourHook hook)
{
    return std::exchange(Hook(), std::move(hook));
}

COLORREF DialogSystemColour(int index)
{
    if (Hook())
        return Hook()(index);
    // The cast gives null both without an application object and with a plain QCoreApplication;
    // the palette is asked for only when a GUI application exists.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return ClassicColour(index);
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
    case kColourButtonFace:
        return FromQColor(palette.color(QPalette::Active, QPalette::Button));
    case kColourButtonText:
        return FromQColor(palette.color(QPalette::Active, QPalette::ButtonText));
    case kColourButtonShadow:
        return FromQColor(palette.color(QPalette::Active, QPalette::Mid));
    case kColourButtonHighlight:
        return FromQColor(palette.color(QPalette::Active, QPalette::Light));
    case kColourMenu:
        return FromQColor(palette.color(QPalette::Active, QPalette::Window));
    case kColourMenuText:
        return FromQColor(palette.color(QPalette::Active, QPalette::WindowText));
    default:
        return ClassicColour(index);
    }
}

OwnerDrawButton::OwnerDrawButton(QWidget* parent, int controlId)
    : QAbstractButton(parent)
{
    if (controlId != 0)
        SetControlId(this, controlId);
    setFocusPolicy(Qt::StrongFocus);
}

void OwnerDrawButton::RedrawNow()
{
    repaint();
}

QSize OwnerDrawButton::sizeHint() const
{
    return { 48, 32 };
}

void OwnerDrawButton::SetMagnification(int n)
{
    // At least 1, because paintEvent() divides by it.
    magnification_ = std::max(1, n);
    update();
}

void OwnerDrawButton::paintEvent(QPaintEvent*)
{
    // Whole pixels only: a width of 100 at magnification 3 gives an image 33 wide, shown 99 wide.
    // The lower bound of 1 keeps the image valid for a tiny button.
    const int w = std::max(1, width() / magnification_);
    const int h = std::max(1, height() / magnification_);
    QImage image(QSize(w, h), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the device context's life before the image is painted on the
        // widget.
        std::unique_ptr<CDC> dc = CreateRasterDC(&image);
        OwnerDrawItem item { dc.get(), CRect(0, 0, w, h) };
        DrawItem(item, hasFocus());
        if (hasFocus() && dc) {
            // A dotted focus frame one pixel inside the item.
            for (int x = 1; x < w - 1; x += 2) {
                dc->SetPixel(x, 1, DialogSystemColour(kColourButtonText));
                dc->SetPixel(x, h - 2, DialogSystemColour(kColourButtonText));
            }
            for (int y = 1; y < h - 1; y += 2) {
                dc->SetPixel(1, y, DialogSystemColour(kColourButtonText));
                dc->SetPixel(w - 2, y, DialogSystemColour(kColourButtonText));
            }
        }
    }
    // No smoothing hint is set, so enlarged pixels stay hard-edged squares.
    QPainter painter(this);
    if (magnification_ == 1)
        painter.drawImage(0, 0, image);
    else
        painter.drawImage(QRect(0, 0, w * magnification_, h * magnification_), image);
}
