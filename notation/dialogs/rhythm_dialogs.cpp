/*
 * Runs the time signature, tempo and swing dialogs on copies of the caller's values. Constructors
 * load the controls, handlers keep linked controls in step, and accept stores the result in
 * members, staying open if a value is refused. The run functions at the end copy those members out
 * only after OK. The reset dialog reuses the plain time signature dialog's displays and layout,
 * and remembers its operation in a static shared by its instances.
 */
#include "notation/dialogs/rhythm_dialogs.h"

#include "notation/dialogs/dialog_fields.h"
#include "notation/dialogs/picture_buttons.h"
#include "notation/dialogs/spin_encodings.h"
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
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

// --- ScrollBarLink ---------------------------------------------------------------------

void ScrollBarLink::Bind(int value, int low, int high, QScrollBar* bar, QLabel* buddy)
{
    bar_ = bar;
    buddy_ = buddy;
    if (bar_ == nullptr)
        return;
    // The range has to be set before the value, since the bar limits any value to its current
    // range.
    bar_->setRange(low, high);
    bar_->setSingleStep(1);
    bar_->setPageStep(1);
    bar_->setValue(std::clamp(value, low, high));
    Show();
}

void ScrollBarLink::SetScale(int numerator, int denominator)
{
    // A zero factor is replaced by 1, so the stored denominator cannot be zero.
    numerator_ = numerator == 0 ? 1 : numerator;
    denominator_ = denominator == 0 ? 1 : denominator;
    Show();
}

int ScrollBarLink::Value() const
{
    return bar_ != nullptr ? bar_->value() : 0;
}

void ScrollBarLink::SetValue(int value)
{
    if (bar_ == nullptr)
        return;
    // Values outside the range bound earlier are pulled to the nearer end. Show follows even if
    // the bar did not move, so the label is always refreshed.
    bar_->setValue(std::clamp(value, bar_->minimum(), bar_->maximum()));
    Show();
}

void ScrollBarLink::Show()
{
    if (buddy_ != nullptr)
        buddy_->setText(QString::number(ScaledValue()));
}

// --- Time signature ------------------------------------------------------------------------

CTimeSignatureDlg::CTimeSignatureDlg(const TIMESIG& time, QWidget* parent, const std::string& title)
    : QDialog(parent)
    , time_(time)
{
    setWindowTitle(title.empty() ? QStringLiteral("Time signature") : QStringFromCp1252(title));
    auto* layout = new QGridLayout(this);
    numerator_ = new NumeratorDisplay(this, kNumerator);
    numeratorSpin_ = new SpinButton(this, kNumeratorSpin);
    denominator_ = new DenominatorDisplay(this, kDenominator);
    denominatorSpin_ = new SpinButton(this, kDenominatorSpin);
    layout->addWidget(numerator_, 0, 1);
    layout->addWidget(numeratorSpin_, 0, 2);
    layout->addWidget(denominator_, 1, 1);
    layout->addWidget(denominatorSpin_, 1, 2);
    layout->addWidget(OkCancelButtons(this), 5, 0, 1, 3);
    denominator_->Attach(time_, denominatorSpin_);
    numerator_->Attach(time_, numeratorSpin_);
}

void CTimeSignatureDlg::accept()
{
    // A local is filled first, so a refused pair leaves time_ as it was and the dialog open.
    TIMESIG time;
    if (TimeSigInit(time, numerator_->Value(), denominator_->Value()) == 0)
        return;
    time_ = time;
    QDialog::accept();
}

int& ResetTimeSignatureOperation()
{
    // Handed out by reference so that accept can write to it; the choice lasts until the program
    // ends.
    static int operation = 0;
    return operation;
}

