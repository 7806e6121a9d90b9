/*
 * Runs print jobs and print previews for a PrintClient. RunPrintJob and RunPrintPreview each store
 * a device factory in info.prepare and call OnPreparePrinting, from which the client reaches the
 * factory through DoPreparePrinting. A job then prints its pages with PrintPages on the device
 * context held by the PrintInfo, while a preview drops that context and makes a new one for each
 * paint request. The factories may refer to locals of the running function, so prepare is cleared
 * before it returns.
 */
#include "platform/ui/print_job.h"

#include "platform/gdi/cdc.h"
#include "platform/gdi/paged_dc.h"
#include "platform/gdi/pdf/qt_paged_dc.h"
#include "platform/ui/message_box.h"
#include "platform/ui/print_setup.h"

#include <QAction>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <memory>

namespace {
std::function<bool()>& UsablePrinterHook()
{
    static std::function<bool()> hook;
    return hook;
}

// The platform name is empty while no QGuiApplication exists; the offscreen and minimal platforms
// show nothing to a user.
bool HasDisplay()
{
    const QString platform = QGuiApplication::platformName();
    return !platform.isEmpty() && platform != QLatin1String("offscreen")
        && platform != QLatin1String("minimal");
}

// Prints every page of the prepared job on `dc`; true when the document was
// completed.
bool PrintPages(PrintClient& client, CDC& dc, PrintInfo& info)
{
    // A failure here returns before OnBeginPrinting, so the client gets no OnEndPrinting either.
    if (dc.StartDoc(info.docName.c_str()) <= 0)
        return false;
    client.OnBeginPrinting(dc, info);
    bool ok = true;
    // Both limits are tested again on each turn. With pages 2 to 4, a client that clears
    // continuePrinting while drawing page 3 still has that page ended, but page 4 is not started
    // and the document is aborted.
    for (int page = info.minPage; page <= info.maxPage && info.continuePrinting; ++page) {
        info.currentPage = page;
        if (dc.StartPage() <= 0) {
            ok = false;
            break;
        }
        client.OnPrint(dc, info);
        if (dc.EndPage() <= 0) {
            ok = false;
            break;
        }
    }
    // Runs after a page failure or a stop as well, so it always pairs with OnBeginPrinting, and
    // comes before the document is ended or aborted.
    client.OnEndPrinting(dc, info);
    if (!ok || !info.continuePrinting) {
        dc.AbortDoc();
        return false;
    }
    return dc.EndDoc() > 0;
}
} // namespace

bool PrintInfo::DoPreparePrinting()
{
    if (!prepare)
        return false;
    dc_ = prepare(*this);
    return dc_ != nullptr;
}

void PrintInfo::ReleasePrinterDC()
{
    dc_.reset();
}

bool HasUsablePrinter()
{
    if (const auto& hook = UsablePrinterHook())
        return hook();
    return HasDisplay() && !QPrinterInfo::availablePrinters().isEmpty();
}

std::function<bool()> SetUsablePrinterHook(std::function<bool()> hook)
{
    // A moved-from function has an unspecified state, so the slot must be assigned again right
    // after.
    std::function<bool()> previous = std::move(UsablePrinterHook());
    UsablePrinterHook() = std::move(hook);
    return previous;
}

