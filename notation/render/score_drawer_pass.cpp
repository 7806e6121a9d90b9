// The drawing pass of the score drawer: the paint entry with its double
// buffer, BeginDraw / EndDraw, draw modes, printing, pens, brushes and
// colours, clipping and invalidation.
#include "notation/render/score_drawer.h"

#include "fontlib/msfont.h"
#include "notation/render/colour_tables.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"
#include "notation/render/device_caps.h"
#include "notation/render/drawer_view.h"
#include "notation/render/line_start_walks.h"
#include "platform/gdi/cdc.h"

namespace {
// Full masks for both words that BeginDraw hands to SetDrawMask. EndDraw puts them back, so a
// narrower mask given for one pass does not carry over into the next.
constexpr std::uint32_t kAllBits = 0xFFFFFFFFu;

// busy tells a nested paint on the same thread that the bitmap is already selected into another
// memory DC. GDI lets a bitmap be selected into one DC at a time, so the nested paint has to make
// its own.
struct PaintBuffer {
    CBitmap bitmap;
    bool busy = false;
};

PaintBuffer& ThreadPaintBuffer()
{
    // One buffer per thread needs no lock. Its bitmap stays allocated between paints, until the
    // thread ends or Paint makes another in its place.
    thread_local PaintBuffer buffer;
    return buffer;
}

// Marks the shared buffer as in use for the length of one paint.
class PaintBufferClaim {
public:
    // With claim false the pointer stays null and the destructor touches nothing. A nested paint
    // therefore cannot clear the busy flag that the outer paint still relies on.
    PaintBufferClaim(PaintBuffer& buffer, bool claim)
        : buffer_(claim ? &buffer : nullptr)
    {
        if (buffer_ != nullptr)
            buffer_->busy = true;
    }
    ~PaintBufferClaim()
    {
        if (buffer_ != nullptr)
            buffer_->busy = false;
    }
    // A copy would clear busy when it is destroyed, while the first claim still holds the buffer.
    PaintBufferClaim(const PaintBufferClaim&) = delete;
    PaintBufferClaim& operator=(const PaintBufferClaim&) = delete;

private:
    PaintBuffer* buffer_;
};
} // namespace

// Returns the painter's result, or 0 when nothing is drawn: no view, an empty clip region, a
// failed DC or bitmap, or an update that misses the visible area. normal == false adds kDrawErase,
// so the pass starts in the background colour.
int CScoreDrawer::Paint(CDC& paintDC, bool normal)
{
    const std::uint32_t flags = kDrawDeviceRect | (normal ? 0u : static_cast<std::uint32_t>(kDrawErase));
    CRect clip;
    if (ownerView_ == nullptr || paintDC.GetClipBox(&clip) == NULLREGION)
        return 0;
    const CRect client = ownerView_->ClientRect();
    const int w = client.Width();
    const int h = client.Height();
    CDC memory;
    if (!memory.CreateCompatibleDC(&paintDC))
        return 0;
    // Allocating and zeroing a client-size bitmap for every paint took a
    // large share of each paint: one buffer serves the paints of the thread
    // (a paint inside a paint gets its own) while it has the size and colour
    // depth the paint needs; the paint clears all of it below.
    PaintBuffer& shared = ThreadPaintBuffer();
    CBitmap own;
    const bool useShared = !shared.busy;
    CBitmap& bitmap = useShared ? shared.bitmap : own;
    // The buffer is kept only on an exact match of size and depth. A memory DC as target always
    // gets a new bitmap, since compatibility with such a DC follows the bitmap selected into it
    // and not the screen.
    const bool keep = useShared && bitmap.Width() == w && bitmap.Height() == h && bitmap.BitsPerPixel() == 32
        && paintDC.Kind() != DcKind::Memory;
    if (!keep && !bitmap.CreateCompatibleBitmap(&paintDC, w, h))
        return 0;
    // Claimed after the last early return and before the painter runs, which may lead to another
    // paint. The claim lasts to the end of the function, past the point where the bitmap is
    // deselected.
    const PaintBufferClaim claim(shared, useShared);
    CBitmap* oldBitmap = memory.SelectObject(&bitmap);
    SetDC(&memory);
    int result = 0;
    const bool drawing = BeginDraw(&clip, flags, kAllBits, kAllBits) != 0;
    if (drawing) {
        // Every pixel of the client area starts in the Background colour.
        CBrush* oldBrush = memory.SelectObject(colours_.Brush(kColourBackground));
        // BeginDraw has set the window origin to area_.origin, so filling from there starts at
        // device pixel (0, 0). With origin (0, 300) and h = 600, logical rows 300 to 899 cover the
        // whole bitmap.
        memory.PatBlt(area_.origin.x, area_.origin.y, w, h, PATCOPY);
        memory.SelectObject(oldBrush);
        paintDC.SetMapMode(MM_TEXT);
        // The target gets the same origin as the memory DC, which lets the BitBlt below use the
        // same coordinates for source and destination.
        paintDC.SetWindowOrg(area_.origin);
        result = painter_ ? painter_(*this) : 0;
        // Must come before SetDC(nullptr): RestoreColours needs the DC to select the old pen and
        // brush back.
        EndDraw();
    }
    SetDC(nullptr);
    if (drawing) {
        StartBlitTiming();
        paintDC.BitBlt(
            area_.origin.x, area_.origin.y, w, h, &memory, area_.origin.x, area_.origin.y, SRCCOPY);
        StopBlitTiming();
    }
    // The bitmap has to leave this DC before the next paint can select it, or before own is
    // destroyed.
    memory.SelectObject(oldBitmap);
    return result;
}

