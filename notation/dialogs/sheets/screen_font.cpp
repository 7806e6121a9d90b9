/*
 * Lets the user pick the scalable or raster music font together with a zoom position, and keeps
 * the two choices consistent. The dialog edits its own copy of the settings. Zoom changes go
 * through OnScroll or Smallest to UpdateEnabling, which sets the radio buttons, and accept writes
 * the controls back into the copy. The caller receives that copy only after OK.
 */
#include "notation/dialogs/sheets/screen_font.h"

#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

CScreenFontDlg::CScreenFontDlg(const ScreenFontSettings& settings, QWidget* parent)
    : QDialog(parent)
    , settings_(settings)
{
    setWindowTitle(QStringLiteral("Music font on screen"));
    auto* layout = new QVBoxLayout(this);
    auto* fontGroup = new QGroupBox(QStringLiteral("Music symbol font"), this);
    auto* fontLayout = new QVBoxLayout(fontGroup);
    scalable_ = new QRadioButton(QStringLiteral("Scalable"), fontGroup);
    SetControlId(scalable_, kScalable);
    raster_ = new QRadioButton(QStringLiteral("Raster"), fontGroup);
    SetControlId(raster_, kRaster);
    fontLayout->addWidget(scalable_);
    fontLayout->addWidget(raster_);
    layout->addWidget(fontGroup);

    auto* zoomGroup = new QGroupBox(QStringLiteral("Zoom"), this);
    auto* zoomLayout = new QHBoxLayout(zoomGroup);
    auto* bar = new QScrollBar(Qt::Horizontal, zoomGroup);
    SetControlId(bar, kZoom);
    auto* percent = new QLabel(zoomGroup);
    SetControlId(percent, kPercent);
    zoomLayout->addWidget(bar, 1);
    zoomLayout->addWidget(percent);
    zoomLayout->addWidget(new QLabel(QStringLiteral("%"), zoomGroup));
    layout->addWidget(zoomGroup);

    auto* smallest = new QPushButton(QStringLiteral("&Smallest magnification"), this);
    SetControlId(smallest, kSmallest);
    layout->addWidget(smallest);
    auto* stave = new QLabel(QStringLiteral("Printer stave: %1 points").arg(settings_.printerStavePoints), this);
    SetControlId(stave, kPrinterStave);
    layout->addWidget(stave);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // With a multiplier of 100, position 3 reads as 150 percent. A position outside 2 to 20 is
    // pulled to the nearer end before it reaches the bar.
    zoom_.SetScale(settings_.multiplier, 2);
    zoom_.Bind(std::clamp(settings_.position, 2, 20), 2, 20, bar, percent);
    // Clearing the choice first makes the statement below check the raster button even when the
    // caller asked for the scalable font.
    if (!settings_.scalableAvailable) {
        settings_.scalableChosen = false;
        scalable_->setEnabled(false);
    }
    (settings_.scalableChosen ? scalable_ : raster_)->setChecked(true);
    UpdateEnabling(false);

    // Connected after Bind so that setting the initial position cannot run OnScroll, which would
    // replace a stored scalable choice at position 2 with raster.
    connect(bar, &QScrollBar::valueChanged, this, [this] { OnScroll(); });
    connect(smallest, &QPushButton::clicked, this, [this] { Smallest(); });
}

// With changed false the checked button stays as it is. With true it follows the zoom: position 2
// checks raster, position 3 checks scalable, or raster when no scalable font is available.
void CScreenFontDlg::UpdateEnabling(bool changed)
{
    const int p = zoom_.Value();
    scalable_->setEnabled(settings_.scalableAvailable);
    raster_->setEnabled(p == 2);
    if (changed)
        (p == 2 || !settings_.scalableAvailable ? raster_ : scalable_)->setChecked(true);
}

void CScreenFontDlg::OnScroll()
{
    zoom_.SetValue(zoom_.Value()); // the percentage follows
    UpdateEnabling(true);
}

void CScreenFontDlg::Smallest()
{
    raster_->setChecked(true);
    zoom_.SetValue(2);
    // A bar already at 2 emits no valueChanged, so the buttons are updated directly.
    UpdateEnabling(true);
}

void CScreenFontDlg::accept()
{
    settings_.scalableChosen = scalable_->isChecked();
    settings_.position = zoom_.Value();
    QDialog::accept();
}

std::optional<ScreenFontSettings> RunScreenFontDialog(const ScreenFontSettings& settings, QWidget* parent)
{
    CScreenFontDlg dialog(settings, parent);
    if (RunModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.Settings();
}
