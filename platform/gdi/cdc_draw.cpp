// CDC: lines, shapes, fills and raster operations.
#include "platform/gdi/cdc.h"

#include "platform/gdi/internal/bitmap_data.h"
#include "platform/gdi/internal/call_format.h"
#include "platform/gdi/internal/pixel_ops.h"

#include <span>

namespace {
std::string Xy(int x, int y)
{
    return std::to_string(x) + "," + std::to_string(y);
}

// The mask clears the top byte of the COLORREF, so the back end sees only the three colour
// channels. The pattern stays empty because a solid brush has none.
DcBrush SolidBrush(COLORREF c)
{
    return DcBrush { { BS_SOLID, c & 0xFFFFFF }, {} };
}

// Refuses a null pointer as well as a brush object without a handle, so FillRect and FrameRect can
// return before they read Value() and Pattern().
bool BrushUsable(const CBrush* brush)
{
    return brush != nullptr && brush->GetSafeHandle() != nullptr;
}

// The logged style of a lines-only call: " [pen rop2]".
std::string LineStyle(const DcState& state)
{
    return " [" + gdi::PenText(state.pen) + gdi::Rop2Text(state) + "]";
}

// The logged style of a filled shape: " [pen brush rop2]".
std::string ShapeStyle(const DcState& state)
{
    return " [" + gdi::PenText(state.pen) + " " + gdi::BrushText(state.brush) + gdi::Rop2Text(state) + "]";
}
} // namespace

// Changes only state_, so it works without a surface. The old position is returned so that the
// caller can go back to it.
CPoint CDC::MoveTo(int x, int y)
{
    const CPoint old = state_.currentPos;
    state_.currentPos = CPoint(x, y);
    if (Recording())
        Log("MoveTo(" + Xy(x, y) + ")");
    return old;
}

bool CDC::LineTo(int x, int y)
{
    const CPoint from = state_.currentPos;
    // Moved before the CanDraw() test: a LineTo that returns false still leaves the current
    // position at the new point, and the next call starts from there. The old position has to be
    // saved first, as the line begins at it.
    state_.currentPos = CPoint(x, y);
    if (!CanDraw())
        return false;
    if (Recording())
        Log("LineTo(" + Xy(x, y) + ")" + LineStyle(state_));
    return backend_->Line(state_, from, CPoint(x, y));
}

// Unlike LineTo, this neither starts at state_.currentPos nor moves it; the points stand alone.
bool CDC::Polyline(const POINT* points, int count)
{
    if (!CanDraw() || points == nullptr || count < 2)
        return false;
    const std::span<const POINT> pts(points, static_cast<std::size_t>(count));
    if (Recording())
        Log("Polyline(" + gdi::PointsText(pts) + ")" + LineStyle(state_));
    return backend_->Polyline(state_, pts);
}

bool CDC::PolyBezier(const POINT* points, int count)
{
    // One start point and then three points for each curve, so 4, 7 or 10 points pass. With 5
    // points (5 - 1) % 3 is 1 and the call fails before anything is logged.
    if (!CanDraw() || points == nullptr || count < 4 || (count - 1) % 3 != 0)
        return false;
    const std::span<const POINT> pts(points, static_cast<std::size_t>(count));
    if (Recording())
        Log("PolyBezier(" + gdi::PointsText(pts) + ")" + LineStyle(state_));
    return backend_->PolyBezier(state_, pts);
}

bool CDC::Polygon(const POINT* points, int count)
{
    if (!CanDraw() || points == nullptr || count < 2)
        return false;
    const std::span<const POINT> pts(points, static_cast<std::size_t>(count));
    if (Recording())
        Log("Polygon(" + gdi::PointsText(pts) + ")" + ShapeStyle(state_));
    return backend_->Polygon(state_, pts);
}

bool CDC::Rectangle(int left, int top, int right, int bottom)
{
    if (!CanDraw())
        return false;
    CRect r(left, top, right, bottom);
    // The corners may come in any order: (10,10,0,0) becomes (0,0,10,10). Log and back end both
    // get the normalized rectangle.
    r.NormalizeRect();
    if (Recording())
        Log("Rectangle(" + gdi::RectText(r) + ")" + ShapeStyle(state_));
    return backend_->Rectangle(state_, r);
}

