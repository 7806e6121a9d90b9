/*
 * Draws one picture of staves and shows it behind the splash window and the About box together
 * with the program's version text. BackgroundCopyRects decides which part of the picture lands
 * where, and both windows' paint handlers go through PaintBackgroundBitmap, each with its own
 * offset. The frame makes the splash in ShowSplash and keeps it; SplashFirstPaintWatch later posts
 * a call to the frame's EndSplash when a watched view first paints. The About box is a local
 * dialog that lives only as long as RunAboutBox.
 */
#include "notation/shell/splash_window.h"

#include "notation/shell/main_frame.h"
#include "notation/shell/program_version.h"
#include "notation/shell/shell_messages.h"
#include "notation/shell/static_link.h"
#include "notation/shell/tip_dialog.h"
#include "platform/core/message_target.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

#include <QAbstractScrollArea>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

// Ends the frame's splash at the first paint of the watched viewport, then
// removes itself.
class SplashFirstPaintWatch : public QObject {
public:
    // The viewport is the parent, so a watch that never sees a paint is destroyed together with
    // the viewport.
    SplashFirstPaintWatch(QWidget* viewport, QWidget* view)
        : QObject(viewport)
        , view_(view)
    {
        viewport->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            // The filter comes off before anything else, so a second paint arriving before the
            // deferred deletion cannot post EndSplash again.
            watched->removeEventFilter(this);
            // Posted: a paint that comes while the splash is being put up
            // (its show can paint the frame at once) still ends it.
            if (view_ != nullptr)
                if (auto* frame = dynamic_cast<CMainFrame*>(view_->window())) {
                    // The call runs later from the event loop, so it holds a guarded pointer
                    // instead of a bare one; a frame destroyed in between turns it null.
                    const QPointer<CMainFrame> guard(frame);
                    QMetaObject::invokeMethod(
                        frame, [guard] { if (guard) guard->EndSplash(); }, Qt::QueuedConnection);
                }
            // Deletion has to wait for the event loop because this object's own eventFilter is
            // still running.
            deleteLater();
        }
        // False passes the paint on to the viewport, which still has to draw itself.
        return false;
    }

private:
    // Turns null if the view is destroyed first; eventFilter then only removes the watch.
    QPointer<QWidget> view_;
};

// The splash window: the background picture behind its text control.
class SplashWnd : public QWidget {
public:
    explicit SplashWnd(QWidget* parent)
        : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        PaintBackgroundBitmap(painter, size(), kSplashPictureOffset);
    }
};

// The About box: the background picture behind its controls.
class AboutBox : public QDialog {
public:
    explicit AboutBox(QWidget* parent)
        : QDialog(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        PaintBackgroundBitmap(painter, size(), kAboutPictureOffset);
    }
};

QImage BuildBackgroundPicture()
{
    QImage image(960, 800, QImage::Format_RGB32);
    image.fill(QColor(246, 242, 230));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Systems of five-line staves across the page, a bar line every 240 pixels.
    painter.setPen(QPen(QColor(170, 160, 140), 1.5));
    for (int system = 0; system < 8; ++system) {
        // The last system starts at 40 + 7 * 96 = 712 and its lowest line lies at 752, inside the
        // 800 pixel height.
        const int top = 40 + system * 96;
        for (int line = 0; line < 5; ++line)
            painter.drawLine(QPointF(30, top + line * 10), QPointF(930, top + line * 10));
        for (int x = 30; x <= 930; x += 225)
            painter.drawLine(QPointF(x, top), QPointF(x, top + 40));
        // A row of note heads rising and falling along the stave.
        painter.setBrush(QColor(170, 160, 140));
        for (int i = 0; i < 16; ++i) {
            // Gives a height of 0 to 8 half line gaps above the bottom line, so heads stay on the
            // stave. For system 1 and i = 2 it is (10 + 3) % 9 = 4, which puts the head at top +
            // 20, the middle line.
            const int step = (i * 5 + system * 3) % 9;
            painter.drawEllipse(QPointF(70 + i * 54, top + 40 - step * 5), 6, 4.5);
        }
        painter.setBrush(Qt::NoBrush);
    }
    painter.end();
    // ThresholdDither takes the closest palette colour for each pixel instead of a dot pattern,
    // which keeps the flat paper ground even.
    return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
}

} // namespace

const QImage& LoadBackgroundBitmap()
{
    // Built by the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static const QImage picture = BuildBackgroundPicture();
    return picture;
}

// Source and target have the same size, so the copy never scales. With a 960 x 800 picture, a 1000
// x 700 window and offset (35, 50), the copy is 960 x 700 at target (20, 0); the source x is
// clamped to 0 because the full width is used, and the source y is 50 + 50 = 100, just at its
// limit.
BackgroundCopy BackgroundCopyRects(QSize picture, QSize client, QPoint offset)
{
    // A negative window size counts as 0, which gives an empty target that PaintBackgroundBitmap
    // does not draw.
    const int w = std::max(0, std::min(picture.width(), client.width()));
    const int h = std::max(0, std::min(picture.height(), client.height()));
    const QRect target((client.width() - w) / 2, (client.height() - h) / 2, w, h);
    // Moved by the offset but never beyond the picture's edges (a window at
    // least as large as the picture shows all of it).
    const int sx = std::clamp((picture.width() - w) / 2 + offset.x(), 0, picture.width() - w);
    const int sy = std::clamp((picture.height() - h) / 2 + offset.y(), 0, picture.height() - h);
    return { QRect(sx, sy, w, h), target };
}

