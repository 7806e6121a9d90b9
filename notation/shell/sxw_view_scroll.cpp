// Scrolling the score view: the scroll origin (page and offset in the
// drawer's DrawArea), the scroll bars (in logical units), scrolling by
// amounts, bringing a point into view, zoom, refresh and auto-scroll.
#include "notation/shell/sxw_view.h"
#include "notation/shell/text_entry.h"

#include "fontlib/sxw_font_api.h"

#include "notation/score/score.h"
#include "notation/shell/printer_page_layout.h"

#include <QScrollBar>
#include <QTimerEvent>

#include <algorithm>
#include <cstdlib>
#include <cstring>

CSize CSxwView::ScoreExtent() const
{
    const PageMetrics& m = drawer_->Metrics();
    return CSize(m.PageWidth(), std::max(1, PageCount()) * m.PageDepth());
}

CPoint CSxwView::Origin() const
{
    const DrawArea& a = drawer_->Area();
    return CPoint(a.origin.x, a.page * drawer_->Metrics().PageDepth() + a.origin.y);
}

int CSxwView::SetOriginX(int x)
{
    const int limit = std::max(0, ScoreExtent().cx - ClientRect().Width());
    x = std::clamp(x, 0, limit);
    drawer_->Area().origin.x = x;
    return x;
}

int CSxwView::SetOriginY(int y)
{
    const int depth = drawer_->Metrics().PageDepth();
    const int limit = std::max(0, ScoreExtent().cy - ClientRect().Height());
    y = std::clamp(y, 0, limit);
    DrawArea& a = drawer_->Area();
    a.page = depth > 0 ? y / depth : 0;
    a.origin.y = y - a.page * depth;
    return y;
}

void CSxwView::SyncScrollBarsFromOrigin()
{
    updatingBars_ = true;
    const CPoint o = Origin();
    horizontalScrollBar()->setValue(o.x);
    verticalScrollBar()->setValue(o.y);
    updatingBars_ = false;
}

void CSxwView::UpdateScrollBars()
{
    if (updatingBars_)
        return;
    updatingBars_ = true;
    const CSize extent = ScoreExtent();
    const CRect client = ClientRect();
    horizontalScrollBar()->setRange(0, std::max(0, extent.cx - client.Width()));
    horizontalScrollBar()->setPageStep(std::max(1, client.Width()));
    horizontalScrollBar()->setSingleStep(std::max(1, 2 * drawer_->Metrics().UnitX()));
    verticalScrollBar()->setRange(0, std::max(0, extent.cy - client.Height()));
    verticalScrollBar()->setPageStep(std::max(1, client.Height()));
    verticalScrollBar()->setSingleStep(std::max(1, 4 * drawer_->Metrics().UnitY()));
    const CPoint o = Origin();
    SetOriginX(o.x);
    SetOriginY(o.y);
    updatingBars_ = false;
    SyncScrollBarsFromOrigin();
}

void CSxwView::scrollContentsBy(int /*dx*/, int /*dy*/)
{
    if (updatingBars_)
        return;
    // The bars count in logical units: their values are the new origin.
    const CPoint o = Origin();
    MoveOrigin(horizontalScrollBar()->value() - o.x, verticalScrollBar()->value() - o.y, true);
}

bool CSxwView::ScrollByLogical(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return false;
    return MoveOrigin(dx, dy, false);
}

