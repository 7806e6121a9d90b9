// The print preview of the calendar page, from which the page is printed.
#pragma once

#include "calendar/calendar_painter.h"

#include <QDialog>

#include <functional>
#include <memory>

class QPrinter;
class QPrintPreviewWidget;

namespace lumidia {

// Shows the filled page as it will print. "Imprimir" prints it on a printer
// chosen in the print dialog; with no printer installed it writes the page
// as a PDF into the documents folder and says where. UI thread only.
class CalendarPreview : public QDialog {
    Q_OBJECT
public:
    explicit CalendarPreview(QWidget* parent = nullptr);
    ~CalendarPreview() override;

    // Takes the page and shows the preview (modal, returns at once).
    void ShowPage(const CalendarPageContent& content);

    // Prints the page (the "Imprimir" button). Returns true when it went to
    // the printer or to the PDF file; false when cancelled or the PDF could
    // not be written (the user is told).
    bool PrintPage();

    const CalendarPageContent& Content() const { return content_; }

    // The PDF written when there is no printer: folder/Calendario-<year>-<month>.pdf.
    QString PdfPath() const;

    // Hooks for other environments and tests: whether a printer is
    // installed, where the PDF goes (default: the documents folder), and how
    // a message reaches the user (default: a message box).
    std::function<bool()> printersAvailable;
    QString pdfFolder;
    std::function<void(const QString&)> showMessage;

private:
    void PaintRequested(QPrinter* printer);

    CalendarPageContent content_;
    std::unique_ptr<QPrinter> printer_;
    QPrintPreviewWidget* preview_ = nullptr;
};

} // namespace lumidia
