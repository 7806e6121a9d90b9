/*
 * Shows the vertical measures of one page kind and edits them in metrics handed in by reference. A
 * moved bar calls its setter, which limits the value to a range worked out from the room left,
 * writes it to the metrics and calls Refresh. Refresh sets all the bars and texts again, since one
 * measure's range depends on the others, and holds refreshing_ meanwhile so that its own changes
 * do not come back as edits. The value texts stay empty until OnSetActive has run.
 */
#include "notation/dialogs/sheets/vertical_spacing_page.h"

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

// An id of 0 means a plain caption that gets no control id.
QLabel* VerticalPageText(const QString& text, QWidget* parent, int id = 0)
{
    auto* label = new QLabel(text, parent);
    if (id != 0)
        SetControlId(label, id);
    return label;
}

// Used as a divisor throughout, so it is held to at least 1.
int VerticalUnitOf(const PageMetrics& m)
{
    return std::max(1, m.UnitY());
}

} // namespace

CPpVrtLayout::CPpVrtLayout(PageMetrics& metrics, int pageKind, Formatter formatY, QWidget* parent)
    : PropertyPage(parent)
    , metrics_(metrics)
    , kind_(pageKind == 0 ? 0 : 1)
    , formatY_(std::move(formatY))
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(
        VerticalPageText(kind_ == 0 ? QStringLiteral("VERTICAL SPACING : 1ST PAGE")
                                    : QStringLiteral("VERTICAL SPACING : 2ND AND SUBSEQUENT PAGES"),
            this, kHeading),
        0, 0, 1, 3);
    auto* picture = new QLabel(this);
    SetControlId(picture, kPicture);
    picture->setPixmap(QPixmap::fromImage(ButtonColourBitmap(kPictureBitmap)));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(picture, 1, 0, 11, 1);
    // The order of the rows fixes the index of each text, and Refresh fills the texts by that
    // index. A row added or moved here needs the same change in its list of values.
    const struct {
        const char* caption;
        int valueId;
        int barId;
        QScrollBar** bar;
    } rows[] = {
        { "Header", kHeaderValue, kHeaderBar, &header_ },
        { "Title", kTitleValue, kTitleBar, &title_ },
        { "Score depth", kScoreDepthValue, 0, nullptr },
        { "Score gap", kScoreGapValue, kScoreGapBar, &scoreGap_ },
        { "Stave gap", kStaveGapValue, kStaveGapBar, &staveGap_ },
        { "Free depth", kFreeValue, 0, nullptr },
        { "Footer", kFooterValue, kFooterBar, &footer_ },
        { "Page depth", kPageDepthValue, 0, nullptr },
        { "Stave depth", kStaveDepthValue, 0, nullptr },
        { "Lines on page", kLinesValue, 0, nullptr },
    };
    int row = 1;
    int text = 0;
    for (const auto& r : rows) {
        grid->addWidget(VerticalPageText(QString::fromLatin1(r.caption), this), row, 1);
        texts_[text] = VerticalPageText(QString(), this, r.valueId);
        grid->addWidget(texts_[text], row, 2);
        if (r.bar != nullptr) {
            auto* bar = new QScrollBar(Qt::Vertical, this);
            SetControlId(bar, r.barId);
            bar->setSingleStep(1);
            bar->setPageStep(1);
            // A spin button: just its two arrows, the up arrow adding one.
            bar->setFixedHeight(2 * bar->sizeHint().width() + 4);
            // Qt emits actionTriggered before it takes over the new slider position, so setting
            // the position here replaces the normal step. The up arrow arrives as a "Sub" step: at
            // value 5 it gives 6 instead of 4, held to the bar's range.
            QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [bar](int action) {
                if (action == QAbstractSlider::SliderSingleStepSub)
                    bar->setSliderPosition(std::min(bar->maximum(), bar->value() + 1));
                else if (action == QAbstractSlider::SliderSingleStepAdd)
                    bar->setSliderPosition(std::max(bar->minimum(), bar->value() - 1));
            });
            grid->addWidget(bar, row, 3);
            *r.bar = bar;
        }
        ++row;
        ++text;
    }
    auto* centre = new QPushButton(QStringLiteral("&Centre"), this);
    SetControlId(centre, kCentre);
    grid->addWidget(centre, row, 1);
    grid->addLayout(units_.Build(this, [this] { Refresh(); }), row + 1, 1, 1, 3);

    const auto bind = [this](QScrollBar* bar, void (CPpVrtLayout::*set)(int)) {
        QObject::connect(bar, &QScrollBar::valueChanged, this, [this, set](int v) {
            if (!refreshing_)
                (this->*set)(v);
        });
    };
    bind(header_, &CPpVrtLayout::SetHeader);
    bind(title_, &CPpVrtLayout::SetTitle);
    bind(footer_, &CPpVrtLayout::SetFooter);
    bind(staveGap_, &CPpVrtLayout::SetStaveGap);
    bind(scoreGap_, &CPpVrtLayout::SetScoreGap);
    QObject::connect(centre, &QPushButton::clicked, this, [this] { Centre(); });
}

// The units left once title, header, footer and a single system with its gap have their place. It
// goes below zero when the page cannot hold even that.
int CPpVrtLayout::Room() const
{
    const int unit = VerticalUnitOf(metrics_);
    return (metrics_.PageDepth()
               - (metrics_.TitleDepth(kind_) + metrics_.HeaderDepth(kind_) + metrics_.FooterDepth(kind_)
                   + metrics_.ScoreDepth() + metrics_.ScoreGap()))
        / unit;
}

