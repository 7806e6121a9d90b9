/*
 * Shows the default printer's page beside the page the music is laid out for, as dimensions and as
 * a scaled sketch, and can move the music onto the printer's page. The sketch widget keeps no
 * shapes: at each paint it asks SketchShapes, which computes them from the working copy.
 * SetMusicToPrinter makes its checks before it writes anything, so a refusal leaves the working
 * copy unchanged. After a change, Refresh rewrites the texts and schedules a repaint.
 */
#include "notation/dialogs/sheets/page_size_page.h"

#include "notation/dialogs/sheets/page_format_work.h"
#include "platform/ui/control_id.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QLabel* PageSizeText(const QString& text, QWidget* parent, int id = 0)
{
    auto* label = new QLabel(text, parent);
    if (id != 0)
        SetControlId(label, id);
    return label;
}

// The owner-drawn sketch: both pages and the systems, scaled into the
// control keeping the pages' proportions.
class PageSketchView : public QWidget {
public:
    // Just stores the reference to the page, so it can be created while the page's own constructor
    // is still running.
    PageSketchView(const CPpPgLayout& page, QWidget* parent)
        : QWidget(parent)
        , page_(page)
    {
        setMinimumSize(120, 150);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Button));
        const CPpPgLayout::Sketch shapes = page_.SketchShapes();
        // Both pages start at the same origin, and their union sets one common scale, so their
        // sizes can be compared by eye.
        const QRect extent = shapes.music.united(shapes.printer);
        // An empty extent stops here, before the divisions below.
        if (extent.width() <= 0 || extent.height() <= 0)
            return;
        // An outline drawn with drawRect reaches one pixel past the rectangle's width and height,
        // hence the extra pixel at the right and bottom.
        const QRect area = rect().adjusted(2, 2, -3, -3);
        // The smaller ratio makes both directions fit. In a 115 by 145 area, an extent of 4600 by
        // 2900 gives 0.025 and 0.05, so 0.025 is used.
        const double scale = std::min(static_cast<double>(area.width()) / extent.width(),
            static_cast<double>(area.height()) / extent.height());
        // A height of at least one pixel keeps a thin system visible at small scales.
        const auto map = [&](const QRect& r) {
            return QRectF(area.left() + r.left() * scale, area.top() + r.top() * scale, r.width() * scale,
                std::max(1.0, r.height() * scale));
        };
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(map(shapes.music));
        painter.setBrush(palette().color(QPalette::Dark));
        for (const QRect& system : shapes.systems)
            painter.drawRect(map(system));
        // The printer outline is drawn last, so it stays visible where it coincides with the music
        // page or crosses a system.
        painter.setPen(Qt::white);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(map(shapes.printer));
    }

private:
    const CPpPgLayout& page_;
};

} // namespace

CPpPgLayout::CPpPgLayout(
    PageFormatWork& work, const CDeviceCaps& defaultPrinter, PageText pageText, Warn warn, QWidget* parent)
    : PropertyPage(parent)
    , work_(work)
    , printer_(defaultPrinter)
    , pageText_(std::move(pageText))
    , warn_(std::move(warn))
{
    auto* outer = new QGridLayout(this);
    outer->addWidget(PageSizeText(QStringLiteral("Printer and music page dimensions"), this), 0, 0, 1, 2);
    sketch_ = new PageSketchView(*this, this);
    SetControlId(sketch_, kSketch);
    outer->addWidget(sketch_, 1, 0, 3, 1);

    auto* sizes = new QGridLayout();
    sizes->addWidget(PageSizeText(QStringLiteral("Printer"), this), 0, 1);
    sizes->addWidget(PageSizeText(QStringLiteral("Music"), this), 0, 2);
    sizes->addWidget(PageSizeText(QStringLiteral("Width:"), this), 1, 0);
    sizes->addWidget(PageSizeText(QStringLiteral("Height:"), this), 2, 0);
    // The order matters: i % 2 picks the width or height row and i / 2 the printer or music
    // column, so index 2 lands in row 1, column 2. Refresh fills texts_ in this same order.
    const int ids[4] = { kPrinterWidth, kPrinterHeight, kMusicWidth, kMusicHeight };
    for (int i = 0; i < 4; ++i) {
        texts_[i] = PageSizeText(QString(), this, ids[i]);
        sizes->addWidget(texts_[i], 1 + i % 2, 1 + i / 2);
    }
    outer->addLayout(sizes, 1, 1);

    auto* group = new QGroupBox(QStringLiteral("Sketch..."), this);
    auto* groupLayout = new QVBoxLayout(group);
    firstPage_ = new QRadioButton(QStringLiteral("1st page"), group);
    SetControlId(firstPage_, kFirstPageRadio);
    laterPages_ = new QRadioButton(QStringLiteral("2nd and subsequent pages"), group);
    SetControlId(laterPages_, kLaterPagesRadio);
    firstPage_->setChecked(true);
    groupLayout->addWidget(firstPage_);
    groupLayout->addWidget(laterPages_);
    outer->addWidget(group, 2, 1);

    auto* toPrinter = new QPushButton(QStringLiteral("Set music to &Printer page"), this);
    SetControlId(toPrinter, kSetToPrinter);
    outer->addWidget(toPrinter, 3, 1);
    outer->addLayout(units_.Build(this, [this] { Refresh(); }), 4, 1);

    QObject::connect(firstPage_, &QRadioButton::clicked, this, [this] { SetSketchKind(0); });
    QObject::connect(laterPages_, &QRadioButton::clicked, this, [this] { SetSketchKind(1); });
    QObject::connect(toPrinter, &QPushButton::clicked, this, [this] { SetMusicToPrinter(); });
}