void PaintBackgroundBitmap(QPainter& painter, QSize client, QPoint offset)
{
    const QImage& picture = LoadBackgroundBitmap();
    if (picture.isNull())
        return;
    const BackgroundCopy copy = BackgroundCopyRects(picture.size(), client, offset);
    if (!copy.target.isEmpty())
        painter.drawImage(copy.target, picture, copy.source);
}

std::string SplashTextFrom(const VersionBlock* block)
{
    std::string notice;
    if (block != nullptr && block->legalCopyright != nullptr) {
        if (const char* sign = std::strchr(block->legalCopyright, '\xA9'))
            notice = sign;
    }
    return " \r\n" + VersionTitleFrom(block) + "\r\n" + notice;
}

SplashTextControl::SplashTextControl(const QString& text, QWidget* parent)
    : QWidget(parent)
    , text_(text)
{
    SetControlId(this, kSplashTextId);
}

void SplashTextControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(rect(), QColor(192, 192, 192));
    // The sunken frame: white down the right edge and along the bottom, grey
    // up the left edge and along the top.
    painter.setPen(Qt::white);
    painter.drawLine(r.topRight(), r.bottomRight());
    painter.drawLine(r.bottomRight(), r.bottomLeft());
    // Drawn after the white edges, so the two corners they share, top right and bottom left, end
    // up grey.
    painter.setPen(QColor(128, 128, 128));
    painter.drawLine(r.bottomLeft(), r.topLeft());
    painter.drawLine(r.topLeft(), r.topRight());
    painter.setPen(Qt::black);
    QString lines = text_;
    // Works on a copy: text_ keeps its "\r\n" pairs for Text(), while drawText needs only the "\n"
    // to break a line.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    painter.drawText(r.adjusted(2, 2, -2, -2), Qt::AlignHCenter | Qt::AlignTop, lines);
}

QWidget* SplashCreate(QWidget* parent)
{
    auto* splash = new SplashWnd(parent);
    splash->setObjectName(QStringLiteral("Splash"));
    auto* layout = new QVBoxLayout(splash);
    layout->setContentsMargins(10, 10, 10, 10);
    // The picture above, the text in a band along the bottom.
    layout->addStretch(1);
    auto* text = new SplashTextControl(QStringFromCp1252(SplashTextFrom(ProgramVersionBlock())), splash);
    const QFontMetrics metrics(splash->font());
    // Room for the three lines of SplashTextFrom; of the 6 extra pixels, 4 are the inset that
    // paintEvent leaves above and below the text.
    text->setFixedHeight(3 * metrics.height() + 6);
    layout->addWidget(text);
    // 191 x 134 dialog units.
    const int unitX = std::max(1, metrics.averageCharWidth());
    // A horizontal dialog unit is a quarter of the average character width, a vertical one an
    // eighth of the character height. With 8 x 16 characters the window becomes 191 * 8 / 4 = 382
    // by 134 * 16 / 8 = 268 pixels.
    const int unitY = std::max(1, metrics.height());
    splash->resize(191 * unitX / 4, 134 * unitY / 8);
    // Must follow the resize, since the splash's centre is taken from its final size.
    if (parent != nullptr)
        splash->move(parent->frameGeometry().center() - splash->rect().center());
    splash->show();
    return splash;
}

void EndSplashOnFirstPaint(QAbstractScrollArea& view)
{
    // No pointer is kept: the watch belongs to the viewport and deletes itself after the first
    // paint.
    new SplashFirstPaintWatch(view.viewport(), &view);
}

int RunAboutBox(QWidget* parent)
{
    AboutBox dialog(parent);
    dialog.setWindowTitle(QStringLiteral("About Scorix"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* frame = new QGroupBox(&dialog);
    SetControlId(frame, kAboutFrameId);
    auto* inFrame = new QVBoxLayout(frame);
    auto* version = new QLabel(QStringFromCp1252(VersionTitle()), frame);
    SetControlId(version, kAboutVersionId);
    auto* copyright = new QLabel(QStringFromCp1252(VersionLegalNotice(false)), frame);
    SetControlId(copyright, kAboutCopyrightId);
    inFrame->addWidget(version);
    inFrame->addWidget(copyright);
    layout->addWidget(frame);
    layout->addWidget(new QLabel(QStringLiteral("Visit the SCORIX web site at"), &dialog));
    // The link is the control's own text.
    auto* link = new CStaticLink(nullptr, false, &dialog);
    // The control was built with a null link, so Follow takes this text as its target on the first
    // click.
    link->setText(QString::fromLatin1(kMakerWebAddress));
    SetControlId(link, kAboutLinkId);
    layout->addWidget(link);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    return RunModal(dialog);
}

void CMainFrame::ShowSplash()
{
    SetSplash(SplashCreate(this));
    // Puts the keyboard focus on the frame, not on the splash just shown.
    setFocus();
}

bool CMainFrame::ShowStartupTip()
{
    return TipAtStartup(this);
}

void CMainFrame::StartSplashTimer(unsigned milliseconds)
{
    SetTimer(this, kSplashTimer, milliseconds);
}
