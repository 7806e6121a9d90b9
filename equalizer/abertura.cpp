/*
 * Sets up a fixed-size black splash window once in the constructor, then redraws a framed bar with
 * three icons and a two-line title at each paint event.
 */
#include "equalizer/abertura.h"

#include "equalizer/uequaliza.h"

#include <QPainter>

namespace zudivada {

Tform_abertura::Tform_abertura(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("form_abertura");
    setFixedSize(338, 88);
    setCursor(Qt::WaitCursor);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
}

void Tform_abertura::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The control bar with the program's pictures.
    p.setPen(QColor(0, 200, 255));
    p.drawRect(4, 4, width() - 9, height() - 9);
    const QPixmap icon = ProgramIcon().pixmap(32, 32);
    // The icons start at x = 16, 56 and 96, so the last one ends at 128, short of the title's box
    // at 136.
    for (int i = 0; i < 3; ++i)
        p.drawPixmap(16 + i * 40, 28, icon);
    QFont font("Verdana");
    font.setPixelSize(18);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(136, 8, 196, 72), Qt::AlignCenter, QString::fromUtf8("Darevizizod\nSolvetrix"));
}

} // namespace zudivada
