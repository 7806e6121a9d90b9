// The measuring device of the layout probe: draws nothing, every
// primitive's box goes to a LayoutProbe.
#include "notation/render/probe_device.h"

#include "notation/render/layout_probe.h"
#include "platform/gdi/dc_backend.h"
#include "platform/gdi/gdi_objects.h"

#include <algorithm>
#include <span>
#include <utility>

namespace {
// Draws nothing; every primitive's box (device units) goes to the probe.
// Text is measured with the given measure (the faces the page is printed
// with), else with the recording device's synthetic metrics: music symbols
// give their own boxes through the drawer, so only plain texts (names,
// titles, lyrics) are measured here.
class ProbeBackend final : public SyntheticTextBackend {
public:
    using Measure = ProbeTextMeasure;
    // The probe is held by reference and must outlive the backend; an empty measure leaves all
    // text to the synthetic metrics.
    ProbeBackend(LayoutProbe& probe, int width, int height, int dpi, Measure measure)
        : probe_(probe)
        , width_(width)
        , height_(height)
        , dpi_(dpi)
        , measure_(std::move(measure))
    {
    }

    bool MeasureText(const DcState& s, std::string_view text, SIZE* size) const override
    {
        // Widths from the printed faces; heights stay synthetic (a music
        // face's cell would reach far above and below its symbols).
        SyntheticTextBackend::MeasureText(s, text, size);
        // Only the width is replaced, and only when the measure reports success; otherwise the
        // synthetic width set above stays.
        SIZE real {};
        if (measure_ && measure_(s.font, text, &real))
            size->cx = real.cx;
        return true;
    }

    DcKind Kind() const override { return DcKind::Recording; }
    bool HasSurface() const override { return true; }
    int DeviceCaps(int index) const override
    {
        switch (index) {
        case TECHNOLOGY:
            return DT_RASPRINTER;
        case HORZRES:
        case PHYSICALWIDTH:
            return width_;
        case VERTRES:
        case PHYSICALHEIGHT:
            return height_;
        case HORZSIZE:
            // Pixels to millimetres, rounded to nearest: an inch is 25.4 mm, so both sides are
            // scaled by ten and half the divisor is added. 2480 pixels at 300 dpi give 631420 /
            // 3000 = 210. The dpi must not be zero.
            return (width_ * 254 + dpi_ * 5) / (dpi_ * 10);
        case VERTSIZE:
            return (height_ * 254 + dpi_ * 5) / (dpi_ * 10);
        case LOGPIXELSX:
        case LOGPIXELSY:
        case ASPECTX:
        case ASPECTY:
            return dpi_;
        case BITSPIXEL:
            return 32;
        case PLANES:
            return 1;
        default:
            return 0;
        }
    }
    CRect DeviceBounds() const override { return { 0, 0, width_, height_ }; }
    std::unique_ptr<DcBackend> CreateCompatible() const override { return nullptr; }

