/*
 * Makes a label act as a hyperlink: a left click runs Follow, which picks an opener from the form
 * of the link, and ApplyLook sets the underline and the colour that tells whether a visit
 * succeeded.
 */
#include "notation/shell/static_link.h"

#include "platform/shell/shell.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

#include <QMouseEvent>

#include <filesystem>

CStaticLink::CStaticLink(const char* link, bool deleteOnDestroy, QWidget* parent)
    : QLabel(parent)
    , link_(link != nullptr ? link : "")
    , deleteOnDestroy_(deleteOnDestroy)
{
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
    ApplyLook();
}

void CStaticLink::ApplyLook()
{
    // Only a text shows as a link; a picture keeps its normal look.
    if (text().isEmpty() && !pixmap().isNull())
        return;
    // Font and palette are set only when they differ, because setFont raises a FontChange that
    // comes back through changeEvent.
    QFont f = font();
    if (!f.underline()) {
        f.setUnderline(true);
        setFont(f);
    }
    QPalette p = palette();
    const QColor colour(GetRValue(colour_), GetGValue(colour_), GetBValue(colour_));
    if (p.color(QPalette::WindowText) != colour) {
        p.setColor(QPalette::WindowText, colour);
        setPalette(p);
    }
}

void CStaticLink::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange && !font().underline())
        ApplyLook();
}

bool CStaticLink::Follow()
{
    // The text is stored as the link here, so a later setText no longer changes the target.
    if (link_.empty())
        link_ = Cp1252FromQString(text());
    if (link_.empty())
        return false;
    bool opened = false;
    const std::string& l = link_;
    // An '@' without any '/' counts as mail: "name@host" goes to OpenMail, "folder/a@b" to
    // OpenFile.
    if (l.starts_with("mailto:") || (l.find('@') != std::string::npos && l.find('/') == std::string::npos))
        opened = OpenMail(l);
    else if (l.starts_with("http:") || l.starts_with("https:") || l.starts_with("ftp:"))
        opened = OpenUrl(l);
    else
        opened = OpenFile(std::filesystem::path(l));
    if (!opened) {
        MessageBeep(0);
        return false;
    }
    colour_ = kVisited;
    ApplyLook();
    update();
    return true;
}

void CStaticLink::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Follow();
    else
        QLabel::mousePressEvent(event);
}
