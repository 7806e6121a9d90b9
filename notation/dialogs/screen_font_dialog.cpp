/*
 * Ties a zoom scroll bar to a pair of font radios, so that raster goes with the smallest position
 * and scalable, where there is one, with the larger ones. The constructor builds the controls from
 * the values handed in; after that a scroll change refreshes the percentage and passes through
 * UpdateEnabling. The members keep their starting values while the user works. On OK, accept
 * copies the controls into them and the run function hands the two results to its caller.
 */
#include "notation/dialogs/screen_font_dialog.h"

#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

// The input is made consistent before any control exists: a scalable choice is dropped when that
// font is not available, and the position is clamped, so 1 becomes 2 and 25 becomes 20.
ScreenFontDlg::ScreenFontDlg(bool scalableAvailableIn, bool scalableChosenIn, int positionIn, int multiplierIn,
    int printerStavePointsIn, QWidget* parent)
    : QDialog(parent)
    , scalableAvailable(scalableAvailableIn)
    , scalableChosen(scalableChosenIn && scalableAvailableIn)
    , position(std::clamp(positionIn, kMinPosition, kMaxPosition))
    , multiplier(multiplierIn)
    , printerStavePoints(printerStavePointsIn)
{
    setWindowTitle(QStringLiteral("Music font on screen"));
    auto* layout = new QVBoxLayout(this);

    auto* fontGroup = new QGroupBox(QStringLiteral("Music symbol font"), this);
    auto* fontLayout = new QVBoxLayout(fontGroup);
    scalable_ = new QRadioButton(QStringLiteral("Scalable"), fontGroup);
    raster_ = new QRadioButton(QStringLiteral("Raster"), fontGroup);
    SetControlId(scalable_, kScalableRadio);
    SetControlId(raster_, kRasterRadio);
    fontLayout->addWidget(scalable_);
    fontLayout->addWidget(raster_);
    layout->addWidget(fontGroup);

    auto* zoomGroup = new QGroupBox(QStringLiteral("Zoom"), this);
    auto* zoomLayout = new QGridLayout(zoomGroup);
    scroll_ = new QScrollBar(Qt::Horizontal, zoomGroup);
    scroll_->setRange(kMinPosition, kMaxPosition);
    scroll_->setPageStep(1);
    // Set before valueChanged is connected, so the starting position does not move the font radio.
    scroll_->setValue(position);
    SetControlId(scroll_, kZoomScroll);
    percent_ = new QLabel(zoomGroup);
    SetControlId(percent_, kPercentText);
    zoomLayout->addWidget(scroll_, 0, 0, 1, 3);
    zoomLayout->addWidget(percent_, 1, 0);
    zoomLayout->addWidget(new QLabel(QStringLiteral("%"), zoomGroup), 1, 1);
    auto* smallest = new QPushButton(QStringLiteral("&Smallest magnification"), zoomGroup);
    SetControlId(smallest, kSmallestButton);
    zoomLayout->addWidget(smallest, 2, 0, 1, 3);
    layout->addWidget(zoomGroup);

    auto* printer = new QLabel(QStringLiteral("Printer stave: %1 points").arg(printerStavePoints), this);
    SetControlId(printer, kPrinterStaveText);
    layout->addWidget(printer);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &ScreenFontDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ScreenFontDlg::reject);

    (scalableChosen ? scalable_ : raster_)->setChecked(true);
    // Filled in directly because valueChanged fires only on a later change. The halving is
    // whole-number division: position 5 with multiplier 25 gives 125 / 2 = 62.
    percent_->setText(QString::number(Percentage(position, multiplier)));
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int value) {
        percent_->setText(QString::number(Percentage(value, multiplier)));
        UpdateEnabling(true);
    });
    // At position 2 scalable can still be checked, and setValue then changes nothing and emits no
    // signal. The direct calls select raster in that case too.
    connect(smallest, &QPushButton::clicked, this, [this] {
        raster_->setChecked(true);
        scroll_->setValue(kMinPosition);
        UpdateEnabling(true);
    });
    UpdateEnabling(false);
}

// Without a scalable font, any position above 2 disables both radios and raster stays the checked
// one.
void ScreenFontDlg::UpdateEnabling(bool changed)
{
    const int p = scroll_->value();
    scalable_->setEnabled(scalableAvailable);
    raster_->setEnabled(p == kMinPosition);
    if (!changed)
        return;
    if (p == kMinPosition || !scalableAvailable)
        raster_->setChecked(true);
    else
        scalable_->setChecked(true);
}

void ScreenFontDlg::accept()
{
    scalableChosen = scalable_->isChecked();
    position = scroll_->value();
    QDialog::accept();
}

int RunScreenFontDialog(QWidget* parent, bool scalableAvailable, bool& scalableChosen, int& position,
    int multiplier, int printerStavePoints)
{
    ScreenFontDlg dialog(scalableAvailable, scalableChosen, position, multiplier, printerStavePoints, parent);
    if (RunModal(dialog) != QDialog::Accepted)
        return 0;
    // Reached only after OK, so Cancel leaves the caller's variables alone. A position that came
    // in out of range goes back clamped.
    scalableChosen = dialog.scalableChosen;
    position = dialog.position;
    return 1;
}
