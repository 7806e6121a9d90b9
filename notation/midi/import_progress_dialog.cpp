/*
 * Displays a running import and carries the user's wish to cancel back to it. The router creates
 * the dialog, feeds it progress records and uncertainties, and tells it when the import is over.
 * Cancelling stops nothing by itself: it sets a flag that goes back as the reply to the next
 * progress record. What closing means depends on the state: a question while the import runs, an
 * immediate close once it has finished.
 */
#include "notation/midi/import_progress_dialog.h"

#include "notation/midi/import_module.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Indexed by control id minus kFirstStepId, so order and number must match the ids: 1370 takes
// entry 3, "...chords". The doubled ampersand displays as one, because a single one would mark a
// shortcut key.
const char* const kStepLabels[] = { "Prepare data", "Import music", "...part alignment", "...chords",
    "...key && time sigs.", "...beams", "...stems", "...accidentals", "...ties", "...spacing", "...line feeds" };

} // namespace

CImportProgressDlg::CImportProgressDlg(const std::string& formatName, QWidget* parent)
    : QDialog(parent)
    , formatName_(formatName)
{
    setModal(false);
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* group = new QGroupBox(QStringLiteral("Import progress"), this);
    auto* checks = new QVBoxLayout(group);
    for (int id = kFirstStepId; id <= kLastStepId; ++id) {
        // The heading goes in before id 1369, the first of the steps whose labels start with dots.
        if (id == kFirstStepId + 2)
            checks->addWidget(new QLabel(QStringLiteral("Format music..."), group));
        QString label = QString::fromLatin1(kStepLabels[id - kFirstStepId]);
        auto* box = new QCheckBox(label, group);
        // The third state shows a running step. The boxes are disabled because they only display
        // and must not react to clicks.
        box->setTristate(true);
        box->setEnabled(false);
        SetControlId(box, id);
        checks->addWidget(box);
    }
    left->addWidget(group);
    line1_ = new QLabel(this);
    SetControlId(line1_, kLine1TextId);
    bar1_ = new QProgressBar(this);
    SetControlId(bar1_, kLine1BarId);
    line2_ = new QLabel(this);
    SetControlId(line2_, kLine2TextId);
    bar2_ = new QProgressBar(this);
    SetControlId(bar2_, kLine2BarId);
    for (QProgressBar* bar : { bar1_, bar2_ })
        bar->setRange(0, 100);
    left->addWidget(line1_);
    left->addWidget(bar1_);
    left->addWidget(line2_);
    left->addWidget(bar2_);
    auto* right = new QVBoxLayout;
    information_ = new QLabel(this);
    information_->setWordWrap(true);
    SetControlId(information_, kInformationId);
    list_ = new QListWidget(this);
    SetControlId(list_, kUncertaintiesId);
    list_->hide();
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(cancelButton_, kCancelId);
    // QDialog also sends Escape and the window's close button to reject(), so all three ways of
    // closing ask the same question.
    connect(cancelButton_, &QPushButton::clicked, this, &CImportProgressDlg::reject);
    right->addWidget(information_);
    right->addWidget(list_);
    right->addWidget(cancelButton_);
    layout->addLayout(left);
    layout->addLayout(right);
    // The caption base stays "Importing music": a level-0 text replaces the
    // format part of the first caption.
    setWindowTitle(QStringFromCp1252(formatName_.empty() ? caption_ : caption_ + " from " + formatName_));
    UpdateInformation();
    // For a top-level parent geometry() is in screen coordinates, which is what move() expects for
    // this window.
    if (parent != nullptr)
        move(parent->geometry().center() - rect().center());
}

// The order of the tests matters: a cancel request hides every other message. With an empty format
// name the sentence reads "from a non-native format".
std::string CImportProgressDlg::InformationText() const
{
    const std::string format = formatName_.empty() ? "a non-native" : formatName_;
    if (cancel_)
        return "\r\n\r\n        Cancelling music import";
    const std::string help = "Press F1 for more information.";
    const std::string found = "Some rhythmic uncertainties have been found at points listed on the right.\r\n\r\n";
    if (finished_ && uncertainties_)
        return "SCORIX import  from " + format + " format is complete.\r\n\r\n" + found + help;
    if (uncertainties_)
        return "SCORIX is importing music from " + format + " format.\r\n\r\n" + found + help;
    return "SCORIX is importing music from " + format + " format.\r\n\r\n"
        + "You may edit other pieces while SCORIX is busy doing this.\r\n\r\n" + help;
}

void CImportProgressDlg::UpdateInformation()
{
    QString text = QStringFromCp1252(InformationText());
    // The label breaks lines at the line feed alone, so the carriage returns are dropped.
    text.remove(QLatin1Char('\r'));
    information_->setText(text);
}

void CImportProgressDlg::Reveal()
{
    if (isHidden())
        show();
}

void CImportProgressDlg::ShowText(int level, int percent, const char* text)
{
    Reveal();
    // A null text keeps the old wording while the bar below still moves. Level 0 has no bar, so
    // its percentage is ignored.
    if (text != nullptr) {
        if (level == 0)
            setWindowTitle(QStringFromCp1252(caption_ + "  " + text));
        else if (level == 1)
            line1_->setText(QStringFromCp1252(text));
        else if (level == 2)
            line2_->setText(QStringFromCp1252(text));
    }
    // QProgressBar ignores values outside its range, so 130 is clamped to 100 instead of leaving
    // the bar where it was.
    if (level == 1)
        bar1_->setValue(std::clamp(percent, 0, 100));
    else if (level == 2)
        bar2_->setValue(std::clamp(percent, 0, 100));
}