// Maps the two mode bits to a colour table entry. Higher bits such as the device-rectangle flag
// are masked off, so callers can pass their whole flag word.
int CScoreDrawer::ModeEntry(std::uint32_t mode) const
{
    switch (mode & 3u) {
    case kDrawHighlight:
        return kColourHighlight;
    case kDrawErase:
        return kColourBackground;
    case kDrawCurrentPart:
        return kColourMusicTop;
    default:
        return kColourStave;
    }
}

// keepSaved is true when the mode changes within a pass. What the DC then hands back are the
// scheme's own pen and brush, and saving those would make RestoreColours select objects that are
// about to be released.
void CScoreDrawer::SelectModeColours(std::uint32_t mode, bool keepSaved)
{
    const int entry = ModeEntry(mode);
    if ((mode & 3u) == kDrawErase)
        colours_.SetErase();
    else
        colours_.SetColoured();
    CBrush* oldBrush = SelectSchemeBrush(entry);
    CPen* oldPen = SelectSchemePen(entry);
    const COLORREF oldText = SetSchemeTextColour(entry);
    if (!keepSaved) {
        if (savedBrush_ == nullptr)
            savedBrush_ = oldBrush;
        if (savedPen_ == nullptr)
            savedPen_ = oldPen;
        savedTextColour_ = oldText;
    }
}

// Opens a pass: returns 1 once area_.rect holds the part to draw and the colours are selected, 0
// when there is no DC or nothing visible to draw. A null update means the whole visible area.
int CScoreDrawer::BeginDraw(const RECT* update, std::uint32_t flags, std::uint32_t maskA, std::uint32_t maskB)
{
    drawFlags_ = flags;
    // The music may have changed since the last pass: each page drawn places
    // its systems again.
    metrics_.ClearLineShifts();
    markLines_.clear();
    ForgetLineStarts();
    keepMarkLines_ = true;
    if (dc_ == nullptr)
        return 0;
    // Mapping mode and origin come before DPtoLP, which converts through them. With origin (0,
    // 300), a device rectangle starting at row 20 becomes one starting at logical row 320.
    dc_->SetMapMode(MM_TEXT);
    dc_->SetWindowOrg(area_.origin);
    const CRect visible = VisibleRect();
    CRect rect;
    if (update != nullptr) {
        CRect given(*update);
        if ((flags & kDrawDeviceRect) != 0)
            dc_->DPtoLP(&given);
        rect.IntersectRect(given, visible);
    } else {
        rect = visible;
    }
    // Leaves before the colours are built, so a pass with nothing to draw has no pens or brushes
    // to restore or release.
    if (rect.IsRectEmpty())
        return 0;
    // VisiblePages, VisibleLinesOfPage and VisibleStaves take their ranges from this rectangle.
    area_.rect = rect;
    colours_.Build(colourTable_);
    SelectModeColours(flags, false);
    colours_.SetDrawMask(maskA, maskB);
    return 1;
}

