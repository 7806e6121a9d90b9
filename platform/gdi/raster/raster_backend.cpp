// The raster back end: surface, device caps, lines, rectangle fills and raster operations.
#include "platform/gdi/raster/raster_backend.h"

#include "platform/gdi/internal/backends.h"
#include "platform/gdi/internal/bitmap_data.h"
#include "platform/gdi/internal/pixel_ops.h"
#include "platform/gdi/qtfont/qt_fonts.h"
#include "platform/gdi/raster/raster_dc.h"

#include <QImage>

#include <algorithm>
#include <cstring>

namespace gdi {

namespace {
// Dash patterns of one-pixel pens (on, off, on, off, ...), in pixels.
struct Dashes {
    int count;
    int lengths[6];
};
// Indexed directly by pen style, so the order must stay that of PS_SOLID to PS_DASHDOTDOT.
constexpr Dashes kDashes[] = {
    { 0, {} }, // solid
    { 2, { 18, 6 } }, // dash
    { 2, { 3, 3 } }, // dot
    { 4, { 9, 6, 3, 6 } }, // dash dot
    { 6, { 9, 3, 3, 3, 3, 3 } }, // dash dot dot
};

// Whether the pixel at position pos along a line is drawn. Even entries of the pattern are dashes
// and odd ones gaps. For dash dot the total is 24, so position 34 becomes 10, passes the 9 of the
// first dash and lands in the gap.
bool DashOn(UINT style, int pos)
{
    // Solid pens leave here, before their total of 0 could be used as a divisor. PS_NULL also
    // gives true, so callers must sort out null pens themselves.
    if (style < PS_DASH || style > PS_DASHDOTDOT)
        return true;
    const Dashes& d = kDashes[style];
    int total = 0;
    for (int i = 0; i < d.count; ++i)
        total += d.lengths[i];
    int p = pos % total;
    for (int i = 0; i < d.count; ++i) {
        if (p < d.lengths[i])
            return i % 2 == 0;
        p -= d.lengths[i];
    }
    return true;
}
} // namespace

// The image stays the caller's and has to outlive this back end, which keeps both the pointer and
// the address of its pixels.
RasterBackend::RasterBackend(QImage* image, int dpi)
    : image_(image)
    , dpi_(dpi > 0 ? dpi : 96)
    , memory_(false)
    , fonts_(std::make_unique<QtFontCache>(image))
{
    SetSurfaceFromImage();
}

RasterBackend::RasterBackend(int dpi)
    : dpi_(dpi > 0 ? dpi : 96)
    , memory_(true)
    , fonts_(std::make_unique<QtFontCache>())
{
}

RasterBackend::~RasterBackend() = default;

void RasterBackend::SetSurfaceFromImage()
{
    if (image_ == nullptr || image_->isNull())
        return;
    // The conversion replaces the caller's image in place, so its format is changed after this.
    if (image_->format() != QImage::Format_RGB32 && image_->format() != QImage::Format_ARGB32)
        *image_ = image_->convertToFormat(QImage::Format_RGB32);
    // Must come after the conversion, which allocates new pixels. Assigning or resizing the image
    // later would leave surface_ pointing at the old ones.
    surface_ = RasterSurface { image_->bits(), image_->width(), image_->height(),
        static_cast<int>(image_->bytesPerLine()), 32, false };
}

std::unique_ptr<DcBackend> RasterBackend::CreateCompatible() const
{
    return std::make_unique<RasterBackend>(dpi_);
}

bool RasterBackend::SelectBitmap(const std::shared_ptr<GdiBitmapData>& bitmap)
{
    if (!memory_)
        return false;
    // Holding the shared pointer keeps the pixels alive while surface_ points into them. A null
    // bitmap deselects and leaves an empty surface.
    bitmap_ = bitmap;
    surface_ = bitmap_ ? bitmap_->Surface() : RasterSurface {};
    return true;
}

int RasterBackend::DeviceCaps(int index) const
{
    switch (index) {
    case TECHNOLOGY:
        return DT_RASDISPLAY;
    case HORZRES:
        return surface_.width;
    case VERTRES:
        return surface_.height;
    case HORZSIZE:
        // Pixels to millimetres, rounded to nearest, at 25.4 mm to the inch: 960 pixels at 96 dpi
        // give (243840 + 480) / 960 = 254.
        return (surface_.width * 254 + dpi_ * 5) / (dpi_ * 10);
    case VERTSIZE:
        return (surface_.height * 254 + dpi_ * 5) / (dpi_ * 10);
    case LOGPIXELSX:
    case LOGPIXELSY:
        return dpi_;
    case ASPECTX:
    case ASPECTY:
        return 36;
    case ASPECTXY:
        return 51;
    case BITSPIXEL:
        return surface_.bitsPerPixel != 0 ? surface_.bitsPerPixel : 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    default:
        return 0; // PHYSICAL*: not a printer
    }
}

RectRegion RasterBackend::Clip(const DcState& s) const
{
    // Starting from the surface's own bounds keeps every clip inside the pixels. The loops that
    // write through PutPx or row pointers rely on this and do no bounds checks of their own.
    RectRegion clip(DeviceBounds());
    if (s.clipped)
        clip.Intersect(s.clip);
    return clip;
}

std::uint32_t RasterBackend::BrushPixels::At(int x, int y) const
{
    if (pattern == nullptr)
        return solid;
    // At most the top left 8 by 8 pixels of a pattern are used, and they repeat from device (0,
    // 0), so neighbouring fills join without a seam.
    const int pw = std::min(pattern->width, 8), ph = std::min(pattern->height, 8);
    const GdiBitmapData& p = *pattern;
    RasterSurface ps { const_cast<std::uint8_t*>(p.bits.data()), p.width, p.height, p.stride, p.bitsPerPixel,
        p.bottomUp };
    // The second modulo brings negative coordinates into range: x = -3 with a width of 8 gives -3,
    // then 5.
    const int px = ((x % pw) + pw) % pw, py = ((y % ph) + ph) % ph;
    const std::uint32_t v = GetPx(ps, px, py);
    // In a monochrome pattern set bits take the background colour and clear bits the text colour.
    if (p.bitsPerPixel == 1)
        return v != 0 ? bg : fg;
    return v;
}

RasterBackend::BrushPixels RasterBackend::Brush(const DcState& s, const DcBrush& brush) const
{
    BrushPixels b;
    if (brush.IsNull())
        return b;
    b.null = false;
    if (brush.value.lbStyle == BS_PATTERN && brush.pattern) {
        // A plain pointer into the brush, so the BrushPixels must not outlive the DcBrush it came
        // from.
        b.pattern = brush.pattern.get();
        b.fg = Reduce(surface_, ToPixel(s.textColour));
        b.bg = Reduce(surface_, ToPixel(s.bkColour));
        return b; // a colour pattern is reduced pixel by pixel by its users
    }
    b.solid = Reduce(surface_, ToPixel(brush.value.lbColor));
    return b;
}

// The rectangles of `clip` must not overlap: a pixel visited twice under an operation such as
// R2_XORPEN would return to its old value.
void RasterBackend::FillDevice(const RectRegion& clip, const CRect& r, const BrushPixels& b, int rop2)
{
    if (b.null || rop2 == R2_NOP)
        return;
    for (const CRect& c : clip.Rects()) {
        CRect area;
        if (!area.IntersectRect(c, r))
            continue;
        // Solid copies on 32-bit surfaces need no look at the old pixels, so whole rows are
        // filled, with the top byte set to 0xFF.
        if (rop2 == R2_COPYPEN && b.pattern == nullptr && surface_.bitsPerPixel == 32) {
            const std::uint32_t v = 0xFF000000u | b.solid;
            for (int y = area.top; y < area.bottom; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(surface_.Row(y));
                std::fill(row + area.left, row + area.right, v);
            }
            continue;
        }
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                std::uint32_t p = b.At(x, y);
                // A colour pattern comes from At unreduced, so it is brought down to black or
                // white here.
                if (surface_.bitsPerPixel == 1)
                    p = ToMono(p);
                PutPx(surface_, x, y, rop2 == R2_COPYPEN ? p : Rop2(rop2, p, GetPx(surface_, x, y)));
            }
    }
}

