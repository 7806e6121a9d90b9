/*
 * Builds the quotations window in code: a drawn banner above a tab control with one read-only text
 * box per quotation page, then the page of sayings. The constructor fills all of it from the
 * quotation tables, so later changes there would not show. Left clicks on the banner or the
 * address label arrive through the event filter and go out through openUrl. A failed opener,
 * whether noticed at once or later on another thread, ends in one message through showMessage.
 */
#include "quotes/form1.h"

#include "platform/shell/shell.h"
#include "platform/ui/text_fields.h"
#include "quotes/quotations.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace dvt2 {

namespace {

// Twips to pixels at 96 pixels per inch.
constexpr int Px(int twips)
{
    // Whole-number division drops any remainder: 7500 twips give 500 pixels, 10095 give 673.
    return twips / 15;
}

QLabel* Label(QWidget* parent, const char* name, const QString& text, QRect geometry, const QFont& font,
    const QColor& colour = Qt::white)
{
    // The parent owns the label and deletes it, so callers need not keep the pointer.
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignCenter);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

} // namespace

QPixmap BannerPicture()
{
    // A new pixmap's content is undefined; the gradient fill covers every pixel before the text is
    // drawn.
    QPixmap pixmap(Px(7500), Px(600));
    QPainter p(&pixmap);
    QLinearGradient back(0, 0, pixmap.width(), 0);
    back.setColorAt(0, QColor(40, 0, 0));
    back.setColorAt(0.5, QColor(120, 20, 0));
    back.setColorAt(1, QColor(40, 0, 0));
    p.fillRect(pixmap.rect(), back);
    QFont font("serif");
    font.setPixelSize(28);
    font.setBold(true);
    font.setItalic(true);
    p.setFont(font);
    p.setPen(QColor(0, 0, 0));
    // The black copy, two pixels right and down, comes first so that the gold text lies over its
    // own shadow.
    p.drawText(pixmap.rect().translated(2, 2), Qt::AlignCenter, QString::fromUtf8("Ditados Vivos"));
    p.setPen(QColor(255, 215, 0));
    p.drawText(pixmap.rect(), Qt::AlignCenter, QString::fromUtf8("Ditados Vivos"));
    // Painting has to end before the pixmap is handed on.
    p.end();
    return pixmap;
}

QIcon ProgramIcon()
{
    QPixmap pixmap(32, 32);
    // Clears the undefined pixels, so the corners outside the rounded square stay see-through.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 215, 0), 2));
    p.setBrush(QColor(120, 20, 0));
    p.drawRoundedRect(2, 2, 28, 28, 6, 6);
    // Two quotation marks.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 215, 0));
    // Each mark is a circle with a tail along its right side: for x = 8 the circle spans 8 to 15
    // and the tail 12 to 15, reaching down to y = 21.
    for (int x : { 8, 18 }) {
        p.drawEllipse(QRectF(x, 9, 7, 7));
        p.drawRect(QRectF(x + 4, 12, 3, 9));
    }
    p.end();
    return QIcon(pixmap);
}