void CScoreDrawer::EndDraw()
{
    // The DC must let go of the scheme's pens and brushes before the colours are released, because
    // GDI does not delete an object that is still selected.
    RestoreColours();
    colours_.Release();
    colours_.SetColoured();
    colours_.SetDrawMask(kAllBits, kAllBits);
    drawFlags_ = 0;
    markLines_.clear();
    ForgetLineStarts();
    keepMarkLines_ = false;
}

// Switches colours in the middle of a pass. Asking for the mode already in force costs nothing, so
// callers need not check first.
void CScoreDrawer::SetDrawMode(std::uint32_t flags)
{
    if ((flags & 3u) == DrawModeOf())
        return;
    SelectModeColours(flags, true);
    // Only the two mode bits are cleared. The other bits set by BeginDraw stay, among them
    // kDrawDeviceRect, on which OverhangReach depends.
    drawFlags_ = (drawFlags_ & ~3u) | flags;
}

void CScoreDrawer::BeginPrint(DrawerView* view, CDC* printerDC)
{
    metrics_.ClearLineShifts();
    markLines_.clear();
    ForgetLineStarts();
    keepMarkLines_ = true;
    // The layout drawer is scaled to the device it prints on, so its page is
    // that device's page; the application's printer record only stands in
    // for a drawer without a page.
    CRect page(0, 0, metrics_.PageWidth(), metrics_.PageDepth());
    // A page with zero width or depth counts as empty. If there is no printer record either, the
    // rectangle stays empty.
    if (page.IsRectEmpty())
        if (const CDeviceCaps* printer = AppDeviceCaps(1))
            page = printer->DeviceRect();
    ownerView_ = view;
    SetDC(printerDC);
    if (musicFont_ != nullptr)
        musicFont_->mfFontAdopt(printerDC);
    colours_.SetDrawMask(kAllBits, kAllBits);
    // Printing builds colour table 1 whatever colourTable_ holds, whereas a screen pass builds the
    // drawer's own table.
    colours_.Build(1);
    colours_.SetColoured();
    area_.rect = page;
    // Runs after SetDC and Build, as it needs both the printer DC and the finished pens. It also
    // saves the printer's own objects for EndPrint.
    SelectSchemeColours(kColourStave);
}

void CScoreDrawer::EndPrint()
{
    // Restoring comes first, while dc_ still points to the printer DC and the scheme's objects
    // still exist.
    RestoreColours();
    if (musicFont_ != nullptr)
        musicFont_->mfFontUnadopt();
    colours_.Release();
    SetDC(nullptr);
    ownerView_ = nullptr;
    markLines_.clear();
    ForgetLineStarts();
    keepMarkLines_ = false;
}

CPen* CScoreDrawer::SelectSchemePen(int i)
{
    return SelectPen(colours_.Pen(i));
}

CBrush* CScoreDrawer::SelectSchemeBrush(int i)
{
    return SelectBrush(colours_.Brush(i));
}

// Text takes the colour of the entry's pen. Without a pen, CLR_INVALID is passed on, which
// SetTextColour answers by changing nothing.
COLORREF CScoreDrawer::SetSchemeTextColour(int i)
{
    CPen* pen = colours_.Pen(i);
    return SetTextColour(pen != nullptr ? pen->Value().lopnColor : CLR_INVALID);
}