bool CDC::Rectangle(const RECT* rect)
{
    return rect != nullptr && Rectangle(rect->left, rect->top, rect->right, rect->bottom);
}

bool CDC::Ellipse(int left, int top, int right, int bottom)
{
    if (!CanDraw())
        return false;
    CRect r(left, top, right, bottom);
    r.NormalizeRect();
    if (Recording())
        Log("Ellipse(" + gdi::RectText(r) + ")" + ShapeStyle(state_));
    return backend_->Ellipse(state_, r);
}

bool CDC::Ellipse(const RECT* rect)
{
    return rect != nullptr && Ellipse(rect->left, rect->top, rect->right, rect->bottom);
}

void CDC::FillSolidRect(const RECT* rect, COLORREF colour)
{
    // As the old class library did it, this leaves the background colour set to `colour`.
    SetBkColor(colour);
    // Tested after SetBkColor, so the background colour changes even when there is no surface or
    // rect is null.
    if (!CanDraw() || rect == nullptr)
        return;
    if (Recording())
        Log("FillSolidRect(" + gdi::RectText(*rect) + "," + gdi::ColourText(colour) + ")");
    // The brush is made for this one call; the one selected in state_ is neither used nor
    // replaced.
    backend_->FillRect(state_, *rect, SolidBrush(colour));
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF colour)
{
    // Turns a size into edges: x = 5 and cx = 10 give a right edge of 15, which is itself outside,
    // so columns 5 to 14 are filled.
    const CRect r(x, y, x + cx, y + cy);
    FillSolidRect(&r, colour);
}

void CDC::FillRect(const RECT* rect, CBrush* brush)
{
    if (!CanDraw() || rect == nullptr || !BrushUsable(brush))
        return;
    // Passed beside state_, so the selected brush stays as it is. The copy also shares ownership
    // of the pattern bitmap, which keeps it alive until the back end returns.
    const DcBrush b { brush->Value(), brush->Pattern() };
    if (Recording())
        Log("FillRect(" + gdi::RectText(*rect) + ") [" + gdi::BrushText(b) + "]");
    backend_->FillRect(state_, *rect, b);
}

void CDC::FrameRect(const RECT* rect, CBrush* brush)
{
    if (!CanDraw() || rect == nullptr || !BrushUsable(brush))
        return;
    const DcBrush b { brush->Value(), brush->Pattern() };
    if (Recording())
        Log("FrameRect(" + gdi::RectText(*rect) + ") [" + gdi::BrushText(b) + "]");
    backend_->FrameRect(state_, *rect, b);
}

void CDC::InvertRect(const RECT* rect)
{
    if (!CanDraw() || rect == nullptr)
        return;
    if (Recording())
        Log("InvertRect(" + gdi::RectText(*rect) + ")");
    backend_->InvertRect(state_, *rect);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF colour)
{
    if (!CanDraw())
        return CLR_INVALID;
    if (Recording())
        Log("SetPixel(" + Xy(x, y) + "," + gdi::ColourText(colour) + ")");
    // On success the result is the requested colour without its top byte, not a value read back
    // from the surface.
    return backend_->SetPixel(state_, CPoint(x, y), colour) ? (colour & 0xFFFFFF) : CLR_INVALID;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    if (!CanDraw())
        return CLR_INVALID;
    // Reading is not logged, even when the back end records calls.
    return backend_->GetPixel(state_, CPoint(x, y));
}

bool CDC::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    if (!CanDraw())
        return false;
    // A negative size extends to the left or upwards: x = 10 with width -4 gives the edges 10 and
    // 6, normalized to 6 and 10. The log line keeps the position and size as the caller gave them.
    CRect r(x, y, x + width, y + height);
    r.NormalizeRect();
    if (Recording())
        Log("PatBlt(" + Xy(x, y) + "," + Xy(width, height) + "," + gdi::HexText(rop) + ")"
            + (gdi::RopUsesPattern(rop) ? " [" + gdi::BrushText(state_.brush) + "]" : std::string()));
    return backend_->PatBlt(state_, r, rop);
}

