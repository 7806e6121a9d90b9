/*
 * Asks for a page layout and keeps it in memory for later print jobs and PDF pages.
 * RunPrintSetupDialog loads the earlier choice into a temporary printer, lets a dialog change it
 * and stores the printer's layout only after acceptance. ApplyPrintPageLayout passes the stored
 * layout to a QPrinter, and PrintPageSetup passes its size in millimetres to the PDF device. Until
 * a layout is stored, both leave the defaults alone.
 */
#include "platform/ui/print_setup.h"

#include "platform/ui/message_box.h"
#include "platform/ui/print_job.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrinter>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>

namespace {
// An empty optional means nothing was chosen yet, which is different from a stored layout that
// equals the default.
std::optional<QPageLayout>& ChosenPageLayout()
{
    static std::optional<QPageLayout> layout;
    return layout;
}

// The page setup of the PDF device (Qt's page-setup dialog takes system
// printers only): its paper and orientation; the whole page is printable.
bool RunPdfPageSetup(QPrinter& printer, QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Page Setup"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    auto* paper = new QComboBox(&dialog);
    paper->setObjectName(QStringLiteral("paperSize"));
    const QPageSize::PageSizeId sizes[] = { QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B5,
        QPageSize::Letter, QPageSize::Legal, QPageSize::Executive, QPageSize::Tabloid };
    const QPageLayout current = printer.pageLayout();
    for (const QPageSize::PageSizeId id : sizes) {
        // The size id travels as item data, so reading the choice back depends on neither the
        // order nor the displayed name.
        paper->addItem(QPageSize::name(id), static_cast<int>(id));
        if (current.pageSize().id() == id)
            paper->setCurrentIndex(paper->count() - 1);
    }
    form->addRow(QStringLiteral("&Paper size:"), paper);
    // Both radio buttons have the dialog as parent, which makes Qt treat them as one exclusive
    // group.
    auto* portrait = new QRadioButton(QStringLiteral("P&ortrait"), &dialog);
    auto* landscape = new QRadioButton(QStringLiteral("&Landscape"), &dialog);
    landscape->setObjectName(QStringLiteral("landscape"));
    (current.orientation() == QPageLayout::Landscape ? landscape : portrait)->setChecked(true);
    auto* orientation = new QVBoxLayout;
    orientation->addWidget(portrait);
    orientation->addWidget(landscape);
    form->addRow(QStringLiteral("Orientation:"), orientation);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (RunModal(dialog) != QDialog::Accepted)
        return false;
    const QPageLayout chosen(QPageSize(static_cast<QPageSize::PageSizeId>(paper->currentData().toInt())),
        landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
    // False when the printer rejects the layout; the caller then keeps the earlier choice.
    return printer.setPageLayout(chosen);
}
} // namespace

bool RunPrintSetupDialog(QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    const bool pdf = !HasUsablePrinter();
    if (pdf)
        printer.setOutputFormat(QPrinter::PdfFormat);
    // Comes after the output format is set, so the layout goes to the engine in use and the dialog
    // opens with the earlier choice.
    ApplyPrintPageLayout(printer);
    if (pdf) {
        if (!RunPdfPageSetup(printer, parent))
            return false;
    } else {
        QPageSetupDialog dialog(&printer, parent);
        if (RunModal(dialog) != QDialog::Accepted)
            return false;
    }
    const QPageLayout chosen = printer.pageLayout();
    // An invalid layout must not replace a usable one.
    if (!chosen.isValid())
        return false;
    ChosenPageLayout() = chosen;
    return true;
}

void ApplyPrintPageLayout(QPrinter& printer)
{
    if (const auto& layout = ChosenPageLayout())
        printer.setPageLayout(*layout);
}

PageSetup PrintPageSetup()
{
    PageSetup setup;
    if (const auto& layout = ChosenPageLayout()) {
        // The full rectangle includes the margins and has the orientation applied: A4 landscape
        // gives a width of 297 and a height of 210. An empty rectangle leaves the defaults of
        // PageSetup in place.
        const QRectF page = layout->fullRect(QPageLayout::Millimeter);
        if (page.width() > 0 && page.height() > 0) {
            setup.widthMm = page.width();
            setup.heightMm = page.height();
        }
    }
    return setup;
}

void ResetPrintPageLayout()
{
    ChosenPageLayout().reset();
}
