/*
 * Shows a small modal form that turns a typed or stepped note count into multiplet information,
 * with the group's length held fixed. The length is turned once into a note word, and every valid
 * number is combined with that word and the time signature to give fresh information, from which
 * the right-hand display and the OK button follow. Text that is no valid number leaves the last
 * good information in place, so the final check on OK decides whether it may leave the dialog. The
 * caller's information is overwritten only after acceptance.
 */
#include "notation/dialogs/multiplet_selector.h"

#include "notation/cursor/mplt_info.h"
#include "notation/dialogs/dialog_fields.h"
#include "notation/dialogs/spin_button.h"
#include "notation/dialogs/spin_encodings.h"
#include "notation/model/item_words.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace {

// The crotchet word stretched to a length (the note the span display shows).
NOTE MultipletSpanWord(int span)
{
    NOTE word = DefaultBeatWord();
    ItemSetDuration(&word, span);
    return word;
}

// A note word of the unit value of the information.
NOTE MultipletUnitWord(const MPLTINFO& info)
{
    NOTE word = DefaultBeatWord();
    ItemSetValue(&word, MpltUnit(&info));
    return word;
}

// The number typed in the edit when it is an integer within the spin's range.
std::optional<int> MultipletTypedNumber(const QLineEdit* edit)
{
    // An empty or half-typed text is normal here and gives no message. While "12" is typed, the
    // "1" is below the lowest number and yields nothing; the next keystroke yields 12.
    bool ok = false;
    const int n = edit->text().trimmed().toInt(&ok);
    if (!ok || n < CMultipletSelectorDlg::kLowest || n > CMultipletSelectorDlg::kHighest)
        return std::nullopt;
    return n;
}

} // namespace

void MultipletNoteDisplay::SetNote(const NOTE& note)
{
    beat_ = note;
    RedrawNow();
}

CMultipletSelectorDlg::CMultipletSelectorDlg(const MPLTINFO& info, const TIMESIG& ts, int span, QWidget* parent)
    : QDialog(parent)
    , info_(info)
    , ts_(ts)
    , spanWord_(MultipletSpanWord(span))
{
    setWindowTitle(QStringLiteral("Multiplet selector"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    spanNote_ = new MultipletNoteDisplay(this, kSpan);
    // Disabled, so it takes no clicks or focus and serves purely as a picture.
    spanNote_->setEnabled(false);
    spanNote_->setMinimumSize(32, 40);
    edit_ = new QLineEdit(this);
    SetControlId(edit_, kNumber);
    edit_->setMaximumWidth(60);
    spin_ = new SpinButton(this, kSpin);
    spin_->SetBuddy(edit_, true);
    unit_ = new MultipletNoteDisplay(this, kUnit);
    unit_->setEnabled(false);
    unit_->setMinimumSize(32, 40);
    row->addWidget(spanNote_);
    row->addWidget(edit_);
    row->addWidget(spin_);
    row->addWidget(new QLabel(QStringLiteral("x"), this));
    row->addWidget(unit_);
    layout->addLayout(row);
    QDialogButtonBox* buttons = OkCancelButtons(this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);

    spin_->SetRange(kLowest, kHighest);
    spin_->SetPos(MpltFirstNumber(&info_));
    edit_->setText(QString::number(MpltFirstNumber(&info_)));
    spanNote_->SetNote(spanWord_);
    unit_->SetNote(MultipletUnitWord(info_));
    ok_->setEnabled(MpltFirstNumber(&info_) != 1 || MpltSecondNumber(&info_) != 1);
    // Connected after the first text is set, so that opening the dialog does not recompute the
    // information it was given.
    connect(edit_, &QLineEdit::textChanged, this, [this] { OnNumberChanged(); });
    edit_->selectAll();
    edit_->setFocus();
}

void CMultipletSelectorDlg::OnNumberChanged()
{
    if (const std::optional<int> n = MultipletTypedNumber(edit_)) {
        // Computed from the unchanging span word, not from the previous result, so stepping
        // through many numbers cannot shift the group's length.
        info_ = MpltInfoFromNote(&spanWord_, *n, ts_);
        unit_->SetNote(MultipletUnitWord(info_));
    }
    // Also runs after invalid text, when it still judges the last valid number; the text itself is
    // checked in accept().
    ok_->setEnabled(MpltFirstNumber(&info_) != 1 || MpltSecondNumber(&info_) != 1);
}

void CMultipletSelectorDlg::accept()
{
    if (!ReadIntField(this, edit_, kLowest, kHighest))
        return;
    QDialog::accept();
}

int RunMultipletSelector(QWidget* parent, MPLTINFO& info, const TIMESIG& ts)
{
    CMultipletSelectorDlg dialog(info, ts, MpltSpan(&info, 1), parent);
    if (RunModal(dialog) != QDialog::Accepted)
        return 0;
    info = dialog.Info();
    return 1;
}