bool CDC::BitBlt(int x, int y, int width, int height, const CDC* source, int xSrc, int ySrc, DWORD rop)
{
    // The source rectangle takes its size from the destination, so nothing is scaled. The name
    // passed along decides what DoBlt logs.
    return DoBlt(CRect(x, y, x + width, y + height), source, CRect(xSrc, ySrc, xSrc + width, ySrc + height),
        rop, "BitBlt");
}

bool CDC::StretchBlt(int x, int y, int width, int height, const CDC* source, int xSrc, int ySrc, int srcWidth,
    int srcHeight, DWORD rop)
{
    // Both rectangles keep the sign of their sizes, since a negative width or height asks for
    // mirroring.
    return DoBlt(CRect(x, y, x + width, y + height), source,
        CRect(xSrc, ySrc, xSrc + srcWidth, ySrc + srcHeight), rop, "StretchBlt");
}

// Common path of BitBlt and StretchBlt. The raster operation decides the route: one that needs no
// source ignores `source` and ends in PatBlt, the others read the pixels of the source's back end
// and end in the back end's StretchBlt.
bool CDC::DoBlt(const CRect& dst, const CDC* source, const CRect& srcRect, DWORD rop, const char* name)
{
    if (!CanDraw())
        return false;
    const bool usesSource = gdi::RopUsesSource(rop);
    const RasterSurface* surface = nullptr;
    if (usesSource) {
        if (source == nullptr || !source->CanDraw())
            return false;
        surface = source->backend_->Surface();
    }
    if (Recording()) {
        std::string src = "none";
        if (usesSource) {
            // A monochrome 16 by 16 source read from its origin is logged as "1bpp 16x16 @0,0", a
            // source without pixels as "dc @0,0".
            src = surface != nullptr ? std::to_string(surface->bitsPerPixel) + "bpp "
                    + std::to_string(surface->width) + "x" + std::to_string(surface->height)
                                     : std::string("dc");
            src += " @" + Xy(srcRect.left, srcRect.top);
            // Compared as a string_view so that the characters count, not the pointers. For BitBlt
            // the source size equals the logged destination size and is left out.
            if (std::string_view(name) == "StretchBlt")
                src += " " + std::to_string(srcRect.Width()) + "x" + std::to_string(srcRect.Height());
        }
        std::string st;
        if (gdi::RopUsesPattern(rop))
            st += gdi::BrushText(state_.brush);
        // For a monochrome source the log adds the text and background colours of the target, not
        // those of the source.
        if (surface != nullptr && surface->bitsPerPixel == 1) {
            if (!st.empty())
                st += ' ';
            st += "colour=" + gdi::ColourText(state_.textColour) + " bk=" + gdi::ColourText(state_.bkColour);
        }
        Log(std::string(name) + "(" + Xy(dst.left, dst.top) + "," + Xy(dst.Width(), dst.Height())
            + ",src=" + src + "," + gdi::HexText(rop) + ")" + (st.empty() ? std::string() : " [" + st + "]"));
    }
    // Only this route normalizes the rectangle. StretchBlt below gets dst unchanged, because
    // normalizing would lose the mirroring.
    if (!usesSource) {
        CRect r = dst;
        r.NormalizeRect();
        return backend_->PatBlt(state_, r, rop);
    }
    if (surface == nullptr)
        return Recording(); // a recording source has no pixels; only a recording target accepts it
    BlitSource blit;
    blit.surface = surface;
    // Converted with the source's own origins, because BlitSource is in device pixels while dst
    // stays logical. With the source's windowOrg.x at 10 and its viewport at 0, a logical left of
    // 15 becomes 5. The conversion only shifts, so negative sizes survive.
    blit.rect = source->state_.ToDevice(srcRect);
    blit.textColour = source->state_.textColour;
    blit.bkColour = source->state_.bkColour;
    return backend_->StretchBlt(state_, dst, blit, rop);
}