CResetTimeSignatureDlg::CResetTimeSignatureDlg(const TIMESIG& time, QWidget* parent, const std::string& title)
    : CTimeSignatureDlg(time, parent, title.empty() ? std::string("Reset time signature") : title)
    , original_(time)
{
    // The cast relies on the base constructor having installed a grid layout. That constructor
    // leaves column 0 of the first two rows and the whole of row 2 free for the groups added here.
    auto* layout = static_cast<QGridLayout*>(this->layout());
    auto* from = new QGroupBox(QStringLiteral("From"), this);
    auto* fromLayout = new QVBoxLayout(from);
    auto* fromNumerator = new QLabel(QString::number(time.numerator), from);
    SetControlId(fromNumerator, kFromNumerator);
    auto* fromDenominator = new QLabel(QString::number(time.denominator), from);
    SetControlId(fromDenominator, kFromDenominator);
    fromLayout->addWidget(fromNumerator);
    fromLayout->addWidget(fromDenominator);
    layout->addWidget(from, 0, 0, 2, 1);
    auto* operations = new QGroupBox(QStringLiteral("Operation"), this);
    auto* opLayout = new QVBoxLayout(operations);
    const char* texts[3] = { "Change &upper digit", "Change &lower digit", "Change &digits in proportion" };
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        operations_[i] = new QRadioButton(QString::fromLatin1(texts[i]), operations);
        SetControlId(operations_[i], kUpper + i);
        group->addButton(operations_[i]);
        opLayout->addWidget(operations_[i]);
        // The clicked signal comes from the user and not from setChecked, so checking the
        // remembered button below does not run SetOperation.
        QObject::connect(operations_[i], &QRadioButton::clicked, this, [this, i] { SetOperation(i); });
    }
    layout->addWidget(operations, 2, 0, 1, 3);
    shownIndex_ = DenominatorIndex(time.denominator);
    // Clamped because it is used as an index into the three buttons.
    operation_ = std::clamp(ResetTimeSignatureOperation(), 0, 2);
    operations_[operation_]->setChecked(true);
    ApplyEnabling();
    denominatorSpin_->AddScrollHandler([this](int, int, SpinButton*) { OnDenominatorScrolled(); });
}

void CResetTimeSignatureDlg::ApplyEnabling()
{
    // Operation 0 changes the numerator alone, 1 the denominator alone, and 2 moves the
    // denominator with the numerator following it. For 2 the widget is switched on again after
    // Enable(false), so these two calls must keep their order.
    numerator_->Enable(operation_ == 0);
    if (operation_ == 2)
        numerator_->setEnabled(true);
    denominator_->Enable(operation_ != 0);
}

void CResetTimeSignatureDlg::SetOperation(int operation)
{
    operation_ = operation;
    // Each change of operation starts again from the original signature, dropping edits made under
    // the previous one. shownIndex_ is reset with it because the scroll handler measures movement
    // from there.
    numerator_->SetValue(original_.numerator);
    shownIndex_ = DenominatorIndex(original_.denominator);
    denominator_->SetPosition(shownIndex_);
    ApplyEnabling();
}

void CResetTimeSignatureDlg::OnDenominatorScrolled()
{
    // The spin has moved by one line; in proportion the numerator follows.
    if (operation_ == 2) {
        const int a = shownIndex_;
        const int b = numerator_->Value();
        const int pos = denominator_->Position();
        // The numerator is scaled by two for each position moved. From 6, one position down gives
        // 3; a further one would need 3 / 2, so the denominator goes back with a beep.
        const int c = 1 << std::abs(pos - a);
        if (pos < a) {
            if (b % c == 0) {
                numerator_->SetValue(b / c);
            } else {
                denominator_->SetPosition(a);
                MessageBeep(0);
            }
        } else if (b * c <= 32) {
            numerator_->SetValue(b * c);
        } else {
            denominator_->SetPosition(a);
            MessageBeep(0);
        }
    }
    // Read again from the display because a refused step has put the old position back. This runs
    // for all operations, so the next scroll has a correct starting point.
    shownIndex_ = denominator_->Position();
}

void CResetTimeSignatureDlg::accept()
{
    // Stored before the base class checks the signature, so the operation is remembered even if
    // that check keeps the dialog open. Cancel does not change it.
    ResetTimeSignatureOperation() = operation_;
    CTimeSignatureDlg::accept();
}

// --- Tempo ---------------------------------------------------------------------------------

