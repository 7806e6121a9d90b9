/*
 * Draws the calendar page in fixed page pixels and lets the painter's transform fit it to the
 * target, so the same code serves any resolution. WriteCalendarPdf opens the output file, runs
 * PaintCalendarPage on a PDF writer over it and commits the file last. The painting reads only the
 * ready-made texts, fonts and picture: the content's month and year are not looked at, so the
 * caller must fill the day texts to match them.
 */
#include "calendar/calendar_painter.h"

#include "platform/core/qt/safe_file_device.h"

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace lumidia {

namespace {

const QString kDefaultFont = QStringLiteral("Times New Roman");

// The size is set in pixels, not points, so that text grows with the painter's scale like the
// boxes around it, whatever the device's resolution.
QFont PageFont(const QString& family, int pixels, bool bold)
{
    QFont font(family.isEmpty() ? kDefaultFont : family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QRect ToQRect(const CRect& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}

} // namespace

void PaintCalendarPage(QPainter& painter, const QRectF& target, const CalendarPageContent& content)
{
    const PageLayout& layout = LayoutOf(content.report);
    painter.save();
    painter.translate(target.topLeft());
    // A target 1588 wide gives a horizontal scale of 2 for the 794 pixel page; width and height
    // scale separately.
    painter.scale(target.width() / kPageWidth, target.height() / kPageHeight);
    painter.fillRect(QRect(0, 0, kPageWidth, kPageHeight), Qt::white);

    // The picture is stretched to fill its rectangle, without regard to its own proportions.
    if (!content.picture.isNull())
        painter.drawImage(ToQRect(layout.picture), content.picture);

    painter.setPen(Qt::black);
    painter.setFont(PageFont(content.titleFont, kTitlePixels, false));
    painter.drawText(ToQRect(layout.title), Qt::AlignCenter, content.monthTitle);

    painter.setFont(PageFont(content.weekdayFont, kWeekdayPixels, true));
    for (int k = 0; k < kGridColumns; ++k) {
        painter.setPen(k == 0 ? Qt::red : Qt::black);
        painter.drawText(ToQRect(layout.weekdays[static_cast<size_t>(k)]), Qt::AlignCenter,
            QString::fromUtf8(kWeekdayNames[static_cast<size_t>(k)]));
    }

    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the outline one pixel beyond the given width and height, so both are
    // reduced by 1 to stay inside the cell.
    for (const CRect& cell : layout.cells)
        painter.drawRect(QRect(cell.left, cell.top, cell.Width() - 1, cell.Height() - 1));

    painter.setFont(PageFont(content.dayFont, kDayNumberPixels, false));
    for (int n = 0; n < kDayLabels; ++n) {
        const QString& text = content.days[static_cast<size_t>(n)];
        if (text.isEmpty())
            continue;
        painter.setPen(n % kGridColumns == 0 ? Qt::red : Qt::black);
        painter.drawText(
            ToQRect(layout.dayNumbers[static_cast<size_t>(n)]), Qt::AlignRight | Qt::AlignTop, text);
    }

    painter.setPen(Qt::black);
    painter.setFont(PageFont(content.weekdayFont, kAnnotationPixels, false));
    painter.drawText(ToQRect(layout.annotations), Qt::AlignLeft | Qt::AlignTop,
        QString::fromUtf8("Anotações Importantes"));
    for (const CRect& line : layout.ruledLines)
        painter.drawLine(line.left, line.bottom - 1, line.right - 1, line.bottom - 1);
    painter.restore();
}

bool WriteCalendarPdf(const CalendarPageContent& content, const QString& path, QString& error)
{
    SafeFileDevice file(path.toStdString());
    if (!file.Open()) {
        error = QString::fromUtf8("Não foi possível gravar %1: %2")
                    .arg(path, QString::fromStdString(file.File().Reason()));
        return false;
    }
    {
        // The writer and painter live in this inner block so that both are gone before Commit; the
        // file is declared outside because the writer writes through it until then.
        QPdfWriter writer(&file);
        writer.setTitle(content.reportTitle);
        writer.setCreator(QStringLiteral("Zezoruv Ozudede"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.Discard();
            error = QString::fromUtf8("Não foi possível gravar %1.").arg(path);
            return false;
        }
        // The full sheet, not the area within margins, is the target for the page.
        const QRect full = writer.pageLayout().fullRectPixels(writer.resolution());
        PaintCalendarPage(painter, QRectF(full), content);
        painter.end();
    }
    if (!file.Commit()) {
        error = QString::fromUtf8("Não foi possível gravar %1: %2")
                    .arg(path, QString::fromStdString(file.File().Reason()));
        return false;
    }
    return true;
}

} // namespace lumidia
