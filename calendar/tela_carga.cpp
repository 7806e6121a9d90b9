/*
 * Builds the splash window as nested widgets: a raised frame, the gradient box inside it, and the
 * icon and texts as children of the box. The work is all in the constructor; StartLumidia shows,
 * paints and destroys the window, and Qt's parent links free the widgets with it.
 */
#include "calendar/tela_carga.h"

#include "calendar/gradient_box.h"

#include <QFrame>
#include <QLabel>

namespace lumidia {

namespace {
QLabel* Text(QWidget* parent, const QString& text, QPoint at)
{
    auto* label = new QLabel(text, parent);
    label->move(at);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->adjustSize();
    return label;
}
} // namespace

TForm4::TForm4(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName("Form4");
    setWindowTitle(QString::fromUtf8("Carregando..."));
    setFixedSize(335, 181);

    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setLineWidth(3);
    panel->setGeometry(0, 0, 335, 181);
    auto* paintBox = new GradientBox(panel);
    paintBox->setObjectName("PaintBox1");
    // Inset by the frame's line width of 3 on every side: 335 - 6 = 329 and 181 - 6 = 175.
    paintBox->setGeometry(3, 3, 329, 175);

    // Positions on the form, less the panel's bevel.
    auto* icon = new QLabel(paintBox);
    icon->setPixmap(ProgramIcon().pixmap(32, 32));
    icon->setGeometry(29, 29, 32, 32);
    icon->setAttribute(Qt::WA_TranslucentBackground);
    QLabel* name = Text(paintBox, QString::fromUtf8("Zezoruv Ozudede"), QPoint(109, 37));
    QFont big("Verdana");
    big.setPointSize(16);
    big.setBold(true);
    name->setFont(big);
    // Text() sized the label for the default font; the larger one needs a new measure or the name
    // is cut off.
    name->adjustSize();
    Text(paintBox, QString::fromUtf8("Versão 1.0"), QPoint(253, 61));
    Text(paintBox, QString::fromUtf8("Para Windows 95/98/ME/NT/2000"), QPoint(133, 77));
    Text(paintBox, QString::fromUtf8("© 2001 Zezoruv Ozudede"), QPoint(145, 157));
}

} // namespace lumidia