void CPpPgLayout::OnSetActive()
{
    units_.Bind();
    Refresh();
}

void CPpPgLayout::SetSketchKind(int kind)
{
    // Values other than 0 count as the later pages, so the index passed to the metrics is 0 or 1.
    sketchKind_ = kind == 0 ? 0 : 1;
    // A checked button in an exclusive group ignores setChecked(false); it is checking the other
    // one that clears it. The pair of calls therefore works in either direction, and setChecked
    // does not emit clicked, so this method is not entered again.
    firstPage_->setChecked(sketchKind_ == 0);
    laterPages_->setChecked(sketchKind_ == 1);
    sketch_->update();
}

void CPpPgLayout::Refresh()
{
    // The flag selects the height when true and the width when false. Without a formatter the
    // labels stay as they are, but the sketch is still repainted.
    if (pageText_) {
        texts_[0]->setText(pageText_(printer_, false));
        texts_[1]->setText(pageText_(printer_, true));
        texts_[2]->setText(pageText_(work_.printer, false));
        texts_[3]->setText(pageText_(work_.printer, true));
    }
    sketch_->update();
}

CPpPgLayout::Sketch CPpPgLayout::SketchShapes() const
{
    const PageMetrics& m = work_.metrics;
    // The metrics count in font cells while the page sizes are in printer dots, so positions and
    // sizes are multiplied by the cell of the current size.
    const C2Vect cell = work_.CellOf(work_.FontSize());
    Sketch out;
    out.music = QRect(0, 0, work_.printer.horzRes, work_.printer.vertRes);
    out.printer = QRect(0, 0, printer_.horzRes, printer_.vertRes);
    const int pitch = m.ScoreDepth() + m.ScoreGap();
    const int systems = m.SystemsPerPage(sketchKind_);
    // As on paper: a page without a header or title keeps its music a
    // fiftieth of the page's depth from the top edge.
    const int first = std::max(m.TopArea(sketchKind_), m.PaperEdge());
    for (int i = 0; i < systems; ++i) {
        // With a first top of 5 and a pitch of 40, the systems start at 5, 45 and 85 cells; a cell
        // 8 dots high puts them at 40, 360 and 680.
        const int top = first + i * pitch;
        out.systems.emplace_back(m.LeftMargin() * cell.x, top * cell.y, m.StaveWidth() * cell.x,
            std::max(1, m.ScoreDepth() * cell.y));
    }
    return out;
}

bool CPpPgLayout::SetMusicToPrinter()
{
    const int size = work_.FontSize();
    const C2Vect cell = printer_.DefaultMusicFontCell(size);
    // The cell sizes are divisors below, so zero must be turned away here; this refusal gives no
    // warning.
    if (cell.x <= 0 || cell.y <= 0 || printer_.horzRes <= 0 || printer_.vertRes <= 0)
        return false;
    // Counts whole cells only: 4800 dots with a cell 22 wide give 218.
    const int width = printer_.horzRes / cell.x;
    const int depth = printer_.vertRes / cell.y;
    PageMetrics& m = work_.metrics;
    if (width < m.StaveWidth()) {
        if (warn_)
            warn_(kTooNarrowWarning);
        return false;
    }
    // Applies the change in page depth to the smaller used depth of the two page kinds, and
    // requires room for one system with its gap. If 200 is used and the page shrinks from 280 to
    // 120, 40 remains, which is too little for a system and gap of 45.
    const int used = std::min(m.UsedDepth(0), m.UsedDepth(1));
    if (used + (depth - m.PageDepth()) < m.ScoreDepth() + m.ScoreGap()) {
        if (warn_)
            warn_(kTooShortWarning);
        return false;
    }
    // This must come before the printer is replaced, because CellOf measures on work_.printer and
    // would otherwise compare the new cell with itself.
    if (cell != work_.CellOf(size))
        work_.fontChanged = true;
    work_.printer = printer_;
    // The page plan is computed last, once the new page size and margins are in place.
    m.SetPageSize(width, depth);
    m.UpdateMargins();
    m.ComputePagePlan();
    Refresh();
    return true;
}
