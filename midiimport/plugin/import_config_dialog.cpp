/*
 * Shows the import settings of one mode in a modal dialog and writes them back only when it is
 * accepted. RunImportConfiguration fills the widgets through SetValues, runs the dialog, then
 * reads the getters into the same settings record and saves. The combo box works with entry
 * indexes while the record holds beat codes, and the two are converted by subtracting from 7.
 */
#include "import_config_dialog.h"

#include "midiimport/midi_import_app.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace midiimport {

namespace {
constexpr int kHelpContext = 0x20000 + 132;
}

CImportConfigDialog::CImportConfigDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Midi import configuration"));
    setProperty("controlId", 132);
    triplets_ = new QCheckBox(QStringLiteral("Resolve &triplets"), this);
    triplets_->setProperty("controlId", 3023);
    swing_ = new QCheckBox(QStringLiteral("Resolve &swing"), this);
    swing_->setProperty("controlId", 3027);
    beat_ = new QComboBox(this);
    beat_->setProperty("controlId", 3024);
    // The order matters, because the index is the value: entry 0 (1/64) is beat code 7 and entry 3
    // (1/8) is code 4.
    beat_->addItems({ QStringLiteral("Hemidemisemiquaver  (1/64 note)"),
        QStringLiteral("Demisemiquaver         (1/32 note)"),
        QStringLiteral("Semiquaver                (1/16 note)"),
        QStringLiteral("Quaver                       (1/8 note)") });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setProperty("controlId", 1);
    buttons->button(QDialogButtonBox::Cancel)->setProperty("controlId", 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* grid = new QGridLayout(this);
    grid->addWidget(triplets_, 0, 0, 1, 2);
    grid->addWidget(swing_, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Quantisation:"), this), 2, 0);
    grid->addWidget(beat_, 2, 1);
    grid->addWidget(buttons, 3, 0, 1, 2);
}

void CImportConfigDialog::SetValues(bool triplets, bool swing, int beatCode)
{
    triplets_->setChecked(triplets);
    swing_->setChecked(swing);
    const int entry = 7 - beatCode;
    // A code without an entry leaves the box with no selection: code 3 would be entry 4, which is
    // past the end.
    beat_->setCurrentIndex(entry >= 0 && entry < beat_->count() ? entry : -1);
}

bool CImportConfigDialog::Triplets() const
{
    return triplets_->isChecked();
}

bool CImportConfigDialog::Swing() const
{
    return swing_->isChecked();
}

// With nothing selected the fallback comes back, so a stored code the box cannot show survives an
// OK unless the user picks an entry.
int CImportConfigDialog::BeatCode(int fallback) const
{
    const int entry = beat_->currentIndex();
    return entry < 0 ? fallback : 7 - entry;
}

void CImportConfigDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        // Built on the first F1 and reused afterwards; the dialog is its parent and deletes it.
        if (!help_) {
            help_ = new QMessageBox(QMessageBox::Information, QStringLiteral("Midi import configuration"),
                QStringLiteral("Resolve triplets: notes played in threes are written as "
                               "triplets where the rhythm allows it.\n"
                               "Resolve swing: swung quavers are written as straight ones.\n"
                               "Quantisation: the shortest note value the notes are "
                               "moved onto."),
                QMessageBox::Ok, this);
            help_->setProperty("helpContext", kHelpContext);
            // Not modal, so the settings can still be changed while the help is open.
            help_->setModal(false);
        }
        help_->show();
        event->accept();
        return;
    }
    // Other keys must reach QDialog, which handles Enter and Escape.
    QDialog::keyPressEvent(event);
}

bool RunImportConfiguration(QWidget* owner, int mode)
{
    CMidiImportApp& app = CMidiImportApp::Instance();
    // A reference into the application's settings, so the assignments below change them directly;
    // cancelling returns before the first one.
    ImportSettings& record = app.SettingsFor(mode);
    CImportConfigDialog dialog(owner);
    dialog.SetValues(record.triplets != 0, record.swing != 0, record.quantisationBeat);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    record.triplets = dialog.Triplets() ? 1 : 0;
    record.swing = dialog.Swing() ? 1 : 0;
    record.quantisationBeat = static_cast<std::uint8_t>(dialog.BeatCode(record.quantisationBeat));
    app.SaveSettings();
    return true;
}

} // namespace midiimport