bool CSxwView::MoveOrigin(int dx, int dy, bool fromScrollBars)
{
    // With a picture up to date the pixels move and only the strips the
    // move uncovers are painted; the caret's marker moves with the music.
    const bool shift = !dirty_ && !surface_.isNull() && surface_.size() == viewport()->size();
    if (shift)
        ++markerFrozen_;
    caret_.Hide();
    const CPoint before = Origin();
    const int x = SetOriginX(before.x + dx);
    const int y = SetOriginY(before.y + dy);
    const int movedX = x - before.x;
    const int movedY = y - before.y;
    const bool moved = movedX != 0 || movedY != 0;
    if (moved) {
        // A drag in progress keeps its anchor on the music.
        pressPoint_.x -= movedX;
        pressPoint_.y -= movedY;
        if (!fromScrollBars)
            SyncScrollBarsFromOrigin();
    }
    // Showing the caret again puts it at its new place.
    caret_.Show();
    if (moved && IsTextEntryOpen())
        textEntry_->Place(); // the editor moves with its syllable
    if (moved) {
        if (!shift || !ShiftSurface(movedX, movedY))
            dirty_ = true;
        viewport()->update();
    }
    if (shift)
        --markerFrozen_;
    return moved;
}

bool CSxwView::ShiftSurface(int dx, int dy)
{
    const int w = surface_.width();
    const int h = surface_.height();
    if (std::abs(dx) >= w || std::abs(dy) >= h || surface_.depth() != 32)
        return false;
    // New pixel (X, Y) is old pixel (X + dx, Y + dy); rows are copied in the
    // order that never overwrites a row still to be read.
    const qsizetype stride = surface_.bytesPerLine();
    uchar* bits = surface_.bits();
    const std::size_t count = static_cast<std::size_t>(w - std::abs(dx)) * 4u;
    const int toX = std::max(0, -dx) * 4;
    const int fromX = std::max(0, dx) * 4;
    auto copyRow = [&](int row) {
        std::memmove(bits + row * stride + toX, bits + (row + dy) * stride + fromX, count);
    };
    if (dy >= 0) {
        for (int row = 0; row < h - dy; ++row)
            copyRow(row);
    } else {
        for (int row = h - 1; row >= -dy; --row)
            copyRow(row);
    }
    if (dx != 0) {
        const CRect strip = dx > 0 ? CRect(w - dx, 0, w, h) : CRect(0, 0, -dx, h);
        PaintRect(&strip);
    }
    if (dy != 0) {
        const CRect strip = dy > 0 ? CRect(0, h - dy, w, h) : CRect(0, 0, w, -dy);
        PaintRect(&strip);
    }
    return true;
}

int CSxwView::LineStep(int direction) const
{
    const PageMetrics& m = drawer_->Metrics();
    const int basic = 4 * m.UnitY();
    const DrawArea& a = drawer_->Area();
    const int top = a.origin.y;
    const int bottom = top + ClientRect().Height();
    const int lines = m.LineCount();
    const int staves = m.StaveCount();
    // Stave rectangles in the coordinates of the origin's page, line by line.
    int step = 0;
    if (direction > 0) {
        // The stave after the last one whose top shows (tops grow line by
        // line and stave by stave): its bottom to the window's bottom edge.
        bool seenVisible = false;
        bool done = false;
        for (int n = 0; n < lines && !done; ++n) {
            const int y = m.LineY(n, a.page);
            for (int s = 0; s < staves && !done; ++s) {
                if (y + m.StaveOffset(n, s) < bottom) {
                    seenVisible = true;
                    continue;
                }
                if (seenVisible)
                    step = y + m.StaveBottom(n, s) - bottom - 1;
                done = true;
            }
        }
    } else {
        // The stave before the first one whose bottom shows: its top to the
        // window's top edge; above the first stave of the first line, 17.
        int previousTop = -1;
        bool found = false;
        for (int n = 0; n < lines && !found; ++n) {
            const int y = m.LineY(n, a.page);
            for (int s = 0; s < staves; ++s) {
                if (y + m.StaveBottom(n, s) > top) {
                    step = previousTop >= 0 ? top - previousTop - 1 : 17;
                    found = true;
                    break;
                }
                previousTop = y + m.StaveOffset(n, s);
            }
        }
    }
    return std::max(basic, step);
}

