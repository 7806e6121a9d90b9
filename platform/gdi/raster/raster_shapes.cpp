// The raster back end: polylines, curves, polygons and ellipses. Qt renders
// coverage masks (antialiasing off); the engine writes the pixels.
#include "platform/gdi/internal/qt_points.h"
#include "platform/gdi/internal/pixel_ops.h"
#include "platform/gdi/raster/raster_backend.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gdi {

namespace {
// The smallest rectangle holding the pixel of each point, grown by `margin` on all sides. Right
// and bottom are exclusive, hence the + 1: points (2,3) and (5,3) with margin 2 give (2,3,6,4),
// then (0,1,8,6). `pts` must not be empty, since its first point seeds the rectangle.
CRect PointsBounds(const std::vector<CPoint>& pts, int margin)
{
    CRect b(pts.front().x, pts.front().y, pts.front().x + 1, pts.front().y + 1);
    for (const CPoint& p : pts)
        b.UnionRect(b, CRect(p.x, p.y, p.x + 1, p.y + 1));
    b.InflateRect(margin, margin);
    return b;
}

// Points of cubic Bezier curves (device), flattened into short straight pieces.
std::vector<CPoint> Flatten(const std::vector<CPoint>& c)
{
    // Expects a start point followed by groups of three (two control points and an end point);
    // leftover points that do not complete a group are ignored. `c` must not be empty.
    std::vector<CPoint> out { c.front() };
    for (std::size_t i = 0; i + 3 < c.size(); i += 3) {
        const CPoint p0 = c[i], p1 = c[i + 1], p2 = c[i + 2], p3 = c[i + 3];
        const double len = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y)
            + std::hypot(p3.x - p2.x, p3.y - p2.y);
        // The control polygon is at least as long as the curve, so this gives pieces of about
        // three pixels or less until the cap is reached. A length of 90 gives 30 pieces; a length
        // of 2 gives 0, raised to 1 so that the end point is still reached.
        const int n = std::clamp(static_cast<int>(len / 3), 1, 512);
        for (int k = 1; k <= n; ++k) {
            // At k = n, t is exactly 1 and u is 0, so the last piece ends on p3 and the next curve
            // starts there without a gap.
            const double t = static_cast<double>(k) / n, u = 1 - t;
            const double x
                = u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x;
            const double y
                = u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y;
            const CPoint q(static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y)));
            // Neighbouring steps can round to the same pixel; dropping repeats avoids pieces of
            // zero length. A curve that stays on one pixel leaves a single point, for which the
            // thin-line loop draws nothing.
            if (!(q == out.back()))
                out.push_back(q);
        }
    }
    return out;
}

// Round caps and joins reach no further than half the width from the path, so the stroke stays
// within the margin of `w` that callers pass to PointsBounds; pointed joins could reach beyond it.
// The black is only opaque coverage, as the real colour is applied by ApplyMask.
QPen WidePen(int width)
{
    QPen pen(Qt::black);
    pen.setWidth(width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}
} // namespace

// Returns one coverage byte per pixel of `bounds`, row by row without padding. `paint` works in
// device coordinates, because the painter is shifted so that the top left of `bounds` lands on
// (0,0). Callers intersect with the clip first and do not call this for an empty rectangle.
std::vector<std::uint8_t> RasterBackend::RenderMask(const CRect& bounds, const MaskPainter& paint) const
{
    const int w = bounds.Width(), h = bounds.Height();
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    QImage image(w, h, QImage::Format_Alpha8);
    image.fill(0);
    {
        // The painter lives in its own block so that it has finished before the image's rows are
        // read.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.translate(-bounds.left, -bounds.top);
        paint(p);
    }
    // QImage pads each row to a multiple of four bytes (a width of 5 takes 8), so rows are copied
    // one at a time to get the tight layout that ApplyMask indexes.
    for (int y = 0; y < h; ++y)
        std::memcpy(mask.data() + static_cast<std::size_t>(y) * w, image.constScanLine(y),
            static_cast<std::size_t>(w));
    return mask;
}

