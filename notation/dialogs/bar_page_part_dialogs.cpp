/*
 * Builds five small modal dialogs in code and hands their results to the caller as plain values.
 * Four of them are classes with one pattern: the constructor fills the controls from the caller's
 * arguments and the remembered values, accept() checks the input and stores it in public members,
 * and a Run function copies the results out after OK. When a check fails, accept() returns without
 * closing the dialog, so the members keep their earlier values. The lyric line question has
 * nothing to validate and runs as a plain QDialog inside one function.
 */
#include "notation/dialogs/bar_page_part_dialogs.h"

#include "notation/dialogs/dialog_fields.h"
#include "notation/dialogs/stave_part_tree.h"
#include "notation/dialogs/template_combo_box.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The parent widget owns the new edit, so the dialogs keep only a plain pointer to it.
QLineEdit* Edit(int id, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id);
    return edit;
}

} // namespace

// The single instance is created with its defaults on the first call. It is returned by reference,
// so an assignment through it changes what the next dialog opens with.
BarPagePartMemory& RememberedBarPagePart()
{
    static BarPagePartMemory memory;
    return memory;
}

// --- Go to bar ----------------------------------------------------------------------

CGoToBarDlg::CGoToBarDlg(int barIn, int barCount, QWidget* parent)
    : QDialog(parent)
    , bar(barIn)
{
    setWindowTitle(QStringLiteral("Go to bar"));
    auto* layout = new QGridLayout(this);
    edit_ = Edit(kEdit, this);
    auto* spin = new SpinButton(this, kSpin);
    spin->SetBuddy(edit_, true);
    layout->addWidget(edit_, 0, 0);
    layout->addWidget(spin, 0, 1);
    layout->addWidget(OkCancelButtons(this), 1, 0, 1, 2);
    // The arrows reach one past the last bar: with 12 bars they run from 1 to 13. A negative count
    // is treated as 0, which leaves only 1.
    spin->SetRange(1, std::max(barCount, 0) + 1);
    spin->SetPos(bar);
    edit_->setText(QString::number(bar));
    edit_->selectAll();
    edit_->setFocus();
}

void CGoToBarDlg::accept()
{
    // The typed number is checked against 65000 and not against the bar count, so a caller can
    // receive a bar number beyond the end of the score.
    const std::optional<int> value = ReadIntField(this, edit_, 1, 65000);
    if (!value)
        return;
    bar = *value;
    QDialog::accept();
}

int RunGoToBarDialog(QWidget* parent, int& bar, int barCount)
{
    CGoToBarDlg dialog(bar, barCount, parent);
    if (RunModal(dialog) != QDialog::Accepted)
        return 0;
    bar = dialog.bar;
    return 1;
}

// --- Insert bars ---------------------------------------------------------------------------