// Returns the pen that was selected before, or null when nothing was selected. The callers that
// save pens read null as nothing to save.
CPen* CScoreDrawer::SelectPen(CPen* pen)
{
    if (pen == nullptr || dc_ == nullptr || dc_->GetSafeHdc() == nullptr)
        return nullptr;
    return dc_->SelectObject(pen);
}

CBrush* CScoreDrawer::SelectBrush(CBrush* brush)
{
    if (brush == nullptr || dc_ == nullptr || dc_->GetSafeHdc() == nullptr)
        return nullptr;
    return dc_->SelectObject(brush);
}

COLORREF CScoreDrawer::SetTextColour(COLORREF c)
{
    if (c == CLR_INVALID || dc_ == nullptr || dc_->GetSafeHdc() == nullptr)
        return CLR_INVALID;
    const COLORREF previous = dc_->SetTextColor(c);
    // Text is drawn without its background box, so it does not blot out staves and symbols beneath
    // it.
    dc_->SetBkMode(TRANSPARENT);
    return previous;
}

void CScoreDrawer::SelectSchemeColours(int i)
{
    CPen* oldPen = SelectSchemePen(i);
    CBrush* oldBrush = SelectSchemeBrush(i);
    const COLORREF oldText = SetSchemeTextColour(i);
    // The first pen saved wins: on a later call the old pen is one of the scheme's, not the DC's
    // own.
    if (savedPen_ == nullptr)
        savedPen_ = oldPen;
    if (savedBrush_ == nullptr)
        savedBrush_ = oldBrush;
    if (oldText != CLR_INVALID)
        savedTextColour_ = oldText;
}

void CScoreDrawer::RestoreColours()
{
    if (dc_ != nullptr) {
        if (savedPen_ != nullptr)
            dc_->SelectObject(savedPen_);
        if (savedBrush_ != nullptr)
            dc_->SelectObject(savedBrush_);
        dc_->SetTextColor(savedTextColour_);
    }
    // Cleared even without a DC, so that the next pass saves afresh and does not hold pointers
    // from this one.
    savedPen_ = nullptr;
    savedBrush_ = nullptr;
}

// a and b shift the left and right edges in x units. With a left margin of 40, UnitX 4 and a = -2,
// the clip starts at 32, leaving room for what stands left of the staves.
int CScoreDrawer::ClipToStaves(int a, int b)
{
    if (dc_ == nullptr)
        return 0;
    CRect r = area_.rect;
    r.left = metrics_.LeftMargin() + a * metrics_.UnitX();
    r.right = metrics_.RightEdge() + b * metrics_.UnitX();
    // Intersecting can only narrow the clip. To widen it again, call ClearClip first.
    return dc_->IntersectClipRect(&r);
}

int CScoreDrawer::ClipToPageWidth(int a, int b)
{
    if (dc_ == nullptr)
        return 0;
    CRect r = area_.rect;
    r.left = metrics_.LeftMargin() + a * metrics_.UnitX();
    r.right = metrics_.PageWidth() + b * metrics_.UnitX();
    return dc_->IntersectClipRect(&r);
}

int CScoreDrawer::ClearClip()
{
    // A null region removes the clip region altogether, not just the last rectangle intersected.
    return dc_ != nullptr ? dc_->SelectClipRgn(nullptr) : 0;
}

CRect CScoreDrawer::VisibleRect() const
{
    CRect r = ownerView_ != nullptr ? ownerView_->ClientRect()
                                    : CRect(0, 0, metrics_.PageWidth(), metrics_.PageDepth());
    // Moves the client rectangle to the scroll origin, giving logical coordinates: a client of 800
    // by 600 with origin (0, 1200) becomes rows 1200 to 1799.
    r.OffsetRect(area_.origin.x - r.left, area_.origin.y - r.top);
    return r;
}

void CScoreDrawer::SetPage(int p)
{
    area_.page = p;
    area_.origin = CPoint(0, 0);
    area_.rect = CRect(0, 0, metrics_.PageWidth(), metrics_.PageDepth());
}