bool RunPrintJob(PrintClient& client, PrintInfo& info, PrintDestination destination, QWidget* parent)
{
    info.preview = false;
    info.continuePrinting = true;
    info.printedTo.clear();
    // An automatic job also lands here when there is no usable printer; only that fallback asks
    // for a path, not an explicit PdfFile job.
    const bool toPdf = destination == PrintDestination::PdfFile || !HasUsablePrinter();
    std::unique_ptr<QPrinter> printer;
    if (toPdf) {
        const bool ask = destination == PrintDestination::Automatic;
        info.prepare = [ask](PrintInfo& i) -> std::unique_ptr<CDC> {
            // The fallback for a system without a printer: a PDF file, at a
            // place the user chooses when the dialog is not skipped.
            if (ask && !i.skipDialog && i.choosePdfPath)
                i.pdfPath = i.choosePdfPath(i.pdfPath);
            // Covers both an empty answer from choosePdfPath and a path that was never set; the
            // null device makes DoPreparePrinting return false.
            if (i.pdfPath.empty())
                return nullptr;
            return CreatePdfDC(i.pdfPath, PrintPageSetup());
        };
    } else {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        ApplyPrintPageLayout(*printer);
        info.prepare = [&printer, parent](PrintInfo& i) -> std::unique_ptr<CDC> {
            printer->setDocName(QString::fromStdString(i.docName));
            printer->setFromTo(i.minPage, i.maxPage);
            if (!i.skipDialog) {
                QPrintDialog dialog(printer.get(), parent);
                dialog.setMinMax(i.minPage, i.maxPage);
                if (RunModal(dialog) != QDialog::Accepted)
                    return nullptr;
                // A first page of 0 means that no range was chosen. Otherwise the range is cut to
                // the job's own: for pages 1 to 10, a choice of 3 to 20 prints 3 to 10.
                if (printer->fromPage() > 0) {
                    i.minPage = std::max(i.minPage, printer->fromPage());
                    i.maxPage = std::min(i.maxPage, printer->toPage());
                }
            }
            return CreatePagedDC(printer.get());
        };
    }
    const bool prepared = client.OnPreparePrinting(info);
    // Stays null when the client returns true without having called DoPreparePrinting, hence the
    // second test below.
    CDC* dc = info.PrinterDC();
    bool done = false;
    if (prepared && dc != nullptr) {
        done = PrintPages(client, *dc, info);
        if (done)
            info.printedTo = toPdf ? info.pdfPath : printer->printerName().toStdString();
    }
    // The device context draws on the local printer, so it has to go before the printer is
    // destroyed on return.
    info.ReleasePrinterDC();
    info.prepare = nullptr;
    return done;
}

bool RunPrintPreview(
    PrintClient& client, PrintInfo& info, QWidget* parent, const std::function<void()>& print)
{
    info.preview = true;
    info.continuePrinting = true;
    QPrinter printer(QPrinter::HighResolution);
    info.prepare = [&printer](PrintInfo&) { return CreatePagedDC(&printer); };
    const bool prepared = client.OnPreparePrinting(info);
    // This context only served the client's measuring; it is released before the preview paints on
    // the same printer.
    info.ReleasePrinterDC();
    if (!prepared) {
        info.prepare = nullptr;
        return false;
    }
    bool printRequested = false;
    QPrintPreviewDialog dialog(&printer, parent);
    // The preview can ask for painting more than once, for example after a layout change, so each
    // request runs the whole page loop again on a fresh context.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) {
        std::unique_ptr<CDC> dc = CreatePagedDC(target);
        if (dc != nullptr)
            PrintPages(client, *dc, info);
    });
    // The preview's own print action prints through the window's direct
    // print instead, once the preview has closed.
    if (print) {
        for (QAction* action : dialog.findChildren<QAction*>())
            if (action->text().contains(QLatin1String("Print"), Qt::CaseInsensitive)
                && !action->text().contains(QLatin1String("Setup"), Qt::CaseInsensitive)) {
                // Cuts the action off from the dialog's own print handling, so that only the
                // handler connected below runs.
                QObject::disconnect(action, nullptr, nullptr, nullptr);
                QObject::connect(action, &QAction::triggered, &dialog, [&] {
                    printRequested = true;
                    dialog.reject();
                });
            }
    }
    RunModal(dialog);
    info.prepare = nullptr;
    info.preview = false;
    // The caller's print runs only after prepare and preview are reset, so it can start a job on
    // the same PrintInfo.
    if (printRequested && print)
        print();
    return true;
}