void CImportProgressDlg::MarkStep(int item, int state)
{
    Reveal();
    if (item < 0)
        return;
    // An id without a check box is passed over. A state other than 1 or 2 clears the box.
    if (auto* box = FindControlAs<QCheckBox>(this, item)) {
        box->setCheckState(state == 1 ? Qt::Checked : (state == 2 ? Qt::PartiallyChecked : Qt::Unchecked));
    }
}

// Walks the module's whole lists at each call, so a repeated call for the same module can list
// earlier pairs again. Only neighbours are compared, and the last pair is remembered between
// calls: (0,4), (0,4), (1,4) gives "Strand 1, Bar 5" and "Strand 2, Bar 5".
void CImportProgressDlg::AddUncertainties(const CImportModule& module)
{
    Reveal();
    const std::size_t n = std::min(module.uncertainStrands.size(), module.uncertainBars.size());
    bool added = false;
    for (std::size_t i = 0; i < n; ++i) {
        const int strand = module.uncertainStrands[i];
        const int bar = module.uncertainBars[i];
        if (strand == lastStrand_ && bar == lastBar_)
            continue;
        lastStrand_ = strand;
        lastBar_ = bar;
        char line[64];
        std::snprintf(line, sizeof line, "Strand %d, Bar %d", strand + 1, bar + 1);
        list_->addItem(QString::fromLatin1(line));
        added = true;
    }
    if (added) {
        uncertainties_ = true;
        UpdateInformation();
        list_->show();
    }
}

bool CImportProgressDlg::ImportEnded()
{
    // The button keeps its connection to reject(), which closes without a question once finished_
    // is set. The flag must be set before UpdateInformation, which chooses the text by it.
    if (uncertainties_) {
        cancelButton_->setText(QStringLiteral("&Close"));
        finished_ = true;
        UpdateInformation();
        Reveal();
        activateWindow();
        cancelButton_->setFocus();
        return false;
    }
    CloseAndDelete();
    return true;
}

void CImportProgressDlg::Dismiss()
{
    CloseAndDelete();
}

void CImportProgressDlg::CloseAndDelete()
{
    // Set before closing, so that a reject() arriving meanwhile does not ask. The qualified call
    // below goes past this class's own override, which would otherwise lead back here.
    closing_ = true;
    QDialog::reject();
    // Deletion waits for the event loop, because this can run inside the dialog's own button
    // click.
    deleteLater();
}

void CImportProgressDlg::reject()
{
    if (finished_ || closing_) {
        CloseAndDelete();
        return;
    }
    // Asked again after a Yes (the import may take a while to stop); No never
    // takes a cancel back.
    if (SxMessageBox(this, "Are you sure you want to cancel music import?", kMbQuestionIcon | kMbYesNoButtons)
        == kAnswerYes) {
        // The dialog stays open and its text changes; it closes when the import reports its end.
        cancel_ = true;
        UpdateInformation();
    }
}

void ImportProgressRouter::Create(const std::string& formatName, QWidget* frame)
{
    // At most one dialog: the list of the last import's uncertainties, still
    // open with its Close button, gives way to the new import's dialog (left
    // open it would stay on screen, and in memory, with nobody owning it).
    if (dialog_ != nullptr)
        dialog_->Dismiss();
    // The old dialog may still await deletion. Pointing dialog_ at the new one at once sends later
    // messages there.
    dialog_ = new CImportProgressDlg(formatName, frame);
    dialog_->show();
}

LRESULT ImportProgressRouter::Progress(const IMPORTPROGRESS* record)
{
    if (dialog_ == nullptr || record == nullptr)
        return 0;
    // A negative level or checkItem means that half of the record is unused. The score builder's
    // Mark sends level -1 with a step, while its stave spacing text goes out with item -1 and
    // level 1.
    if (record->level >= 0)
        dialog_->ShowText(record->level, record->percent, record->text);
    if (record->checkItem >= 0)
        dialog_->MarkStep(record->checkItem, record->checkState);
    // The flag is never taken back, so after a cancel each further record for this dialog gets 1.
    // Without a dialog the reply is 0 and the import goes on.
    return dialog_->CancelRequested() ? 1 : 0;
}

void ImportProgressRouter::Uncertainties(const CImportModule* module)
{
    if (dialog_ != nullptr && module != nullptr)
        dialog_->AddUncertainties(*module);
}

void ImportProgressRouter::ImportDone(CImportModule* module)
{
    // Done before the dialog test, so the document is closed and the library unloaded even if the
    // user has closed the dialog. The caller must not use the pointer afterwards.
    delete module;
    if (dialog_ == nullptr)
        return;
    // On true the dialog is only scheduled for deletion, so the pointer is cleared here to keep
    // later messages away from it. On false it stays set for Create to dismiss, and QPointer
    // clears it if the user closes the dialog first.
    if (dialog_->ImportEnded())
        dialog_ = nullptr;
}