CTempoDlg::CTempoDlg(const TEMPO& tempo, int showMarking, int mode, QWidget* parent)
    : QDialog(parent)
    , tempo_(tempo)
    , showMarking_(showMarking)
{
    const char* titles[4] = { "Tempo", "Start tempo", "Current tempo", "Change of tempo" };
    // A mode outside 1 to 3 uses the plain title.
    setWindowTitle(QString::fromLatin1(titles[(mode >= 1 && mode <= 3) ? mode : 0]));
    auto* layout = new QGridLayout(this);
    beat_ = new TempoBeatDisplay(this, kBeat);
    beat_->setMinimumSize(32, 32);
    beatSpin_ = new SpinButton(this, kBeatSpin);
    edit_ = new QLineEdit(this);
    SetControlId(edit_, kTempoEdit);
    tempoSpin_ = new SpinButton(this, kTempoSpin);
    tempoSpin_->SetBuddy(edit_, true);
    show_ = new QCheckBox(QStringLiteral("Show tempo marking"), this);
    SetControlId(show_, kShowMarking);
    layout->addWidget(beat_, 0, 0);
    layout->addWidget(beatSpin_, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("="), this), 0, 2);
    layout->addWidget(edit_, 0, 3);
    layout->addWidget(tempoSpin_, 0, 4);
    layout->addWidget(show_, 1, 0, 1, 5);
    layout->addWidget(OkCancelButtons(this), 2, 0, 1, 5);
    beat_->Attach(tempo.beat, beatSpin_);
    link_.Attach(static_cast<int>(tempo.perMinute), tempoSpin_, &beatsPerMinute_);
    show_->setChecked(showMarking != 0);
    edit_->setFocus();
    edit_->selectAll();
}

void CTempoDlg::accept()
{
    // An empty result leaves the dialog open with nothing stored.
    const std::optional<int> perMinute = ReadIntField(this, edit_, 20, 600);
    if (!perMinute)
        return;
    // The typed number goes into the spin button first, because the tempo is built from the spin
    // position and not from the text.
    tempoSpin_->SetPos(*perMinute);
    tempo_ = TempoInit(beat_->Beat(), static_cast<std::uint32_t>(tempoSpin_->Pos()));
    showMarking_ = show_->isChecked() ? 1 : 0;
    QDialog::accept();
}

// --- Swing -----------------------------------------------------------------------------------

std::string CSwingDlg::PercentText(int position)
{
    // Position 8 is 100%, and adding 8 before dividing by 16 rounds to the nearest whole number:
    // position 1 gives 208 / 16 = 13, position 3 gives 608 / 16 = 38.
    return std::to_string((position * 2 * 100 + 8) / 16) + "%";
}

std::string CSwingDlg::RatioText(int position)
{
    // Each entry is (24 + position):(24 - position) in lowest terms: position 3 gives 27:21,
    // written 9:7, and position 8 gives 32:16, written 2:1.
    static constexpr const char* kRatios[9] = { "1:1", "25:23", "13:11", "9:7", "7:5", "29:19", "5:3", "31:17", "2:1" };
    return kRatios[std::clamp(position, 0, 8)];
}

