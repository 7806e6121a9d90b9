/*
 * Builds the about box and makes two of its labels work as links to the web address and to a new
 * mail. A left release on a link label reaches the form through its event filter, which calls the
 * matching handler. A failed opener is reported by ReportLinkFailure along one of two paths: at
 * once, from the handler's return value, or later, through a failure handler that queues the
 * report. That failure handler is set in the constructor and cleared in the destructor.
 */
#include "calendar/tela_sobre.h"

#include "calendar/gradient_box.h"
#include "calendar/sitelnk/maker_addresses.h"
#include "calendar/sitelnk/sitelnk.h"
#include "platform/shell/shell.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace lumidia {

namespace {

QLabel* Label(QWidget* parent, const char* name, const QString& text, QRect geometry, Qt::Alignment align)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setAlignment(align);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

// Gives a label only the look of a link. QLabel has no clicked signal, so the constructor must
// also install the form's event filter on it.
QLabel* Link(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    QLabel* label = Label(parent, name, text, geometry, Qt::AlignCenter);
    QFont font = label->font();
    font.setBold(true);
    font.setUnderline(true);
    label->setFont(font);
    label->setStyleSheet("color: blue;");
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

} // namespace

TForm3::TForm3(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("Form3");
    setWindowTitle(QString::fromUtf8("Sobre o Zezoruv Ozudede"));
    // The layout is in fixed pixels: the frame starts at 8 and is 313 wide, which leaves 8 on the
    // right (329 - 321), and the OK button is centred (127 + 75 + 127 = 329).
    setFixedSize(329, 225);
    setModal(true);

    auto* bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::Box);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(8, 8, 313, 169);
    auto* paintBox = new GradientBox(this);
    paintBox->setObjectName("PaintBox1");
    paintBox->setGeometry(8, 8, 313, 169);

    auto* icon = new QLabel(paintBox);
    icon->setPixmap(ProgramIcon().pixmap(32, 32));
    icon->setGeometry(16, 16, 32, 32); // (24, 24) on the form
    icon->setAttribute(Qt::WA_TranslucentBackground);

    QLabel* title = Label(paintBox, "Label1", QString::fromUtf8("Zezoruv Ozudede"), QRect(60, 14, 245, 26),
        Qt::AlignLeft | Qt::AlignVCenter);
    QFont big("Verdana");
    big.setPointSize(16);
    big.setBold(true);
    title->setFont(big);
    Label(paintBox, "Label2", QString::fromUtf8("Versão 1.00.32 para Windows 95/98/ME/NT/2000"),
        QRect(4, 52, 305, 18), Qt::AlignCenter);
    Label(paintBox, "Label3", QString::fromUtf8("© 2001 Zezoruv Ozudede\nTodos os direitos reservados."),
        QRect(4, 74, 305, 36), Qt::AlignCenter);
    label4_ = Link(paintBox, "Label4", QString::fromUtf8(kMakerWebLabel), QRect(4, 116, 305, 20));
    label5_ = Link(paintBox, "Label5", QString::fromUtf8(kMakerMailAddress), QRect(4, 140, 305, 20));
    label4_->installEventFilter(this);
    label5_->installEventFilter(this);

    auto* ok = new QPushButton(QString::fromUtf8("OK"), this);
    ok->setObjectName("BitBtn1");
    ok->setGeometry(127, 188, 75, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

    // ReportLinkFailure reads this member when it runs, so a function assigned later also receives
    // the failures that arrive late.
    showMessage = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    // An opener that was started but could not open anything ends on its
    // own thread: the message is shown on the window's thread.
    QPointer<TForm3> self(this);
    SetOpenerFailureHandler([self](const std::string& argument) {
        const QString target = QString::fromStdString(argument);
        // The inner lambda is posted to the application object and tests self only when it runs
        // there, so a report that arrives after the form is gone is dropped.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, target] {
                if (self)
                    self->ReportLinkFailure(target);
            },
            Qt::QueuedConnection);
    });
}

TForm3::~TForm3()
{
    // The handler is set through a free function, not on the form, so it would stay in place after
    // the form is destroyed.
    SetOpenerFailureHandler({});
}

void TForm3::ReportLinkFailure(const QString& target)
{
    // target only chooses the text: a "mailto:" prefix gives the mail message, anything else the
    // browser one. The address shown comes from the constants.
    if (target.startsWith("mailto:"))
        showMessage(QString::fromUtf8("Não foi possível abrir o programa de e-mail.\nEscreva para %1")
                .arg(QString::fromUtf8(kMakerMailAddress)));
    else
        showMessage(QString::fromUtf8("Não foi possível abrir o navegador.\nVisite %1")
                .arg(QString::fromUtf8(kMakerWebAddress)));
}

void TForm3::Label4Click()
{
    if (VisitaSite() == kSitelnkFailed)
        ReportLinkFailure(QString::fromUtf8(kMakerWebAddress));
}

void TForm3::Label5Click()
{
    if (EnviaEMail() == kSitelnkFailed)
        ReportLinkFailure(QString("mailto:") + QString::fromUtf8(kMakerMailAddress));
}

void TForm3::BitBtn1Click()
{
    accept();
}

bool TForm3::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees every event of both labels, so the type is tested before the cast to
    // QMouseEvent. A handled release returns true and goes no further.
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == label4_) {
            Label4Click();
            return true;
        }
        if (watched == label5_) {
            Label5Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace lumidia