// Writes the covered pixels inside the clip. `bounds` must be the rectangle the mask was rendered
// for, as its left, top and width locate each mask byte. The clip's rectangles are disjoint, so
// one call combines a pixel at most once; with an XOR-like operation a second write would undo the
// first. `colour` receives device coordinates, which lets a brush pattern depend on position.
void RasterBackend::ApplyMask(const RectRegion& clip, const CRect& bounds,
    const std::vector<std::uint8_t>& mask, const std::function<std::uint32_t(int, int)>& colour, int rop2)
{
    if (rop2 == R2_NOP)
        return;
    for (const CRect& c : clip.Rects()) {
        CRect area;
        if (!area.IntersectRect(c, bounds))
            continue;
        for (int y = area.top; y < area.bottom; ++y) {
            const std::uint8_t* m = mask.data() + static_cast<std::size_t>(y - bounds.top) * bounds.Width();
            for (int x = area.left; x < area.right; ++x) {
                if (m[x - bounds.left] < 128)
                    continue;
                const std::uint32_t v = Reduce(surface_, colour(x, y));
                // Copying does not depend on the old pixel, so the surface is read only for the
                // other operations.
                PutPx(surface_, x, y, rop2 == R2_COPYPEN ? v : Rop2(rop2, v, GetPx(surface_, x, y)));
            }
        }
    }
}

// Renders only the part of the stroke within the clip's bounding box, so a huge shape costs no
// more than the visible area. The full clip still goes to ApplyMask, because that box can include
// gaps between the clip's rectangles. A stroke wholly outside counts as success.
bool RasterBackend::WidePenMask(
    const DcState& s, const RectRegion& clip, const CRect& bounds, const MaskPainter& paint)
{
    CRect area;
    if (!area.IntersectRect(bounds, clip.Bounds()))
        return true;
    const std::uint32_t pen = ToPixel(s.pen.lopnColor);
    ApplyMask(
        clip, area, RenderMask(area, paint), [pen](int, int) { return pen; }, s.rop2);
    return true;
}

bool RasterBackend::Polyline(const DcState& s, std::span<const POINT> points)
{
    if (s.pen.lopnStyle == PS_NULL || points.size() < 2)
        return true;
    std::vector<CPoint> pts;
    for (const POINT& p : points)
        pts.push_back(s.ToDevice(p));
    const RectRegion clip = Clip(s);
    const int w = s.pen.lopnWidth.x;
    // Widths of 0 and 1 are drawn segment by segment with ThinLine. Wider pens are stroked solid,
    // whatever their style, since WidePen sets no dash pattern.
    if (w <= 1) {
        int dash = 0;
        for (std::size_t i = 0; i + 1 < pts.size(); ++i)
            ThinLine(s, clip, pts[i], pts[i + 1], dash);
        return true;
    }
    // The whole line is one path and one mask, so pixels where segments meet or cross are combined
    // only once.
    return WidePenMask(s, clip, PointsBounds(pts, w), [&](QPainter& p) {
        QPainterPath path(Centre(pts.front()));
        for (std::size_t i = 1; i < pts.size(); ++i)
            path.lineTo(Centre(pts[i]));
        p.strokePath(path, WidePen(w));
    });
}

bool RasterBackend::PolyBezier(const DcState& s, std::span<const POINT> points)
{
    if (s.pen.lopnStyle == PS_NULL)
        return true;
    std::vector<CPoint> control;
    for (const POINT& p : points)
        control.push_back(s.ToDevice(p));
    const std::vector<CPoint> flat = Flatten(control);
    const RectRegion clip = Clip(s);
    const int w = s.pen.lopnWidth.x;
    if (w <= 1) {
        int dash = 0;
        for (std::size_t i = 0; i + 1 < flat.size(); ++i)
            ThinLine(s, clip, flat[i], flat[i + 1], dash);
        return true;
    }
    // A Bezier curve stays within the hull of its control points, so their bounds plus the pen
    // margin are enough. Qt strokes the true curve here; the flattened points serve only thin
    // pens.
    return WidePenMask(s, clip, PointsBounds(control, w), [&](QPainter& p) {
        QPainterPath path(Centre(control.front()));
        for (std::size_t i = 0; i + 3 < control.size(); i += 3)
            path.cubicTo(Centre(control[i + 1]), Centre(control[i + 2]), Centre(control[i + 3]));
        p.strokePath(path, WidePen(w));
    });
}

