/*
 * Runs three modal option dialogs and computes the text and packed words of rehearsal marks. A run
 * function builds its dialog from the caller's values, and the constructor loads them into the
 * controls. The dialog's accept moves the control state back into public members, which the run
 * function copies to the caller after OK. The scope dialog differs: it reads and writes one static
 * CommandScope, so its choice carries over to the next opening. Spins get their range before their
 * position, because setting a position clamps it to the range then in force.
 */
#include "notation/dialogs/small_option_dialogs.h"

#include "notation/dialogs/dialog_fields.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

std::string RehearsalMarkText(int n)
{
    // A negative n has to leave here: n % 26 would be negative, and so could the repeat count
    // before its cast to an unsigned size.
    if (n < 0)
        return {};
    // For example 27 gives 27 / 26 + 1 = 2 copies of 'A' + 1, so "BB"; 77 gives three copies of
    // 'A' + 25, so "ZZZ".
    return std::string(static_cast<std::size_t>(n / 26 + 1), static_cast<char>('A' + n % 26));
}

void RehearsalInfoInit(SMBLINFO& info, int position)
{
    // The shift drops all but the low 16 bits of the position. With w1 0x00020003 and position 5
    // the result is 0x00050003; position -1 puts 0xFFFF in the high half.
    info.w1 = (info.w1 & 0xFFFFu) | (static_cast<std::uint32_t>(position) << 16);
    info.w2 = 0;
}

void RehearsalInfoSetIndex(SMBLINFO& info, int index)
{
    // Bits 10 and up of w2 survive. RehearsalInfoInit clears the whole word, so it has to run
    // before this, not after. An index past 1023 wraps: 1024 is stored as 0.
    info.w2 = (info.w2 & ~0x3FFu) | (static_cast<std::uint32_t>(index) & 0x3FFu);
}

namespace {

QRadioButton* Radio(const char* text, int id, QWidget* parent)
{
    auto* radio = new QRadioButton(QString::fromLatin1(text), parent);
    SetControlId(radio, id);
    return radio;
}

} // namespace

// --- Bar numbering ----------------------------------------------------------------

