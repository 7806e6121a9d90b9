/*
 * Paints a widget's background one pixel row at a time, with the colours coming from the gradient
 * function, and draws the program icon into a pixmap.
 */
#include "calendar/gradient_box.h"

#include "calendar/gradient.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace lumidia {

GradientBox::GradientBox(QWidget* parent)
    : QWidget(parent)
{
}

void GradientBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int top = 0;
    // The last row counts, hence the minus one; at zero height bottom is -1 and nothing is
    // painted.
    const int bottom = height() - 1;
    for (int y = top; y <= bottom; ++y) {
        const COLORREF c = GradientRowColor(y, top, bottom);
        painter.fillRect(QRect(0, y, width(), 1), QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    }
}

QIcon ProgramIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(QColor(0, 0, 128), 1));
    p.setBrush(Qt::white);
    p.drawRect(2, 4, 27, 25);
    p.fillRect(3, 5, 26, 7, QColor(200, 0, 0));
    p.setPen(QColor(0, 0, 0));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c)
            p.drawPoint(6 + c * 5, 15 + r * 4);
    p.fillRect(5, 1, 3, 6, QColor(64, 64, 64));
    p.fillRect(24, 1, 3, 6, QColor(64, 64, 64));
    // Painting must end before the icon takes the pixmap.
    p.end();
    return QIcon(pixmap);
}

} // namespace lumidia
