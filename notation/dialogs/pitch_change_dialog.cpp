/*
 * Turns a choice of interval, direction and qualifier into a PitchChange. The constructor decodes
 * the given change into the controls, OnInterval keeps the qualifier possible for the chosen size,
 * and accept encodes the controls again. The caller's value is replaced only after OK.
 */
#include "notation/dialogs/pitch_change_dialog.h"

#include "notation/dialogs/dialog_fields.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

// The order matters: each value is also the index of its radio button, and from kAugmented on, 4
// minus the value is the quality: augmented 2, major 1, perfect 0, minor -1, diminished -2.
enum Qualifier { kDiatonic, kPreserve, kAugmented, kMajor, kPerfect, kMinor, kDiminished };

} // namespace

PitchChange& RememberedPitchChange()
{
    static PitchChange change(0, 4, 0, 0);
    return change;
}

CPitchChangeDlg::CPitchChangeDlg(const PitchChange& change, QWidget* parent)
    : QDialog(parent)
    , change_(change)
{
    setWindowTitle(QStringLiteral("Pitch change"));
    auto* layout = new QGridLayout(this);
    intervals_ = new QListWidget(this);
    SetControlId(intervals_, kIntervals);
    intervals_->addItems({ "Unison", "2nd", "3rd", "4th", "5th", "6th", "7th", "8ve" });
    layout->addWidget(intervals_, 0, 0, 3, 1);
    auto* directionGroup = new QButtonGroup(this);
    const char* directionTexts[2] = { "&Raise pitch", "&Lower pitch" };
    for (int i = 0; i < 2; ++i) {
        directions_[i] = new QRadioButton(QString::fromLatin1(directionTexts[i]), this);
        SetControlId(directions_[i], kRaise + i);
        directionGroup->addButton(directions_[i]);
        layout->addWidget(directions_[i], i, 1);
    }
    auto* box = new QGroupBox(QStringLiteral("Qualifier"), this);
    auto* boxLayout = new QVBoxLayout(box);
    const char* texts[7] = { "&Diatonic", "Preserve &accidentals", "A&ugmented", "Ma&jor", "&Perfect", "Mi&nor",
        "D&iminished" };
    auto* qualifierGroup = new QButtonGroup(this);
    for (int i = 0; i < 7; ++i) {
        qualifiers_[i] = new QRadioButton(QString::fromLatin1(texts[i]), box);
        SetControlId(qualifiers_[i], kQualifierIds[i]);
        qualifierGroup->addButton(qualifiers_[i]);
        boxLayout->addWidget(qualifiers_[i]);
    }
    layout->addWidget(box, 2, 1);
    auto* buttons = OkCancelButtons(this);
    layout->addWidget(buttons, 3, 0, 1, 2);

    const int steps = change.interval.steps;
    // The list stops at the octave, so larger intervals are cut to row 7. The sign of steps goes
    // to the direction buttons.
    intervals_->setCurrentRow(std::min(std::abs(steps), 7));
    directions_[steps < 0 ? 1 : 0]->setChecked(true);
    const int qualifier = change.mode == 0 ? kDiatonic : change.mode == 1 ? kPreserve : 4 - change.interval.quality;
    // A quality outside -2 to 2 gives an index outside the chromatic qualifiers; one outside 0 to
    // 6 would overrun the array, so it becomes perfect.
    SetQualifier(qualifier >= 0 && qualifier <= 6 ? qualifier : kPerfect);
    // The row was set before the signal is connected, so the first adjustment has to be called
    // directly.
    OnInterval();
    QObject::connect(intervals_, &QListWidget::currentRowChanged, this, [this] { OnInterval(); });
}

int CPitchChangeDlg::Qualifier() const
{
    for (int i = 0; i < 7; ++i) {
        if (qualifiers_[i]->isChecked())
            return i;
    }
    return kDiatonic;
}

void CPitchChangeDlg::SetQualifier(int q)
{
    qualifiers_[q]->setChecked(true);
}

void CPitchChangeDlg::OnInterval()
{
    const int steps = intervals_->currentRow();
    int q = Qualifier();
    bool enabled[7] = { true, true, true, true, true, true, true };
    if (steps == 0) {
        // A unison can only be augmented, whatever was checked before.
        q = kAugmented;
        for (int i = 0; i < 7; ++i)
            enabled[i] = i == kAugmented;
    } else if (steps == 7) {
        if (q == kAugmented || q == kMajor || q == kMinor)
            q = kPerfect;
        enabled[kAugmented] = enabled[kMajor] = enabled[kMinor] = false;
    } else if (steps % 7 == 3 || steps % 7 == 4) {
        // Rows 3 and 4, the 4th and 5th, have no major or minor form, so both turn into perfect.
        if (q == kMajor || q == kMinor)
            q = kPerfect;
        enabled[kMajor] = enabled[kMinor] = false;
    } else if (steps == 1) {
        // For a 2nd, perfect moves to major and diminished to minor, the nearest choices left
        // enabled.
        if (q == kPerfect)
            q = kMajor;
        else if (q == kDiminished)
            q = kMinor;
        enabled[kPerfect] = enabled[kDiminished] = false;
    } else {
        if (q == kPerfect)
            q = kMajor;
        enabled[kPerfect] = false;
    }
    for (int i = 0; i < 7; ++i)
        qualifiers_[i]->setEnabled(enabled[i]);
    // The button group is exclusive, so checking q also clears a qualifier that has just been
    // disabled.
    SetQualifier(q);
}

void CPitchChangeDlg::accept()
{
    const int steps = intervals_->currentRow() < 0 ? 0 : intervals_->currentRow();
    const int q = Qualifier();
    const int mode = q == kDiatonic ? 0 : q == kPreserve ? 1 : 2;
    // Lower, 3rd and minor give steps -2, mode 2 and quality 4 - 5 = -1. A lowered unison is
    // stored as 0, so it reopens as Raise.
    change_ = PitchChange(mode, directions_[1]->isChecked() ? -steps : steps, mode == 2 ? 4 - q : 0, 0);
    QDialog::accept();
}

int RunPitchChangeDialog(QWidget* parent, PitchChange& change)
{
    CPitchChangeDlg dialog(change, parent);
    if (RunModal(dialog) != QDialog::Accepted)
        return 0;
    change = dialog.Change();
    return 1;
}
