/*
 * Shows the calendar page in a preview dialog and prints it from there. ShowPage stores the
 * content, and both the preview widget and PrintPage then paint it through PaintRequested, so
 * screen and paper share one drawing path. Without a printer, PrintPage writes a PDF instead.
 */
#include "calendar/calendar_preview.h"

#include "platform/shell/shell.h"

#include <QDir>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumidia {

CalendarPreview::CalendarPreview(QWidget* parent)
    : QDialog(parent)
    , printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName("CalendarPreview");
    setModal(true);
    resize(640, 820);
    // Full page puts the painter's origin at the corner of the paper, which PaintRequested needs
    // because it fills the whole sheet.
    printer_->setFullPage(true);
    printer_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));

    preview_ = new QPrintPreviewWidget(printer_.get(), this);
    preview_->setObjectName("Preview");
    connect(preview_, &QPrintPreviewWidget::paintRequested, this, &CalendarPreview::PaintRequested);
    auto* print = new QPushButton(QString::fromUtf8("Imprimir"), this);
    print->setObjectName("Imprimir");
    auto* close = new QPushButton(QString::fromUtf8("Fechar"), this);
    close->setObjectName("Fechar");
    connect(print, &QPushButton::clicked, this, [this] { PrintPage(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(print);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(preview_, 1);

    // PrintPage calls both hooks without testing them, so a replacement must be callable: an empty
    // std::function throws.
    printersAvailable = [] { return !QPrinterInfo::availablePrinters().isEmpty(); };
    showMessage = [this](const QString& text) { QMessageBox::information(this, windowTitle(), text); };
}

// Defined here because destroying the unique_ptr needs the complete QPrinter type, which the
// header only declares.
CalendarPreview::~CalendarPreview() = default;

void CalendarPreview::ShowPage(const CalendarPageContent& content)
{
    // The content must be stored before updatePreview, which asks for the page to be painted from
    // it.
    content_ = content;
    setWindowTitle(content_.reportTitle);
    printer_->setDocName(content_.reportTitle);
    preview_->updatePreview();
    open();
}

void CalendarPreview::PaintRequested(QPrinter* printer)
{
    QPainter painter(printer);
    const QRect full = printer->pageLayout().fullRectPixels(printer->resolution());
    PaintCalendarPage(painter, QRectF(full), content_);
}

QString CalendarPreview::PdfPath() const
{
    const QString folder
        = pdfFolder.isEmpty() ? QString::fromStdString(DocumentsFolder().string()) : pdfFolder;
    // Zero padding keeps the names the same length: March of year 5 gives Calendario-0005-03.pdf.
    return QDir(folder).filePath(QStringLiteral("Calendario-%1-%2.pdf")
                                     .arg(content_.year, 4, 10, QChar('0'))
                                     .arg(content_.month, 2, 10, QChar('0')));
}

bool CalendarPreview::PrintPage()
{
    if (!printersAvailable()) {
        const QString path = PdfPath();
        QString error;
        if (!WriteCalendarPdf(content_, path, error)) {
            showMessage(error);
            return false;
        }
        showMessage(QString::fromUtf8("Nenhuma impressora instalada. O calendário foi gravado em PDF:\n%1")
                        .arg(path));
        return true;
    }
    // A separate printer takes the choices made in the dialog, so the one behind the preview keeps
    // its settings.
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(printer_->pageLayout());
    printer.setDocName(content_.reportTitle);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The painter inside PaintRequested ends when that call returns, which finishes the print job.
    PaintRequested(&printer);
    return true;
}

} // namespace lumidia