    bool Line(const DcState& s, POINT from, POINT to) override
    {
        const POINT pts[] = { from, to };
        return Points(s, pts, true);
    }
    bool Polyline(const DcState& s, std::span<const POINT> pts) override { return Points(s, pts, true); }
    // A Bezier curve stays within the hull of its control points, so their box covers it, though
    // it may be larger than the curve itself.
    bool PolyBezier(const DcState& s, std::span<const POINT> pts) override { return Points(s, pts, true); }
    bool Polygon(const DcState& s, std::span<const POINT> pts) override { return Points(s, pts, false); }
    bool Rectangle(const DcState& s, const RECT& r) override { return Box(s, r); }
    bool Ellipse(const DcState& s, const RECT& r) override { return Box(s, r); }
    bool FillRect(const DcState& s, const RECT& r, const DcBrush& brush) override
    {
        // A null brush paints nothing, so it must not widen the mark.
        return brush.IsNull() || Box(s, r);
    }
    bool FrameRect(const DcState& s, const RECT& r, const DcBrush&) override { return Box(s, r); }
    bool InvertRect(const DcState&, const RECT&) override { return true; }
    // Succeeds without adding a box; a background fill of the whole page would otherwise swell the
    // mark to the page's size.
    bool PatBlt(const DcState&, const RECT&, DWORD) override { return true; }
    bool StretchBlt(const DcState& s, const RECT& r, const BlitSource&, DWORD) override { return Box(s, r); }
    bool SetPixel(const DcState& s, POINT p, COLORREF) override
    {
        // Right and bottom edges are exclusive, so a single pixel is a box one unit wide and high.
        return Box(s, CRect(p.x, p.y, p.x + 1, p.y + 1));
    }
    COLORREF GetPixel(const DcState&, POINT) const override { return CLR_INVALID; }
    bool TextOut(const DcState& s, POINT at, std::string_view text, UINT, const RECT* clip) override
    {
        if (text.empty())
            return true;
        SIZE size {};
        MeasureText(s, text, &size);
        const int h = size.cy;
        const int w = size.cx;
        // The baseline is taken to lie four fifths down the text: a height of 20 gives an ascent
        // of 16.
        const int ascent = h - h / 5;
        CRect r(at.x, at.y, at.x + w, at.y + h);
        // The alignment is masked and compared as a whole value because TA_CENTER contains the bit
        // of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM; testing single bits would confuse them.
        const UINT horizontal = s.textAlign & (TA_LEFT | TA_RIGHT | TA_CENTER);
        if (horizontal == TA_CENTER)
            r.OffsetRect(-w / 2, 0);
        else if (horizontal == TA_RIGHT)
            r.OffsetRect(-w, 0);
        const UINT vertical = s.textAlign & (TA_TOP | TA_BOTTOM | TA_BASELINE);
        if (vertical == TA_BASELINE)
            r.OffsetRect(0, -ascent);
        else if (vertical == TA_BOTTOM)
            r.OffsetRect(0, -h);
        if (clip != nullptr) {
            CRect cut;
            if (!cut.IntersectRect(r, *clip))
                return true;
            r = cut;
        }
        return Box(s, r);
    }
    int StartDoc(std::string_view) override { return 1; }
    int StartPage() override { return 1; }
    int EndPage() override { return 1; }
    int EndDoc() override { return 1; }
    int AbortDoc() override { return 1; }

private:
    bool Points(const DcState& s, std::span<const POINT> pts, bool stroke)
    {
        if (pts.empty())
            return true;
        // Starts from the first point, not from zero, so that the origin is not pulled into the
        // box.
        CRect r(pts[0].x, pts[0].y, pts[0].x, pts[0].y);
        for (const POINT& p : pts) {
            r.left = std::min(r.left, p.x);
            r.top = std::min(r.top, p.y);
            r.right = std::max(r.right, p.x);
            r.bottom = std::max(r.bottom, p.y);
        }
        // A line covers its pen's width around it.
        const int pen = stroke && s.pen.lopnStyle != PS_NULL ? std::max<int>(s.pen.lopnWidth.x, 1) : 1;
        // Splits the pen over both sides and makes the far edges exclusive: a pen of 4 on x = 10
        // covers 9 to 13, a pen of 1 covers 10 to 11.
        r.left -= (pen - 1) / 2;
        r.top -= (pen - 1) / 2;
        r.right += pen / 2 + 1;
        r.bottom += pen / 2 + 1;
        return Box(s, r);
    }
    bool Box(const DcState& s, const RECT& logical)
    {
        // While the probe holds primitives back the call still reports success, so the drawing
        // code carries on as usual.
        if (probe_.PrimitivesHeld())
            return true;
        // The mapping may flip an axis, so the corners are put in order before the box is
        // intersected or added.
        CRect r = s.ToDevice(logical);
        r.NormalizeRect();
        // Cuts against the bounding box of the clip region, so with a region that is not a
        // rectangle the result can be larger than the visible part.
        if (s.clipped) {
            CRect cut;
            if (!cut.IntersectRect(r, s.clip.Bounds()))
                return true;
            r = cut;
        }
        probe_.Add(r);
        return true;
    }

    LayoutProbe& probe_;
    int width_;
    int height_;
    int dpi_;
    Measure measure_;
};
} // namespace

std::unique_ptr<DcBackend> MakeProbeBackend(
    LayoutProbe& probe, int width, int height, int dpi, ProbeTextMeasure measure)
{
    return std::make_unique<ProbeBackend>(probe, width, height, dpi, std::move(measure));
}
