/*
 * Extends Qt's file dialog with a configuration button and its own file patterns. The constructor
 * sets up the dialog and applies the MIDI patterns once, and later filter choices reach
 * ApplyPatterns through a signal. RunImportOpenDialog runs it modally and reduces the outcome to
 * one path.
 */
#include "import_open_dialog.h"

#include "import_config_dialog.h"

#include <QFileSystemModel>
#include <QGridLayout>
#include <QPushButton>

namespace midiimport {

namespace {
// This text is also the key ApplyPatterns compares with, so the shown filter and the comparison
// must keep using the same constant.
const char* const kMidiFilter = "MIDI files (*.mid; *.rmi; *.kar)";
const char* const kAllFilter = "All files (*.*)";
} // namespace

CImportOpenDialog::CImportOpenDialog(QWidget* parent)
    : QFileDialog(parent)
{
    // The grid layout and the file system model used below belong to Qt's own dialog, and a native
    // one would not offer them.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setWindowTitle(QStringLiteral("Import MIDI file"));
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setDefaultSuffix(QStringLiteral("mid"));
    setNameFilters({ QString::fromLatin1(kMidiFilter), QString::fromLatin1(kAllFilter) });
    configure_ = new QPushButton(QStringLiteral("&Configure"), this);
    configure_->setProperty("controlId", 3022);
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        // Using rowCount() as the row puts the button below everything already there.
        grid->addWidget(configure_, grid->rowCount(), 0, 1, grid->columnCount(), Qt::AlignLeft);
    }
    connect(configure_, &QPushButton::clicked, this, [this] { RunImportConfiguration(this, 0); });
    // The filter texts keep their "; " separators; the patterns the view
    // applies are the plain ones.
    connect(this, &QFileDialog::filterSelected, this, &CImportOpenDialog::ApplyPatterns);
    // The signal reports only later choices, so the starting filter is applied by hand.
    ApplyPatterns(QString::fromLatin1(kMidiFilter));
}

void CImportOpenDialog::ApplyPatterns(const QString& filter)
{
    auto* model = findChild<QFileSystemModel*>();
    if (!model) {
        return;
    }
    if (filter == QString::fromLatin1(kMidiFilter)) {
        model->setNameFilters({ QStringLiteral("*.mid"), QStringLiteral("*.rmi"), QStringLiteral("*.kar") });
    } else {
        model->setNameFilters({ QStringLiteral("*") });
    }
}

QString RunImportOpenDialog(QWidget* owner)
{
    CImportOpenDialog dialog(owner);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().front();
}

} // namespace midiimport