Form1::Form1(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName("Form1");
    setWindowTitle(QString::fromUtf8("Ditados Vivos v2.0"));
    setWindowIcon(ProgramIcon());
    // 10095 x 6480 twips with the frame; the client area holds the banner and the whole tab control.
    resize(Px(10095), Px(720) + Px(5775));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    showMessage = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    openUrl = [this](const char* url) {
        if (!OpenUrl(url))
            ReportLinkFailure();
    };
    // An opener that started but opened nothing ends on its own thread: the
    // message is shown on the window's thread.
    QPointer<Form1> self(this);
    // The handler is shared by the program, not owned by this window. The QPointer turns null when
    // the window is destroyed, so a message still queued then does nothing.
    SetOpenerFailureHandler([self](const std::string&) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self] {
                // Tested here, on the window's own thread, so the window cannot go away between
                // the test and the call.
                if (self)
                    self->ReportLinkFailure();
            },
            Qt::QueuedConnection);
    });

    image1_ = new QLabel(this);
    image1_->setObjectName("Image1");
    image1_->setPixmap(BannerPicture());
    // The banner spans y = 8 to 48, ending exactly where the tab control begins.
    image1_->setGeometry(Px(1200), Px(120), Px(7500), Px(600));
    image1_->setCursor(Qt::PointingHandCursor);
    image1_->installEventFilter(this);

    tab_ = new QTabWidget(this);
    tab_->setObjectName("SSTab1");
    tab_->setGeometry(0, Px(720), Px(10095), Px(5775));
    const auto& pages = QuotationPages();
    // Text1(0..5), Text2(1), Text3(2), Text4(3): one text box per page.
    const char* const names[] = { "Text1_0", "Text1_1", "Text1_2", "Text1_3", "Text1_4", "Text1_5", "Text2_1",
        "Text3_2", "Text4_3" };
    // The box names go by position, so the page order matters; a tenth page would get the plain
    // name instead of reading past the array.
    for (size_t i = 0; i < pages.size(); ++i) {
        // Made without a parent because addTab hands it to the tab control.
        auto* page = new QWidget;
        auto* text = new SafePlainTextEdit(page);
        text->setObjectName(i < std::size(names) ? names[i] : "Text");
        text->setPlainText(QString::fromStdString(PageText(pages[i])));
        text->setReadOnly(true);
        text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        text->setGeometry(4, 4, Px(9855), Px(5175));
        tab_->addTab(page, QString::fromUtf8(pages[i].caption));
    }
    tab_->addTab(SayingsPage(), QString::fromUtf8(kSayingsCaption));
    tab_->setCurrentIndex(0);
}

QWidget* Form1::SayingsPage()
{
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, Qt::black);
    page->setPalette(pal);

    QFont title("serif");
    title.setPointSize(24);
    title.setBold(true);
    title.setUnderline(true);
    Label(page, "Label1", QString::fromUtf8("Ditados Vivos v2.0"), QRect(0, 12, Px(10095), 48), title,
        QColor(255, 215, 0));
    QFont saying;
    saying.setPointSize(12);
    saying.setItalic(true);
    for (int i = 0; i < 4; ++i) {
        // Gives Label2 to Label5 at y = 80, 116, 152 and 188; the last ends at 216, above the next
        // line at 240.
        const QByteArray name = "Label" + QByteArray::number(i + 2);
        Label(page, name.constData(), QString::fromUtf8(kSayings[static_cast<size_t>(i)]),
            QRect(0, 80 + 36 * i, Px(10095), 28), saying);
    }
    QFont home;
    home.setPointSize(12);
    Label(page, "Label6", QString::fromUtf8("Home Page:"), QRect(0, 240, Px(10095), 24), home);
    QFont link;
    link.setPointSize(18);
    link.setBold(true);
    label7_ = Label(page, "Label7", QString::fromUtf8(kMakerWebLabel), QRect(0, 268, Px(10095), 36), link,
        QColor(64, 128, 255));
    label7_->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so the form watches its mouse events.
    label7_->installEventFilter(this);
    return page;
}

Form1::~Form1()
{
    // Removes the handler so that it does not outlive the window it reports to.
    SetOpenerFailureHandler({});
}

void Form1::ReportLinkFailure()
{
    showMessage(QString::fromUtf8("Não foi possível abrir o navegador.\nVisite %1").arg(QString::fromUtf8(kMakerWebAddress)));
}

void Form1::Image1Click()
{
    openUrl(kMakerWebAddress);
}

void Form1::Label7Click()
{
    openUrl(kMakerWebAddress);
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == image1_) {
            Image1Click();
            // True ends the event here; the label itself does not see this release.
            return true;
        }
        if (watched == label7_) {
            Label7Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit closed();
}

} // namespace dvt2