bool RasterBackend::Polygon(const DcState& s, std::span<const POINT> points)
{
    std::vector<CPoint> pts;
    for (const POINT& p : points)
        pts.push_back(s.ToDevice(p));
    const RectRegion clip = Clip(s);
    // At least 1, so that a pen of width 0 still gets a margin in the bounds that fill and outline
    // share.
    const int w = std::max<int>(1, s.pen.lopnWidth.x);
    const CRect bounds = PointsBounds(pts, w);
    CRect area;
    if (!area.IntersectRect(bounds, clip.Bounds()))
        return true;
    // Pixels whose centres lie inside the outline (so right and bottom edges stay outside).
    const BrushPixels brush = Brush(s, s.brush);
    if (!brush.null) {
        const auto fill = RenderMask(area, [&](QPainter& p) {
            QPainterPath path;
            QPolygonF poly;
            for (const CPoint& q : pts)
                poly << QPointF(q.x, q.y);
            path.addPolygon(poly);
            path.closeSubpath();
            // The rules differ where the outline crosses itself: the middle of a five-pointed star
            // drawn in one stroke is filled with WINDING and left empty otherwise.
            path.setFillRule(s.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
            p.fillPath(path, Qt::black);
        });
        ApplyMask(
            clip, area, fill, [&](int x, int y) { return brush.At(x, y); }, s.rop2);
    }
    if (s.pen.lopnStyle == PS_NULL)
        return true;
    // Repeating the first point makes both outline loops draw the closing edge as well.
    std::vector<CPoint> closed = pts;
    closed.push_back(pts.front());
    if (w <= 1) {
        int dash = 0;
        for (std::size_t i = 0; i + 1 < closed.size(); ++i)
            ThinLine(s, clip, closed[i], closed[i + 1], dash);
        return true;
    }
    return WidePenMask(s, clip, bounds, [&](QPainter& p) {
        QPainterPath path(Centre(closed.front()));
        for (std::size_t i = 1; i < closed.size(); ++i)
            path.lineTo(Centre(closed[i]));
        p.strokePath(path, WidePen(w));
    });
}

bool RasterBackend::Ellipse(const DcState& s, const RECT& rect)
{
    const CRect r = s.ToDevice(rect);
    if (r.IsRectEmpty())
        return true;
    const RectRegion clip = Clip(s);
    CRect area;
    if (!area.IntersectRect(r, clip.Bounds()))
        return true;
    const bool pen = s.pen.lopnStyle != PS_NULL;
    const int w = std::max<int>(1, s.pen.lopnWidth.x);
    // Stays empty without a pen, in which case the loop below removes nothing from the fill. With
    // a pen it has the same size as the fill, as both are rendered for `area`.
    std::vector<std::uint8_t> outline;
    if (pen)
        outline = RenderMask(area, [&](QPainter& p) {
            QPen qpen(Qt::black);
            qpen.setWidth(w);
            p.setPen(qpen);
            p.setBrush(Qt::NoBrush);
            // The pen runs inside the rectangle: its outer edge touches left..right-1.
            const double inset = (w - 1) / 2.0;
            // For a rectangle from 0 to 10 and w = 3, the inset is 1 and the path runs from 1 to
            // 8; the pen adds 1.5 on either side, which spans -0.5 to 9.5, so pixels 0 to 9.
            p.drawEllipse(
                QRectF(r.left + inset, r.top + inset, r.Width() - 1 - 2 * inset, r.Height() - 1 - 2 * inset));
        });
    const BrushPixels brush = Brush(s, s.brush);
    if (!brush.null) {
        auto fill = RenderMask(area, [&](QPainter& p) {
            QPainterPath path;
            path.addEllipse(QRectF(r.left, r.top, r.Width(), r.Height()));
            p.fillPath(path, Qt::black);
        });
        for (std::size_t i = 0; i < outline.size(); ++i)
            if (outline[i] >= 128)
                fill[i] = 0; // each pixel is written once, also with XOR-like operations
        ApplyMask(
            clip, area, fill, [&](int x, int y) { return brush.At(x, y); }, s.rop2);
    }
    if (pen) {
        const std::uint32_t colour = ToPixel(s.pen.lopnColor);
        ApplyMask(
            clip, area, outline, [colour](int, int) { return colour; }, s.rop2);
    }
    return true;
}

} // namespace gdi