BarNumberingDlg::BarNumberingDlg(bool startOfLinesIn, std::uint32_t intervalIn, std::int32_t firstBarIn,
    std::int32_t rehearsalStartIn, QWidget* parent)
    : QDialog(parent)
    , interval(intervalIn)
    , firstBar(firstBarIn)
    , startOfLines(startOfLinesIn ? 1 : 0)
    , rehearsalStart(rehearsalStartIn)
{
    setWindowTitle(QStringLiteral("Bar numbering"));
    auto* layout = new QGridLayout(this);
    auto* group = new QButtonGroup(this);
    const char* texts[3] = { "Number &manually", "Number start of &lines", "Number &every" };
    // The loop index is at once the mode number, the button group id and the offset from
    // kModeManual, so the order of the texts must match the three consecutive kMode constants.
    for (int i = 0; i < 3; ++i) {
        modes_[i] = Radio(texts[i], kModeManual + i, this);
        group->addButton(modes_[i], i);
        layout->addWidget(modes_[i], i, 0);
    }
    intervalEdit_ = new QLineEdit(this);
    SetControlId(intervalEdit_, kIntervalEdit);
    intervalSpin_ = new SpinButton(this, kIntervalSpin);
    intervalSpin_->SetBuddy(intervalEdit_, true);
    layout->addWidget(intervalEdit_, 2, 1);
    layout->addWidget(intervalSpin_, 2, 2);
    layout->addWidget(new QLabel(QStringLiteral("First bar number:"), this), 3, 0);
    firstBarEdit_ = new QLineEdit(this);
    SetControlId(firstBarEdit_, kFirstBarEdit);
    firstBarSpin_ = new SpinButton(this, kFirstBarSpin);
    firstBarSpin_->SetBuddy(firstBarEdit_, true);
    layout->addWidget(firstBarEdit_, 3, 1);
    layout->addWidget(firstBarSpin_, 3, 2);
    layout->addWidget(new QLabel(QStringLiteral("First rehearsal mark:"), this), 4, 0);
    preview_ = new QLabel(QStringLiteral("ZZZZ"), this);
    SetControlId(preview_, kRehearsalPreview);
    rehearsalSpin_ = new SpinButton(this, kRehearsalSpin);
    // The preview is not a buddy-integer buddy, since it shows letters; the scroll handler below
    // writes its text.
    rehearsalSpin_->SetBuddy(preview_, false);
    layout->addWidget(preview_, 4, 1);
    layout->addWidget(rehearsalSpin_, 4, 2);
    layout->addWidget(OkCancelButtons(this), 5, 0, 1, 3);

    // Opening.
    if (startOfLines != 0)
        mode = 1;
    else if (interval > 0)
        mode = 2;
    else {
        mode = 0;
        interval = 0;
    }
    intervalSpin_->SetRange(0, 9999);
    intervalSpin_->SetPos(static_cast<int>(interval));
    // The spin can hold negative numbers, but its Pos() reports only the low 16 bits. That is why
    // accept reads this value from the edit's text.
    firstBarSpin_->SetRange(-9999, 9999);
    firstBarSpin_->SetPos(firstBar);
    rehearsalSpin_->SetRange(0, 77);
    rehearsalSpin_->SetPos(rehearsalStart);
    // SetPos notifies nobody, so the first preview text is written by hand. Pos() is already
    // clamped to 0..77, which keeps the mark at three letters or fewer.
    preview_->setText(QString::fromLatin1(RehearsalMarkText(rehearsalSpin_->Pos()).c_str()));
    rehearsalSpin_->AddScrollHandler([this](int, int position, SpinButton*) {
        preview_->setText(QString::fromLatin1(RehearsalMarkText(position).c_str()));
    });
    for (int i = 0; i < 3; ++i)
        QObject::connect(modes_[i], &QRadioButton::clicked, this, [this, i] { SetMode(i); });
    // setChecked does not emit clicked, so SetMode is called directly to bring the interval
    // controls into the matching enabled state.
    modes_[mode]->setChecked(true);
    SetMode(mode);
}

void BarNumberingDlg::SetMode(int m)
{
    mode = m;
    const bool every = m == 2;
    intervalEdit_->setEnabled(every);
    intervalSpin_->setEnabled(every);
}

void BarNumberingDlg::accept()
{
    // The interval is checked in all three modes, also while its field is disabled. An empty
    // result returns before any member changes, and the dialog stays open.
    const std::optional<int> value = ReadIntField(this, intervalEdit_, 0, 9999);
    if (!value)
        return;
    bool ok = false;
    // The text is parsed directly so that a minus sign survives: -5 read through the spin's Pos()
    // would come back as 65531. Text that is no number leaves firstBar as it was passed in.
    const int first = firstBarEdit_->text().trimmed().toInt(&ok);
    if (ok)
        firstBar = first;
    interval = static_cast<std::uint32_t>(*value);
    if (mode != 2) {
        interval = 0;
        // Setting the spin also rewrites its buddy edit to "0", so the field agrees with the
        // stored interval.
        intervalSpin_->SetPos(0);
    }
    startOfLines = mode == 1 ? 1 : 0;
    rehearsalStart = rehearsalSpin_->Pos();
    QDialog::accept();
}

int RunBarNumberingDialog(QWidget* parent, bool& startOfLines, std::uint32_t& interval, std::int32_t& firstBar,
    std::int32_t& rehearsalStart)
{
    BarNumberingDlg dialog(startOfLines, interval, firstBar, rehearsalStart, parent);
    if (RunModal(dialog) != QDialog::Accepted)
        return 0;
    startOfLines = dialog.startOfLines != 0;
    interval = dialog.interval;
    firstBar = dialog.firstBar;
    rehearsalStart = dialog.rehearsalStart;
    return 1;
}

// --- Clef style --------------------------------------------------------------------

