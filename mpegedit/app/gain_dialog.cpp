/*
 * Edits a start and an end gain with two scroll bars, a lock box and preset buttons. The gains
 * array holds the real values: bar actions and presets go through SetGains, which clamps them and
 * has Show bring bars and labels into line. Callers use Run, which copies the gains out after OK.
 */
#include "mpegedit/app/gain_dialog.h"

#include "mpegedit/app/control_id.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace vantrim {

GainDialog::GainDialog(int gainStart, int gainEnd, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle("Change gain");
    auto* grid = new QGridLayout(this);
    for (int which = 0; which < 2; ++which) {
        auto* bar = new QScrollBar(Qt::Vertical, this);
        SetControlId(bar, which == 0 ? 511 : 512);
        // The bar runs downwards while gain runs upwards, so a position is 32 - gain: +32 sits at
        // 0 on top, 0 at 32 and -32 at 64.
        bar->setRange(0, 64);
        bar->setSingleStep(1);
        bar->setPageStep(1);
        bar->setMinimumHeight(160);
        // Qt sends actionTriggered after moving the slider position but before the value changes,
        // which lets OnBar choose the final place.
        connect(bar, &QScrollBar::actionTriggered, this, [this, which](int action) { OnBar(which, action); });
        bars_[which] = bar;
        auto* label = new QLabel(this);
        SetControlId(label, which == 0 ? 517 : 518);
        labels_[which] = label;
        const int column = which * 2;
        grid->addWidget(new QLabel("+ 48dB", this), 0, column + 1);
        grid->addWidget(bar, 0, column, 3, 1);
        grid->addWidget(new QLabel("- 48dB", this), 2, column + 1);
        grid->addWidget(label, 3, column, 1, 2);
    }
    lock_ = new QCheckBox("&Lock", this);
    SetControlId(lock_, 515);
    grid->addWidget(lock_, 4, 0, 1, 4);

    auto button = [this](const char* text, int id) {
        auto* b = new QPushButton(text, this);
        SetControlId(b, id);
        // Without this, Enter would press whichever button has the focus instead of OK.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* fadeIn = button("Fade &in", 513);
    QPushButton* fadeOut = button("Fade &out", 514);
    QPushButton* flat = button("&Flat", 519);
    QPushButton* ok = button("OK", 510);
    QPushButton* cancel = button("&Cancel", 509);
    ok->setDefault(true);
    grid->addWidget(fadeIn, 0, 4);
    grid->addWidget(fadeOut, 1, 4);
    grid->addWidget(flat, 2, 4);
    grid->addWidget(ok, 3, 4);
    grid->addWidget(cancel, 4, 4);
    // The presets set both ends and ignore the lock: fade in runs from -48 dB to 0 dB.
    connect(fadeIn, &QPushButton::clicked, this, [this] { SetGains(-32, 0); });
    connect(fadeOut, &QPushButton::clicked, this, [this] { SetGains(0, -32); });
    connect(flat, &QPushButton::clicked, this, [this] { SetGains(0, 0); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last, because Show writes to the bars and labels created above.
    SetGains(gainStart, gainEnd);
}

void GainDialog::OnBar(int which, int action)
{
    int gain = gains_[which];
    switch (action) {
    // Sub actions move a vertical bar up, which here raises the gain.
    case QAbstractSlider::SliderSingleStepSub:
    case QAbstractSlider::SliderPageStepSub:
        gain = std::min(gain + 1, 32);
        break;
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderPageStepAdd:
        gain = std::max(gain - 1, -32);
        break;
    case QAbstractSlider::SliderMove:
        gain = 32 - bars_[which]->sliderPosition();
        break;
    default:
        return;
    }
    // The lock copies the moved bar's gain to the other one, so ticking it changes nothing until a
    // bar is moved.
    int other = gains_[1 - which];
    if (lock_->isChecked())
        other = gain;
    if (which == 0)
        SetGains(gain, other);
    else
        SetGains(other, gain);
}

void GainDialog::SetGains(int start, int end)
{
    gains_[0] = std::clamp(start, -32, 32);
    gains_[1] = std::clamp(end, -32, 32);
    Show();
}

void GainDialog::Show()
{
    for (int which = 0; which < 2; ++which) {
        // The bar is set after the action: keep its own handling from moving it again.
        bars_[which]->blockSignals(true);
        // Value and slider position are both set, since Qt copies the position into the value once
        // the action signal returns.
        bars_[which]->setValue(32 - gains_[which]);
        bars_[which]->setSliderPosition(32 - gains_[which]);
        bars_[which]->blockSignals(false);
    }
    // One step is 1.5 dB: a gain of 10 shows as 15.0 and -32 as -48.0.
    labels_[0]->setText(QString::asprintf(" from %2.1fdB", gains_[0] * 15 / 10.0));
    labels_[1]->setText(QString::asprintf(" to %2.1fdB", gains_[1] * 15 / 10.0));
}

bool GainDialog::Run(QWidget* parent, int& gainStart, int& gainEnd)
{
    GainDialog dialog(gainStart, gainEnd, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    gainStart = dialog.GainStart();
    gainEnd = dialog.GainEnd();
    return true;
}

} // namespace vantrim