// Marks the lines from first to last for repainting and returns whether any part of them lies in
// the client area. Works inside a pass with the current DC, or outside one with a DC acquired for
// the moment.
bool CScoreDrawer::InvalidateSpan(int first, int last, int extendTop, int extendBottom)
{
    if (ownerView_ == nullptr)
        return false;
    bool took = false;
    if (dc_ == nullptr) {
        AcquireDC();
        if (dc_ == nullptr)
            return false;
        took = true;
        // Called for the mapping mode and origin, which LPtoDP below needs. They are set before
        // BeginDraw tests for an empty rectangle, so its result does not matter here.
        BeginDraw(nullptr, 0, kAllBits, kAllBits);
    }
    CRect r(0, LineRect(first).top, metrics_.PageWidth(), LineRect(last).bottom);
    dc_->LPtoDP(&r);
    // The extensions are added after the conversion, hence in device pixels. Under MM_TEXT a
    // logical unit is one pixel, so the line spaces passed in keep their size.
    r.top -= extendTop;
    r.bottom += extendBottom;
    CRect visible;
    const bool any = visible.IntersectRect(r, ownerView_->ClientRect());
    // No background erase is requested: Paint fills its bitmap with the background colour itself,
    // and erasing first would flicker.
    if (any)
        ownerView_->InvalidateRect(visible, false);
    // A DC that was already there belongs to the caller's pass, which must go on with its colours
    // selected.
    if (took) {
        EndDraw();
        ReleaseDC();
    }
    return any;
}

bool CScoreDrawer::InvalidateLine(int line, bool extend)
{
    return InvalidateSpan(line, line, extend ? metrics_.LineSpace(1) : 0, 0);
}

bool CScoreDrawer::InvalidateLineAndAbove(int line, bool extend)
{
    const int above = extend ? metrics_.LineSpace(1) : 0;
    return InvalidateSpan(line, line, above, above);
}

// LineRect already includes the space above and below a line, so extend adds the same room once
// more at each end.
bool CScoreDrawer::InvalidateLines(int first, int last, bool extend)
{
    return InvalidateSpan(
        first, last, extend ? metrics_.LineSpace(1) : 0, extend ? metrics_.LineSpace(0) : 0);
}

void CScoreDrawer::StartBlitTiming()
{
    if (ownerView_ != nullptr)
        ownerView_->StartBlitTiming();
}

void CScoreDrawer::StopBlitTiming()
{
    if (ownerView_ != nullptr)
        ownerView_->StopBlitTiming();
}

void CScoreDrawer::ForgetLineStarts() const
{
    // Empties the store but keeps the object for the next pass.
    if (lineStarts_ != nullptr)
        lineStarts_->Clear();
}

// Gives a walk standing at the start of a line. Within a pass or a WalkScope, results come from a
// shared store; outside both, the music may change between calls, so each call walks from the
// beginning and stores nothing.
STATE CScoreDrawer::LineStartWalk(int strand, int line) const
{
    ::Score* score = DrawnScore();
    if (!keepMarkLines_ && walkScopes_ == 0) {
        STATE c(score, strand);
        if (line > 0)
            c.MoveToLine(line, MoveCurrentStrandOnly);
        return c;
    }
    if (lineStarts_ == nullptr)
        lineStarts_ = std::make_unique<LineStartWalks>();
    return lineStarts_->At(score, strand, line);
}

CScoreDrawer::WalkScope::WalkScope(const CScoreDrawer& drawer)
    : drawer_(drawer)
{
    // A count and not a flag, so that scopes can nest. The store lasts until the outermost one
    // ends.
    ++drawer_.walkScopes_;
}

CScoreDrawer::WalkScope::~WalkScope()
{
    // If a pass is still running the store is left alone, and EndDraw or EndPrint empties it.
    if (--drawer_.walkScopes_ == 0 && !drawer_.keepMarkLines_)
        drawer_.ForgetLineStarts();
}