// Steps from a to b with an integer error term, moving in x, y or both each time. From (0, 0) to
// (4, 2) it visits (0, 0), (1, 0), (2, 1) and (3, 1). The end is left out so that the next segment
// of a polyline can begin there without touching the pixel twice.
void RasterBackend::ThinLine(const DcState& s, const RectRegion& clip, CPoint a, CPoint b, int& dash)
{
    const std::uint32_t pen = Reduce(surface_, ToPixel(s.pen.lopnColor));
    const std::uint32_t gap = Reduce(surface_, ToPixel(s.bkColour));
    const bool opaqueGaps = s.bkMode == OPAQUE;
    const CRect bounds = clip.Bounds();
    const int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int err = dx - dy;
    int x = a.x, y = a.y;
    while (x != b.x || y != b.y) {
        // The dash position moves on for clipped pixels too, so the pattern does not shift when
        // only part of a line is repainted.
        const bool on = DashOn(s.pen.lopnStyle, dash++);
        // Gaps are painted in the background colour only in OPAQUE mode. The cheap bounds test
        // spares most far-off pixels the search through the region.
        if ((on || opaqueGaps) && bounds.PtInRect({ x, y }) && clip.Contains(x, y)) {
            const std::uint32_t v = on ? pen : gap;
            PutPx(surface_, x, y, s.rop2 == R2_COPYPEN ? v : Rop2(s.rop2, v, GetPx(surface_, x, y)));
        }
        // Both tests use the error from before this step, so it is saved before either branch
        // changes it.
        const int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
}

bool RasterBackend::Line(const DcState& s, POINT from, POINT to)
{
    const POINT pts[2] = { from, to };
    return Polyline(s, pts);
}

bool RasterBackend::Rectangle(const DcState& s, const RECT& rect)
{
    const CRect r = s.ToDevice(rect);
    if (r.IsRectEmpty())
        return true;
    const RectRegion clip = Clip(s);
    CRect inside = r;
    if (s.pen.lopnStyle != PS_NULL) {
        const int w = std::max<int>(1, s.pen.lopnWidth.x);
        if (w == 1) {
            int dash = 0;
            // Right and bottom are exclusive, so the outline runs one pixel inside them: (0, 0,
            // 10, 5) has its far corner at (9, 4).
            const CPoint corners[5] = { { r.left, r.top }, { r.right - 1, r.top },
                { r.right - 1, r.bottom - 1 }, { r.left, r.bottom - 1 }, { r.left, r.top } };
            // With a single row or column the outline would go out and back over the same pixels,
            // undoing itself under an XOR operation, so it is filled once instead.
            if (r.Width() == 1 || r.Height() == 1) {
                FillDevice(
                    clip, r, BrushPixels { false, Reduce(surface_, ToPixel(s.pen.lopnColor)) }, s.rop2);
                return true;
            }
            for (int i = 0; i < 4; ++i)
                ThinLine(s, clip, corners[i], corners[i + 1], dash);
        } else {
            // A wide pen frames the inside of the rectangle.
            const BrushPixels pen { false, Reduce(surface_, ToPixel(s.pen.lopnColor)) };
            RectRegion band(r);
            band.Subtract(CRect(r.left + w, r.top + w, r.right - w, r.bottom - w));
            // The pieces are already clipped after this, so each can serve as its own clip in the
            // call below.
            band.Intersect(clip);
            for (const CRect& piece : band.Rects())
                FillDevice(RectRegion(piece), piece, pen, s.rop2);
        }
        // The brush starts where the pen's frame ends, so no pixel is combined with both.
        inside.DeflateRect(w, w);
    }
    if (!inside.IsRectEmpty())
        FillDevice(clip, inside, Brush(s, s.brush), s.rop2);
    return true;
}

bool RasterBackend::FillRect(const DcState& s, const RECT& rect, const DcBrush& brush)
{
    CRect r = s.ToDevice(rect);
    // The fixed R2_COPYPEN means that the drawing mode in the state has no effect on FillRect,
    // unlike Rectangle.
    FillDevice(Clip(s), r, Brush(s, brush), R2_COPYPEN);
    return true;
}

bool RasterBackend::FrameRect(const DcState& s, const RECT& rect, const DcBrush& brush)
{
    const CRect r = s.ToDevice(rect);
    if (r.IsRectEmpty())
        return true;
    RectRegion frame(r);
    // Taking out the rectangle one pixel smaller on each side leaves a one-pixel frame, painted
    // with the brush; the pen plays no part.
    frame.Subtract(CRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1));
    frame.Intersect(Clip(s));
    const BrushPixels b = Brush(s, brush);
    for (const CRect& piece : frame.Rects())
        FillDevice(RectRegion(piece), piece, b, R2_COPYPEN);
    return true;
}

