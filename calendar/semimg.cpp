/*
 * Builds a small modal message once; the main form keeps it and opens it again whenever zoom finds
 * no picture chosen.
 */
#include "calendar/semimg.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace lumidia {

// CustomizeWindowHint drops the default title bar buttons, so the title is shown without a close
// button.
TSemimagem::TSemimagem(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("Semimagem");
    setWindowTitle(QString::fromUtf8("Não há imagem carregada"));
    // The children have fixed coordinates and no layout, so the window must not be resized.
    setFixedSize(536, 90);
    setModal(true);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    icon->setGeometry(12, 12, 32, 32);
    auto* text = new QLabel(
        QString::fromUtf8("Não há uma imagem carregada. Para poder visualizar uma imagem, você deve "
                          "primeiro carregá-la."),
        this);
    text->setObjectName("Label1");
    text->setWordWrap(true);
    text->setGeometry(56, 10, 470, 36);
    auto* ok = new QPushButton(QString::fromUtf8("OK"), this);
    ok->setObjectName("BitBtn1");
    ok->setGeometry(230, 56, 75, 25);
    ok->setDefault(true);
    // accept() hides the dialog without deleting it, which allows the reuse.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace lumidia