ClefStyleDlg::ClefStyleDlg(std::int32_t showEightIn, QWidget* parent)
    : QDialog(parent)
    , showEight(showEightIn)
{
    setWindowTitle(QStringLiteral("Clef symbol style"));
    auto* layout = new QVBoxLayout(this);
    check_ = new QCheckBox(QStringLiteral("Show '8' by clef where appropriate"), this);
    SetControlId(check_, kShowEightCheck);
    check_->setChecked(showEight != 0);
    layout->addWidget(check_);
    layout->addWidget(OkCancelButtons(this));
}

void ClefStyleDlg::accept()
{
    // The result is normalised to 0 or 1, whatever nonzero value was passed in.
    showEight = check_->isChecked() ? 1 : 0;
    QDialog::accept();
}

int RunClefStyleDialog(QWidget* parent, std::int32_t& showEight)
{
    ClefStyleDlg dialog(showEight, parent);
    if (RunModal(dialog) != QDialog::Accepted)
        return 0;
    showEight = dialog.showEight;
    return 1;
}

// --- Scope of command ------------------------------------------------------------------

CommandScope& CurrentCommandScope()
{
    // Created on the first call and returned by reference, so callers share one object and a
    // change through the reference is seen by later callers.
    static CommandScope scope;
    return scope;
}

ScopeDlg::ScopeDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Scope of command"));
    auto* layout = new QGridLayout(this);
    auto* strandBox = new QGroupBox(this);
    auto* strandLayout = new QVBoxLayout(strandBox);
    const char* strandTexts[3] = { "Current &strand", "Current sta&ve", "&All strands" };
    const char* extentTexts[3] = { "Current &bar", "Current se&ction", "To &end of piece" };
    auto* extentBox = new QGroupBox(this);
    auto* extentLayout = new QVBoxLayout(extentBox);
    // The two group boxes are the radios' parents, and Qt makes radios exclusive per parent, so
    // one strand and one extent can be checked together. The ids run 1026 to 1028 and 1029 to
    // 1031, without overlap.
    for (int i = 0; i < 3; ++i) {
        strands_[i] = Radio(strandTexts[i], kFirstStrandRadio + i, strandBox);
        strandLayout->addWidget(strands_[i]);
        extents_[i] = Radio(extentTexts[i], kFirstExtentRadio + i, extentBox);
        extentLayout->addWidget(extents_[i]);
    }
    layout->addWidget(strandBox, 0, 0);
    layout->addWidget(extentBox, 0, 1);
    layout->addWidget(OkCancelButtons(this), 1, 0, 1, 2);

    const CommandScope& scope = CurrentCommandScope();
    // Values outside the two tested ones select the last radio. The extent runs against the radio
    // order: 2 checks radio 0, 1 checks radio 1, and 0 checks radio 2. StoreChoice holds the
    // inverse mapping, so the two must change together.
    strands_[scope.strands == 0x2000 ? 0 : scope.strands == 0x4000 ? 1 : 2]->setChecked(true);
    extents_[scope.extent == 2 ? 0 : scope.extent == 1 ? 1 : 2]->setChecked(true);
}

void ScopeDlg::StoreChoice()
{
    CommandScope& scope = CurrentCommandScope();
    scope.strands = strands_[0]->isChecked() ? 0x2000u : strands_[1]->isChecked() ? 0x4000u : 0u;
    scope.extent = extents_[0]->isChecked() ? 2 : extents_[1]->isChecked() ? 1 : 0;
}

void ScopeDlg::accept()
{
    StoreChoice();
    QDialog::accept();
}

void ScopeDlg::reject()
{
    // QDialog also routes the Escape key here, so that way of closing keeps the choice too. The
    // caller learns of the cancel only from the result of RunScopeDialog.
    StoreChoice();
    QDialog::reject();
}

int RunScopeDialog(QWidget* parent)
{
    ScopeDlg dialog(parent);
    return RunModal(dialog) == QDialog::Accepted ? 1 : 0;
}