bool RasterBackend::InvertRect(const DcState& s, const RECT& rect)
{
    return PatBlt(s, rect, DSTINVERT);
}

bool RasterBackend::PatBlt(const DcState& s, const RECT& rect, DWORD rop)
{
    const CRect r = s.ToDevice(rect);
    const BrushPixels b = Brush(s, s.brush);
    // The common case takes FillDevice's fast path. A null brush draws nothing there, whereas in
    // the loop below it counts as a pattern of 0.
    if (rop == PATCOPY) {
        FillDevice(Clip(s), r, b, R2_COPYPEN);
        return true;
    }
    const bool usesD = RopUsesDestination(rop);
    const bool usesP = RopUsesPattern(rop);
    const RectRegion clip = Clip(s);
    for (const CRect& c : clip.Rects()) {
        CRect area;
        if (!area.IntersectRect(c, r))
            continue;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                const std::uint32_t p = usesP && !b.null ? Reduce(surface_, b.At(x, y)) : 0;
                const std::uint32_t d = usesD ? GetPx(surface_, x, y) : 0;
                // There is no source bitmap here, so the source operand is a constant 0.
                PutPx(surface_, x, y, Rop3(rop, p, 0, d));
            }
    }
    return true;
}

// Maps each destination pixel to a span of source columns and rows, takes one value from that
// block, and combines it with the brush and the old pixel by `rop`. Colour copies of unchanged
// size skip this and move whole rows.
bool RasterBackend::StretchBlt(const DcState& s, const RECT& dstRect, const BlitSource& src, DWORD rop)
{
    if (src.surface == nullptr || !src.surface->IsValid())
        return false;
    const CRect dst = s.ToDevice(dstRect);
    const int dw = dst.right - dst.left, dh = dst.bottom - dst.top;
    const int sw = src.rect.right - src.rect.left, sh = src.rect.bottom - src.rect.top;
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0)
        return true;
    // A negative extent runs backwards. Only differing signs mirror the picture; when both are
    // negative the two flips cancel.
    const bool mirrorX = (dw < 0) != (sw < 0), mirrorY = (dh < 0) != (sh < 0);
    const int adw = std::abs(dw), adh = std::abs(dh), asw = std::abs(sw), ash = std::abs(sh);
    const CRect d(std::min(dst.left, dst.right), std::min(dst.top, dst.bottom), std::max(dst.left, dst.right),
        std::max(dst.top, dst.bottom));
    const int sx0 = std::min(src.rect.left, src.rect.right), sy0 = std::min(src.rect.top, src.rect.bottom);

    // Source span of each destination column and row.
    auto spans = [](int dn, int sn, bool mirror, int origin) {
        std::vector<std::pair<int, int>> out(static_cast<std::size_t>(dn));
        for (int i = 0; i < dn; ++i) {
            const int k = mirror ? dn - 1 - i : i;
            // Shrinking 6 columns to 3 gives column 1 the span 2 to 4. The product is taken in 64
            // bits so that large sizes do not overflow.
            const int a = static_cast<int>(static_cast<long long>(k) * sn / dn);
            // When enlarging, the span could be empty, so it is held to at least one pixel: 2
            // columns spread over 4 give 0, 0, 1, 1.
            const int b = std::max(a + 1, static_cast<int>(static_cast<long long>(k + 1) * sn / dn));
            out[static_cast<std::size_t>(i)] = { origin + a, origin + b };
        }
        return out;
    };
    const auto cols = spans(adw, asw, mirrorX, sx0);
    const auto rows = spans(adh, ash, mirrorY, sy0);

    // Reading and writing the same pixels: read from a copy.
    RasterSurface source = *src.surface;
    std::vector<std::uint8_t> copy;
    // Without the copy, scrolling a surface onto itself would read pixels this same call had
    // already overwritten.
    if (source.bits == surface_.bits) {
        copy.assign(source.bits, source.bits + static_cast<std::size_t>(source.stride) * source.height);
        source.bits = copy.data();
    }
    const bool srcMono = source.bitsPerPixel == 1, dstMono = surface_.bitsPerPixel == 1;
    const std::uint32_t fg = Reduce(surface_, ToPixel(s.textColour));
    const std::uint32_t bg = Reduce(surface_, ToPixel(s.bkColour));
    const std::uint32_t srcBk = ToPixel(src.bkColour) & kWhite;
    // Merging matters only when a monochrome source shrinks, where dropping pixels could lose thin
    // lines. BLACKONWHITE combines by AND, so one black pixel makes the result black; WHITEONBLACK
    // combines by OR and keeps white ones.
    const bool merge = srcMono && (asw > adw || ash > adh)
        && (s.stretchMode == BLACKONWHITE || s.stretchMode == WHITEONBLACK);
    const bool mergeAnd = s.stretchMode == BLACKONWHITE;
    const bool usesP = RopUsesPattern(rop), usesD = RopUsesDestination(rop);
    const BrushPixels brush = Brush(s, s.brush);

    auto sample = [&](const std::pair<int, int>& cx, const std::pair<int, int>& cy, std::uint32_t& out) {
        const int x0 = std::max(cx.first, 0), x1 = std::min(cx.second, source.width);
        const int y0 = std::max(cy.first, 0), y1 = std::min(cy.second, source.height);
        // The block lies wholly outside the source. The caller then leaves the destination pixel
        // as it was.
        if (x0 >= x1 || y0 >= y1)
            return false;
        std::uint32_t v;
        if (merge) {
            v = mergeAnd ? kWhite : 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    v = mergeAnd ? (v & GetPx(source, x, y)) : (v | GetPx(source, x, y));
        } else {
            v = GetPx(source, x0, y0);
        }
        // Going to colour, clear bits become the text colour and set bits the background colour.
        // Going to monochrome, only pixels equal to the source's background colour become white.
        if (srcMono && !dstMono)
            v = v != 0 ? bg : fg;
        else if (!srcMono && dstMono)
            v = v == srcBk ? kWhite : 0;
        out = v;
        return true;
    };

    const bool plainCopy = rop == SRCCOPY && !srcMono && !dstMono && !merge && adw == asw && adh == ash
        && !mirrorX && !mirrorY;
    const RectRegion clip = Clip(s);
    for (const CRect& c : clip.Rects()) {
        CRect area;
        if (!area.IntersectRect(c, d))
            continue;
        for (int y = area.top; y < area.bottom; ++y) {
            const auto& ry = rows[static_cast<std::size_t>(y - d.top)];
            // A row outside the source falls through to the loop below, where sample turns down
            // each of its pixels.
            if (plainCopy && ry.first >= 0 && ry.first < source.height) {
                // Same size colour copy: whole rows where the source has them.
                const int sxa = cols[static_cast<std::size_t>(area.left - d.left)].first;
                // Trims the run to the columns the source has: with sxa = -2, an area 10 wide and
                // a source 100 wide, from is 2 and to is 10.
                const int from = std::max(0, -sxa), to = std::min(area.Width(), source.width - sxa);
                if (from < to)
                    std::memcpy(surface_.Row(y) + (area.left + from) * 4,
                        source.Row(ry.first) + (sxa + from) * 4, static_cast<std::size_t>(to - from) * 4);
                continue;
            }
            for (int x = area.left; x < area.right; ++x) {
                std::uint32_t sv;
                if (!sample(cols[static_cast<std::size_t>(x - d.left)], ry, sv))
                    continue;
                const std::uint32_t p = usesP && !brush.null ? Reduce(surface_, brush.At(x, y)) : 0;
                const std::uint32_t dv = usesD ? GetPx(surface_, x, y) : 0;
                PutPx(surface_, x, y, Rop3(rop, p, sv, dv));
            }
        }
    }
    return true;
}

bool RasterBackend::SetPixel(const DcState& s, POINT p, COLORREF colour)
{
    const CPoint d = s.ToDevice(p);
    // A clipped pixel is reported as false, and GetPixel answers CLR_INVALID for the same points,
    // so neither reaches outside the surface.
    if (!Clip(s).Contains(d.x, d.y))
        return false;
    PutPx(surface_, d.x, d.y, Reduce(surface_, ToPixel(colour)));
    return true;
}

COLORREF RasterBackend::GetPixel(const DcState& s, POINT p) const
{
    const CPoint d = s.ToDevice(p);
    if (!Clip(s).Contains(d.x, d.y))
        return CLR_INVALID;
    return ToColorRef(GetPx(surface_, d.x, d.y));
}

std::unique_ptr<DcBackend> CreateMemoryBackend(int dpi)
{
    return std::make_unique<RasterBackend>(dpi);
}

} // namespace gdi

// The DC owns its back end but not the image, which the caller must keep alive until the DC is
// gone. A dpi of 0 or less is taken as 96.
std::unique_ptr<CDC> CreateRasterDC(QImage* image, int dpi)
{
    return std::make_unique<CDC>(std::make_unique<gdi::RasterBackend>(image, dpi));
}
