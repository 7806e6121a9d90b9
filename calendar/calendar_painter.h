// Drawing the calendar page: one routine for the preview, the printer and PDF.
#pragma once

#include "calendar/page_layout.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <array>

class QPainter;

namespace lumidia {

// Everything that goes on the page.
struct CalendarPageContent {
    CalendarReport report = CalendarReport::TCal;
    int month = 1; // the calendar's month and year (the day grid's)
    int year = 2001;
    QString monthTitle; // Mes
    QString reportTitle; // document title of the printed page
    QString weekdayFont; // weekday labels and "Anotações Importantes"
    QString dayFont; // day numbers
    QString titleFont; // month title
    std::array<QString, kDayLabels> days; // D1 ... d42, empty for no day
    QImage picture;
};

// Paints the page into target (device coordinates of the painter), which
// stands for the whole 794 x 1123 page; items keep their page-pixel places
// scaled to the target. Leaves the painter's state as it found it.
void PaintCalendarPage(QPainter& painter, const QRectF& target, const CalendarPageContent& content);

// Writes the page as a one-page A4 PDF to path, through a temporary file
// beside it that replaces the target only when complete. False with a
// message (Portuguese) when it cannot be written.
bool WriteCalendarPdf(const CalendarPageContent& content, const QString& path, QString& error);

} // namespace lumidia
