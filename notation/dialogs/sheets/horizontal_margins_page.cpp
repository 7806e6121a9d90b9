/*
 * Runs a property page that edits the left margin and stave width of the PageMetrics object it was
 * given, with no copy of its own. Moving a bar goes through SetLeftMargin or SetStaveWidth, which
 * clamp the value, store it and call Refresh; Refresh then reads everything back from the metrics
 * into the bars and labels. Because Refresh moves the same bars, the refreshing_ flag keeps those
 * moves from being taken as user input.
 */
#include "notation/dialogs/sheets/horizontal_margins_page.h"

#include "notation/dialogs/sys_colour_map.h"
#include "notation/render/page_metrics.h"
#include "platform/ui/control_id.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace {

QLabel* Text(const char* text, QWidget* parent, int id = 0)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    if (id != 0)
        SetControlId(label, id);
    return label;
}

} // namespace

CPpHrzLayout::CPpHrzLayout(PageMetrics& metrics, Formatter formatX, std::function<void()> onLeave, QWidget* parent)
    : PropertyPage(parent)
    , metrics_(metrics)
    , formatX_(std::move(formatX))
    , onLeave_(std::move(onLeave))
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(Text("LEFT AND RIGHT MARGINS - ALL PAGES", this), 0, 0, 1, 3);
    auto* picture = new QLabel(this);
    SetControlId(picture, kPicture);
    picture->setPixmap(QPixmap::fromImage(ButtonColourBitmap(kPictureBitmap)));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(picture, 1, 0, 1, 3);
    grid->addWidget(Text("Left margin", this), 2, 0);
    grid->addWidget(Text("Stave width", this), 2, 1);
    grid->addWidget(Text("Right margin", this), 2, 2);
    left_ = new QScrollBar(Qt::Horizontal, this);
    SetControlId(left_, kLeftBar);
    stave_ = new QScrollBar(Qt::Horizontal, this);
    SetControlId(stave_, kStaveBar);
    for (QScrollBar* bar : { left_, stave_ }) {
        bar->setSingleStep(1);
        bar->setPageStep(1);
    }
    grid->addWidget(left_, 3, 0);
    grid->addWidget(stave_, 3, 1);
    leftText_ = Text("", this, kLeftValue);
    staveText_ = Text("", this, kStaveValue);
    rightText_ = Text("", this, kRightValue);
    grid->addWidget(leftText_, 4, 0);
    grid->addWidget(staveText_, 4, 1);
    grid->addWidget(rightText_, 4, 2);
    auto* centre = new QPushButton(QStringLiteral("&Centre"), this);
    SetControlId(centre, kCentre);
    grid->addWidget(centre, 5, 1);
    grid->addWidget(Text("Music page width", this), 6, 0);
    pageText_ = Text("", this, kPageWidthValue);
    grid->addWidget(pageText_, 6, 1);
    // The callback runs Refresh, which writes to both bars and to the four value labels, so these
    // are created before this point.
    grid->addLayout(units_.Build(this, [this] { Refresh(); }), 7, 0, 1, 3);

    // valueChanged fires for setValue and setRange as well as for dragging, so without the flag a
    // refresh would write to the metrics and start another refresh.
    QObject::connect(left_, &QScrollBar::valueChanged, this, [this](int v) {
        if (!refreshing_)
            SetLeftMargin(v);
    });
    QObject::connect(stave_, &QScrollBar::valueChanged, this, [this](int v) {
        if (!refreshing_)
            SetStaveWidth(v);
    });
    QObject::connect(centre, &QPushButton::clicked, this, [this] { Centre(); });
}

// The divisor is at least 1, so a zero UnitX cannot cause a division by zero. The division drops
// any fraction.
int CPpHrzLayout::ToUnits(int v) const { return v / std::max(1, metrics_.UnitX()); }

void CPpHrzLayout::Refresh()
{
    refreshing_ = true;
    const int page = ToUnits(metrics_.PageWidth());
    const int stave = metrics_.StaveWidthUnits();
    const int left = ToUnits(metrics_.LeftMargin());
    // Each range is set before its value, since a scroll bar forces its value into the current
    // range. The left margin may take what the stave leaves: page 200 and stave 150 give 0 to 50.
    stave_->setRange(std::min(10, page), page);
    stave_->setValue(stave);
    left_->setRange(0, std::max(0, page - stave));
    left_->setValue(left);
    refreshing_ = false;
    // The labels show the metrics' values, not the bars' positions, which may have been limited by
    // a range. formatX_ is called unchecked and so must not be empty.
    leftText_->setText(formatX_(left));
    staveText_->setText(formatX_(stave));
    rightText_->setText(formatX_(ToUnits(metrics_.RightMargin())));
    pageText_->setText(formatX_(page));
}

void CPpHrzLayout::OnSetActive()
{
    units_.Bind();
    Refresh();
}

bool CPpHrzLayout::OnKillActive()
{
    if (onLeave_)
        onLeave_();
    return true;
}

void CPpHrzLayout::SetStaveWidth(int units)
{
    const int page = ToUnits(metrics_.PageWidth());
    // The lower bound is 10, or the page width if that is less, because std::clamp needs ordered
    // bounds: a page of 8 gives 8 to 8.
    metrics_.SetStaveWidthUnits(std::clamp(units, std::min(10, page), page));
    Refresh();
}

void CPpHrzLayout::SetLeftMargin(int units)
{
    const int page = ToUnits(metrics_.PageWidth());
    // With page 100 and stave 80, a request for 35 becomes 20. A stave wider than the page leaves
    // 0 as the one permitted margin.
    metrics_.SetLeftMargin(std::clamp(units, 0, std::max(0, page - metrics_.StaveWidthUnits())));
    Refresh();
}

void CPpHrzLayout::Centre()
{
    const int both = ToUnits(metrics_.LeftMargin()) + ToUnits(metrics_.RightMargin());
    // Subtracting the rounded-down half gives the left side the odd unit: margins totalling 7 put
    // 4 on the left.
    metrics_.SetLeftMargin(both - both / 2);
    Refresh();
}