CPpVrtLayout::Range CPpVrtLayout::TitleRange() const
{
    // Room has already taken the present title off, so it is added back: with a title of 5 and a
    // room of 20 the title may go up to 25. Header and footer work the same way.
    return { 0, Room() + metrics_.TitleDepth(kind_) / VerticalUnitOf(metrics_) };
}

CPpVrtLayout::Range CPpVrtLayout::HeaderRange() const
{
    return { 0, Room() + metrics_.HeaderDepth(kind_) / VerticalUnitOf(metrics_) };
}

CPpVrtLayout::Range CPpVrtLayout::FooterRange() const
{
    return { 0, Room() + metrics_.FooterDepth(kind_) / VerticalUnitOf(metrics_) };
}

// Gaps are kept as halves, so one step widens each of the gaps between the staves by two units.
// With three staves and a room of 20 the value can rise by 20 / (2 x 2) = 5, but never past the
// half score gap.
CPpVrtLayout::Range CPpVrtLayout::StaveGapRange() const
{
    const int unit = VerticalUnitOf(metrics_);
    const int staveGap = metrics_.Spacing().StaveMargin() / unit;
    int high = metrics_.Spacing().HalfScoreGap() / unit;
    const int staves = metrics_.StaveCount();
    if (staves >= 2)
        high = std::min(high, staveGap + Room() / (2 * (staves - 1)));
    return { kSmallestGap, high };
}

CPpVrtLayout::Range CPpVrtLayout::ScoreGapRange() const
{
    const int unit = VerticalUnitOf(metrics_);
    const int staveGap = metrics_.Spacing().StaveMargin() / unit;
    return { std::max(staveGap, kSmallestGap), metrics_.Spacing().HalfScoreGap() / unit + Room() / 2 };
}

void CPpVrtLayout::Refresh()
{
    const int unit = VerticalUnitOf(metrics_);
    const StaveSpacing& spacing = metrics_.Spacing();
    // setRange and setValue can both emit valueChanged, which would call the setters in the middle
    // of the update.
    refreshing_ = true;
    const auto set = [](QScrollBar* bar, Range r, int value) {
        // A page already too full for one system offers its present value only.
        bar->setRange(std::min(r.low, value), std::max({ r.high, r.low, value }));
        bar->setValue(value);
    };
    set(header_, HeaderRange(), metrics_.HeaderDepth(kind_) / unit);
    set(title_, TitleRange(), metrics_.TitleDepth(kind_) / unit);
    set(footer_, FooterRange(), metrics_.FooterDepth(kind_) / unit);
    set(staveGap_, StaveGapRange(), spacing.StaveMargin() / unit);
    set(scoreGap_, ScoreGapRange(), spacing.HalfScoreGap() / unit);
    refreshing_ = false;
    // In the order of the constructor's rows. The two gaps are doubled because the metrics hold
    // halves.
    const int values[] = {
        metrics_.HeaderDepth(kind_) / unit,
        metrics_.TitleDepth(kind_) / unit,
        metrics_.ScoreDepth() / unit,
        2 * spacing.HalfScoreGap() / unit,
        2 * spacing.StaveMargin() / unit,
        metrics_.FreeDepth(kind_) / unit,
        metrics_.FooterDepth(kind_) / unit,
        metrics_.PageDepth() / unit,
        8,
    };
    for (int i = 0; i < 9; ++i)
        texts_[i]->setText(formatY_(values[i]));
    // A count of systems, not a length, so it does not go through the unit formatter.
    texts_[9]->setText(QString::asprintf("%3d", metrics_.SystemsPerPage(kind_)));
}

// The measures are read afresh each time, since the page for the other kind may have changed the
// shared gaps meanwhile.
void CPpVrtLayout::OnSetActive()
{
    units_.Bind();
    Refresh();
}

// The upper limit is raised to the lower one first because std::clamp needs them in order: on an
// overfull page with no header and a room of -3 the range would be 0 to -3, and the header becomes
// 0.
void CPpVrtLayout::SetHeader(int v)
{
    const Range r = HeaderRange();
    metrics_.SetHeaderDepth(kind_, std::clamp(v, r.low, std::max(r.low, r.high)));
    Refresh();
}

void CPpVrtLayout::SetTitle(int v)
{
    const Range r = TitleRange();
    metrics_.SetPlanDepth(kind_, std::clamp(v, r.low, std::max(r.low, r.high)));
    Refresh();
}

void CPpVrtLayout::SetFooter(int v)
{
    const Range r = FooterRange();
    metrics_.SetFooterDepth(kind_, std::clamp(v, r.low, std::max(r.low, r.high)));
    Refresh();
}

// The half score gap is the upper limit, so a wider stave gap needs the score gap raised first.
void CPpVrtLayout::SetStaveGap(int v)
{
    const Range r = StaveGapRange();
    metrics_.SetStaveGap(std::clamp(v, r.low, std::max(r.low, r.high)));
    Refresh();
}

void CPpVrtLayout::SetScoreGap(int v)
{
    const Range r = ScoreGapRange();
    metrics_.SetScoreGap(std::clamp(v, r.low, std::max(r.low, r.high)));
    Refresh();
}

// Half of all the depth outside the systems, rounded up, goes above the music, and the header's
// share is taken off to get the title. With header 2, footer 0, title 0 and 7 free, that is (9 +
// 1) / 2 - 2 = 3. A header deeper than the half gives a title of 0.
void CPpVrtLayout::Centre()
{
    const int unit = VerticalUnitOf(metrics_);
    const int header = metrics_.HeaderDepth(kind_) / unit;
    const int all = header + metrics_.TitleDepth(kind_) / unit + metrics_.FooterDepth(kind_) / unit
        + metrics_.FreeDepth(kind_) / unit;
    metrics_.SetPlanDepth(kind_, std::max(0, (all + 1) / 2 - header));
    Refresh();
}