CSwingDlg::CSwingDlg(int factor, bool swingOn, QWidget* parent)
    : QDialog(parent)
    , factor_(factor)
    , swingOn_(swingOn)
{
    setWindowTitle(QStringLiteral("Swing"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Swing factor:"), this), 0, 0);
    auto* display = new QLabel(this);
    SetControlId(display, kDisplay);
    layout->addWidget(display, 0, 1);
    auto* bar = new QScrollBar(Qt::Horizontal, this);
    SetControlId(bar, kBar);
    layout->addWidget(bar, 1, 0, 1, 3);
    auto* full = new MappedBitmapButton(this, kFull);
    // The text is what the button paints if its normal bitmap cannot be loaded.
    full->setText(QStringLiteral("2:1"));
    full->LoadBitmaps(348, 346, 347, 0);
    auto* straightButton = new MappedBitmapButton(this, kStraight);
    straightButton->setText(QStringLiteral("1:1"));
    straightButton->LoadBitmaps(345, 343, 344, 0);
    layout->addWidget(straightButton, 2, 0);
    layout->addWidget(full, 2, 2);
    percent_ = new QLabel(this);
    SetControlId(percent_, kPercent);
    ratio_ = new QLabel(this);
    SetControlId(ratio_, kRatio);
    layout->addWidget(percent_, 3, 0);
    layout->addWidget(ratio_, 3, 1);
    swing_ = new QRadioButton(QStringLiteral("Swing"), this);
    SetControlId(swing_, kSwingRadio);
    straight_ = new QRadioButton(QStringLiteral("Play straight"), this);
    SetControlId(straight_, kStraightRadio);
    layout->addWidget(swing_, 4, 0);
    layout->addWidget(straight_, 4, 1);
    layout->addWidget(OkCancelButtons(this), 5, 0, 1, 3);

    // One bar position stands for two units of the factor, so an odd factor loses its last unit: 5
    // becomes position 2 and comes back from accept as 4.
    link_.Bind(factor / 2, 0, 8, bar, display);
    link_.SetScale(2, 1);
    (swingOn ? swing_ : straight_)->setChecked(true);
    // Read back from the link because Bind may have clamped it. The labels are set directly, not
    // through OnPosition, which would check Play straight at position 0 even when swing was passed
    // as on.
    const int position = link_.Value();
    percent_->setText(QString::fromLatin1(PercentText(position).c_str()));
    ratio_->setText(QString::fromLatin1(RatioText(position).c_str()));
    QObject::connect(bar, &QScrollBar::valueChanged, this, [this](int p) { OnPosition(p); });
    QObject::connect(full, &QAbstractButton::clicked, this, [this] {
        link_.SetValue(8);
        // Called explicitly because the bar emits no change when it is already at this end, and
        // the radio button must still follow the click.
        OnPosition(8);
    });
    QObject::connect(straightButton, &QAbstractButton::clicked, this, [this] {
        link_.SetValue(0);
        OnPosition(0);
    });
}

void CSwingDlg::OnPosition(int position)
{
    // When the bar itself sent the position this sets the value it already has, so no second
    // signal follows and only the display label is refreshed.
    link_.SetValue(position);
    percent_->setText(QString::fromLatin1(PercentText(position).c_str()));
    ratio_->setText(QString::fromLatin1(RatioText(position).c_str()));
    (position == 0 ? straight_ : swing_)->setChecked(true);
}

void CSwingDlg::accept()
{
    swingOn_ = swing_->isChecked();
    // The factor is kept whichever radio button is checked: Play straight with the bar at 5 gives
    // swingOn_ false and factor 10.
    factor_ = link_.Value() * 2;
    QDialog::accept();
}

// --- Run functions ------------------------------------------------------------------------------

int RunTimeSignatureDialog(TIMESIG& time, QWidget* parent, const std::string& title)
{
    CTimeSignatureDlg dialog(time, parent, title);
    if (RunModal(dialog) != QDialog::Accepted)
        return 0;
    time = dialog.Time();
    return 1;
}

int RunResetTimeSignatureDialog(TIMESIG& time, QWidget* parent, const std::string& title)
{
    CResetTimeSignatureDlg dialog(time, parent, title);
    if (RunModal(dialog) != QDialog::Accepted)
        return 0;
    time = dialog.Time();
    return 1;
}

int RunTempoDialog(TEMPO& tempo, QWidget* parent, int mode, int& showMarking)
{
    CTempoDlg dialog(tempo, showMarking, mode, parent);
    if (RunModal(dialog) != QDialog::Accepted)
        return 0;
    // Both results are copied together after OK; on Cancel neither reference is touched.
    tempo = dialog.Tempo();
    showMarking = dialog.ShowMarking();
    return 1;
}

int RunSwingDialog(int& factor, bool& swingOn, QWidget* parent)
{
    CSwingDlg dialog(factor, swingOn, parent);
    if (RunModal(dialog) != QDialog::Accepted)
        return 0;
    // The factor returned is even and lies between 0 and 16, even if the one passed in was not.
    factor = dialog.Factor();
    swingOn = dialog.SwingOn();
    return 1;
}