CInsertBarsDlg::CInsertBarsDlg(int countIn, const TIMESIG& timeIn, QWidget* parent)
    : QDialog(parent)
    , count(countIn)
    , time(timeIn)
{
    setWindowTitle(QStringLiteral("Insert bars"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Number of bars to insert:"), this), 0, 0);
    edit_ = Edit(kEdit, this);
    auto* spin = new SpinButton(this, kSpin);
    spin->SetBuddy(edit_, true);
    layout->addWidget(edit_, 0, 1);
    layout->addWidget(spin, 0, 2);
    auto* fillBox = new QGroupBox(QStringLiteral("Fill inserted bars with..."), this);
    auto* fillLayout = new QVBoxLayout(fillBox);
    rests_ = new QRadioButton(QStringLiteral("...rests."), fillBox);
    SetControlId(rests_, kRests);
    auto* hidden = new QRadioButton(QStringLiteral("...hidden rests."), fillBox);
    SetControlId(hidden, kHiddenRests);
    fillLayout->addWidget(rests_);
    fillLayout->addWidget(hidden);
    layout->addWidget(fillBox, 1, 0, 1, 3);
    auto* timeBox = new QGroupBox(QStringLiteral("Time signature"), this);
    auto* timeLayout = new QGridLayout(timeBox);
    numerator_ = new NumeratorDisplay(timeBox, 1005);
    auto* numSpin = new SpinButton(timeBox, 1278);
    denominator_ = new DenominatorDisplay(timeBox, 1006);
    auto* denSpin = new SpinButton(timeBox, 1277);
    timeLayout->addWidget(numerator_, 0, 0);
    timeLayout->addWidget(numSpin, 0, 1);
    timeLayout->addWidget(denominator_, 1, 0);
    timeLayout->addWidget(denSpin, 1, 1);
    layout->addWidget(timeBox, 2, 0, 1, 3);
    layout->addWidget(OkCancelButtons(this), 3, 0, 1, 3);

    numerator_->Attach(time, numSpin);
    denominator_->Attach(time, denSpin);
    spin->SetRange(1, 1000);
    spin->SetPos(count);
    // Only the fill choice comes from the previous use; the count and the time signature come from
    // the caller. A remembered value other than 1 selects hidden rests.
    fill = RememberedBarPagePart().insertFill;
    (fill == 1 ? rests_ : hidden)->setChecked(true);
    edit_->selectAll();
    edit_->setFocus();
}

void CInsertBarsDlg::accept()
{
    const std::optional<int> value = ReadIntField(this, edit_, 1, 1000);
    if (!value)
        return;
    // The time signature is built in a local first. If TimeSigInit returns 0, the dialog stays
    // open and the count, the fill, the time and the remembered choice are all unchanged.
    TIMESIG t;
    if (TimeSigInit(t, numerator_->Value(), denominator_->Value()) == 0)
        return;
    count = *value;
    fill = rests_->isChecked() ? 1 : 0;
    RememberedBarPagePart().insertFill = fill;
    time = t;
    QDialog::accept();
}

int RunInsertBarsDialog(QWidget* parent, int& count, int& fill, TIMESIG& time)
{
    CInsertBarsDlg dialog(count, time, parent);
    if (RunModal(dialog) != QDialog::Accepted)
        return 0;
    count = dialog.count;
    fill = dialog.fill;
    time = dialog.time;
    return 1;
}

// --- Add lyric line --------------------------------------------------------------------------

int AskLyricLinePlace(const ScoreStructure& structure, int stave, QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Add lyric line"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Attach lyric line to stave:"), &dialog));
    auto* name = new QLabel(QStringFromCp1252(structure.StaveDisplayName(stave)), &dialog);
    SetControlId(name, 1498);
    layout->addWidget(name);
    auto* above = new QRadioButton(QStringLiteral("...&above the stave;"), &dialog);
    SetControlId(above, 1026);
    auto* below = new QRadioButton(QStringLiteral("...&below the stave."), &dialog);
    SetControlId(below, 1027);
    layout->addWidget(above);
    layout->addWidget(below);
    // Below is preselected, so confirming without a choice returns 0.
    below->setChecked(true);
    layout->addWidget(OkCancelButtons(&dialog));
    // Cancel needs a value of its own because 0 and 1 are both valid places; a caller must test
    // for 2 before using the result as a flag.
    if (RunModal(dialog) != QDialog::Accepted)
        return 2;
    return above->isChecked() ? 1 : 0;
}

// --- Copy printer image -------------------------------------------------------------------------