void CSxwView::ConnectScrollSteps()
{
    // The arrows of the vertical bar step by staves (the slider has moved by
    // the single step when the action arrives; it is set to the stave step).
    QScrollBar* bar = verticalScrollBar();
    QObject::connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar](int action) {
        if (GetScore() == nullptr
            || (action != QAbstractSlider::SliderSingleStepAdd && action != QAbstractSlider::SliderSingleStepSub))
            return;
        const int direction = action == QAbstractSlider::SliderSingleStepAdd ? 1 : -1;
        bar->setSliderPosition(Origin().y + direction * LineStep(direction));
    });
}

bool CSxwView::ScrollPointIntoView(CPoint p)
{
    const PageMetrics& m = drawer_->Metrics();
    const int u = m.UnitY();
    const int ux = m.UnitX();
    const int margin = m.Spacing().StaveMargin();
    const CRect visible = drawer_->VisibleRect();
    int dx = 0;
    int dy = 0;
    if (p.y + u > visible.bottom)
        dy = p.y + u - visible.bottom + margin + 8 * u;
    else if (p.y - u < visible.top)
        dy = -(visible.top - (p.y - u) + margin + 8 * u);
    if (p.x + ux > visible.right)
        dx = p.x + 9 * ux - visible.right;
    else if (p.x < visible.left)
        dx = p.x - visible.left - 8 * ux;
    return ScrollByLogical(dx, dy);
}

void CSxwView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (drawer_->Metrics().Score() == nullptr)
        return;
    caret_.Hide();
    UpdateScrollBars();
    dirty_ = true;
    caret_.Show();
}

void CSxwView::Refresh()
{
    caret_.Hide();
    UpdateScrollBars();
    dirty_ = true;
    viewport()->repaint();
    caret_.Show();
}

int CSxwView::NextZoomSize(int size, int direction)
{
    if (direction > 0) {
        if (size >= kZoomInLimit)
            return 0;
        return size <= 1 ? 2 : size * 3 / 2;
    }
    if (size <= 2)
        return 0;
    return size * 3 / 4;
}

bool CSxwView::ZoomStep(int direction)
{
    if (PrinterLayoutOf(GetScore()) == nullptr)
        return false;
    const int size = drawer_->Metrics().UnitY();
    const int next = NextZoomSize(size, direction);
    if (next <= 0)
        return false;
    // The bitmap music font serves the small sizes, the scalable one the
    // rest; a step across size 3 changes the font.
    int fontId = drawer_->MusicFontId();
    if (size < 3 && next >= 3)
        fontId = SxwFontIdDefault(1);
    else if (size >= 3 && next < 3)
        fontId = SxwFontIdDefault(0);
    if (!SetScreenMusicFont(fontId, next))
        return false;
    caret_.Hide();
    caret_.ScrollIntoView();
    caret_.Show();
    return true;
}

void CSxwView::StartAutoScroll(int period)
{
    if (period == 0) {
        StopAutoScroll();
        return;
    }
    if (static_cast<std::uint32_t>(period) == autoScrollPeriod_)
        return;
    StopAutoScroll();
    autoScrollTimer_ = startTimer(period);
    if (autoScrollTimer_ != 0)
        autoScrollPeriod_ = static_cast<std::uint32_t>(period);
}

void CSxwView::StopAutoScroll()
{
    if (autoScrollTimer_ != 0)
        killTimer(autoScrollTimer_);
    autoScrollTimer_ = 0;
    autoScrollPeriod_ = 0;
}

void CSxwView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != autoScrollTimer_) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    if (buttonDown_ == 0) {
        StopAutoScroll();
        return;
    }
    const QPoint q = viewport()->mapFromGlobal(QCursor::pos());
    const CRect client = ClientRect();
    const int dx = q.x() >= client.right ? q.x() - client.right + 1 : (q.x() < 0 ? q.x() : 0);
    const int dy = q.y() >= client.bottom ? q.y() - client.bottom + 1 : (q.y() < 0 ? q.y() : 0);
    if (dx != 0 || dy != 0)
        ScrollByLogical(dx, dy);
}