CCopyPrinterImageDlg::CCopyPrinterImageDlg(int pageCount, QWidget* parent)
    : QDialog(parent)
    , pageCount_(std::max(pageCount, 1))
{
    setWindowTitle(QStringLiteral("Copy printer image"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Page:"), this), 0, 0);
    edit_ = Edit(kEdit, this);
    auto* spin = new SpinButton(this, kSpin);
    spin->SetBuddy(edit_, true);
    layout->addWidget(edit_, 0, 1);
    layout->addWidget(spin, 0, 2);
    layout->addWidget(OkCancelButtons(this), 1, 0, 1, 3);
    // The remembered page may come from a longer score: index 7 kept from a score of 10 pages
    // falls back to 0 when this one has 5. Because this is a reference, the fallback is stored at
    // once and stays even if the dialog is cancelled.
    int& remembered = RememberedBarPagePart().copyPage;
    if (remembered >= pageCount || remembered < 0)
        remembered = 0;
    page = remembered;
    // The user counts pages from 1 while `page` counts from 0, hence the +1 here and the -1 in
    // accept(): index 2 is shown as 3, and a typed 3 is stored as 2.
    spin->SetRange(1, pageCount_);
    spin->SetPos(page + 1);
}

void CCopyPrinterImageDlg::accept()
{
    // Only existing pages may reach the page rendering.
    const std::optional<int> value = ReadIntField(this, edit_, 1, std::min(100, pageCount_));
    if (!value)
        return;
    page = *value - 1;
    RememberedBarPagePart().copyPage = page;
    QDialog::accept();
}

int RunCopyPrinterImageDialog(QWidget* parent, int pageCount, int& page)
{
    CCopyPrinterImageDlg dialog(pageCount, parent);
    if (RunModal(dialog) != QDialog::Accepted)
        return 0;
    page = dialog.page;
    return 1;
}

// --- Extract parts ----------------------------------------------------------------------------------

CExtractPartsDlg::CExtractPartsDlg(const ScoreStructure& structure, QWidget* parent, std::string templatesFolder)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Extract parts"));
    auto* layout = new QVBoxLayout(this);
    list_ = new StavePartList(structure, this, kList);
    layout->addWidget(list_);
    layout->addWidget(new QLabel(QStringLiteral("Template for extracted parts:"), this));
    template_ = new TemplateComboBox("DuplicationTemplate", this, kTemplate, std::move(templatesFolder));
    layout->addWidget(template_);
    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    auto* optionsLayout = new QVBoxLayout(options);
    removeSpaces_ = new QCheckBox(QStringLiteral("Remove &excess spaces"), options);
    SetControlId(removeSpaces_, kRemoveSpaces);
    hideLabels_ = new QCheckBox(QStringLiteral("&Hide stave labels"), options);
    SetControlId(hideLabels_, kHideLabels);
    optionsLayout->addWidget(removeSpaces_);
    optionsLayout->addWidget(hideLabels_);
    layout->addWidget(options);
    auto* box = OkCancelButtons(this);
    ok_ = box->button(QDialogButtonBox::Ok);
    layout->addWidget(box);

    // Both lists are filled before the selection signal is connected, so UpdateOk() is called once
    // by hand at the end to give the OK button its first state.
    list_->Fill();
    template_->Fill();
    removeSpaces_->setChecked(RememberedBarPagePart().removeSpaces);
    hideLabels_->setChecked(RememberedBarPagePart().hideLabels);
    QObject::connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateOk(); });
    UpdateOk();
}

void CExtractPartsDlg::UpdateOk()
{
    ok_->setEnabled(list_->SelectedCount() > 0);
}

void CExtractPartsDlg::accept()
{
    // The OK button is disabled while nothing is selected, but accept() can also be called
    // directly, so the test is repeated before MarkUnselectedParts() marks anything.
    if (list_->SelectedCount() == 0)
        return;
    list_->MarkUnselectedParts();
    templatePath.clear();
    // The path stays empty unless the template box is in use. isVisibleTo(this) asks whether the
    // box would show along with the dialog, so the answer does not depend on the dialog being on
    // screen.
    if (template_->isVisibleTo(this) && template_->isEnabled()) {
        templatePath = template_->SelectedPath();
        template_->Remember();
    }
    removeSpaces = removeSpaces_->isChecked();
    hideLabels = hideLabels_->isChecked();
    RememberedBarPagePart().removeSpaces = removeSpaces;
    RememberedBarPagePart().hideLabels = hideLabels;
    QDialog::accept();
}

int RunExtractPartsDialog(ScoreStructure& structure, std::string& templatePath, bool& removeSpaces, QWidget* parent,
    std::string templatesFolder)
{
    CExtractPartsDlg dialog(structure, parent, std::move(templatesFolder));
    int result = 0;
    if (RunModal(dialog) == QDialog::Accepted) {
        // accept() has already marked the parts left out in the list's structure; this call brings
        // those marks into the caller's structure, which the dialog itself only received as const.
        structure.AssignStavesAndParts(dialog.List()->Structure());
        structure.SetHideStaveLabels(dialog.hideLabels);
        templatePath = dialog.templatePath;
        removeSpaces = dialog.removeSpaces;
        result = 1;
    }
    // This must follow the assignment, so that after OK the flags are worked out from the newly
    // marked staves.
    structure.UpdatePartStaveFlags();
    return result;
}
