// CDC: objects, modes, coordinates, clipping and saved states.
#include "platform/gdi/cdc.h"

#include "platform/gdi/internal/backends.h"
#include "platform/gdi/internal/bitmap_data.h"
#include "platform/gdi/internal/call_format.h"

#include <algorithm>
#include <utility>

namespace {
// The bitmap a memory DC holds before any other is selected (selecting it
// again deselects the caller's bitmap).
CBitmap& DefaultBitmap()
{
    // One object shared by all memory DCs and recognised by its address. SelectObject passes null
    // to the back end in its place.
    static CBitmap bitmap;
    return bitmap;
}

CRect Normalised(int l, int t, int r, int b)
{
    // Swaps reversed edges, so (10, 5, 2, 1) becomes (2, 1, 10, 5).
    CRect rect(l, t, r, b);
    rect.NormalizeRect();
    return rect;
}
} // namespace

CDC::CDC()
{
    ResetState();
}

CDC::CDC(std::unique_ptr<DcBackend> backend)
    : backend_(std::move(backend))
{
    // backend_ must already be set, because ResetState asks Kind() whether the DC starts with the
    // default bitmap.
    ResetState();
}

CDC::~CDC() = default;

void CDC::ResetState()
{
    // Also drops the saved levels, whose bitmaps belong to the earlier back end when
    // CreateCompatibleDC replaces it.
    state_ = DcState {};
    saved_.clear();
    currentPen_ = static_cast<CPen*>(GetStockObject(BLACK_PEN));
    currentBrush_ = static_cast<CBrush*>(GetStockObject(WHITE_BRUSH));
    currentFont_ = static_cast<CFont*>(GetStockObject(SYSTEM_FONT));
    // Pointer and value are kept side by side: the pointer is what the next SelectObject returns,
    // the value goes into the drawing state. Both must change together.
    state_.pen = currentPen_->Value();
    state_.brush = DcBrush { currentBrush_->Value(), {} };
    state_.font = currentFont_->Value();
    currentBitmap_ = Kind() == DcKind::Memory ? &DefaultBitmap() : nullptr;
    bitmapData_.reset();
}

bool CDC::CreateCompatibleDC(const CDC* reference)
{
    // Built in a local first, so a failure leaves the present back end and state untouched, and a
    // DC may even serve as its own reference.
    std::unique_ptr<DcBackend> memory;
    if (reference != nullptr && reference->backend_)
        memory = reference->backend_->CreateCompatible();
    else if (reference == nullptr)
        memory = gdi::CreateMemoryBackend(96);
    // Also reached with a reference that has no back end: it does not fall back to 96 dpi but
    // fails.
    if (!memory)
        return false;
    backend_ = std::move(memory);
    ResetState();
    return true;
}

bool CDC::CanDraw() const
{
    return backend_ && backend_->HasSurface();
}

bool CDC::IsPrinting() const
{
    // A memory DC does not count as printing even if its back end reports printer technology.
    return backend_ && backend_->DeviceCaps(TECHNOLOGY) == DT_RASPRINTER && Kind() != DcKind::Memory;
}

DcKind CDC::Kind() const
{
    return backend_ ? backend_->Kind() : DcKind::None;
}

int CDC::GetDeviceCaps(int index) const
{
    return backend_ ? backend_->DeviceCaps(index) : 0;
}

bool CDC::Recording() const
{
    return backend_ && backend_->RecordsCalls();
}

void CDC::Log(std::string_view call) const
{
    // Uses backend_ unchecked, so callers test Recording() first. That also saves building the
    // text when nothing is recorded.
    backend_->Record(call);
}

// ---- Objects -------------------------------------------------------------------------------
CPen* CDC::SelectObject(CPen* pen)
{
    // A refused pen leaves the current selection as it was. The DC keeps a plain pointer and does
    // not own the pen, so the caller must keep it alive while it is selected or held in a saved
    // state.
    if (!backend_ || pen == nullptr || pen->GetSafeHandle() == nullptr)
        return nullptr;
    state_.pen = pen->Value();
    return std::exchange(currentPen_, pen);
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    if (!backend_ || brush == nullptr || brush->GetSafeHandle() == nullptr)
        return nullptr;
    // The pattern travels with the brush value; setting one alone would leave the pattern of the
    // previous brush.
    state_.brush = DcBrush { brush->Value(), brush->Pattern() };
    return std::exchange(currentBrush_, brush);
}

CFont* CDC::SelectObject(CFont* font)
{
    if (!backend_ || font == nullptr || font->GetSafeHandle() == nullptr)
        return nullptr;
    state_.font = font->Value();
    return std::exchange(currentFont_, font);
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    if (!backend_ || bitmap == nullptr || Kind() != DcKind::Memory)
        return nullptr;
    // The default bitmap is accepted without looking at its data, since selecting it means
    // detaching the caller's bitmap.
    const bool isDefault = bitmap == &DefaultBitmap();
    if (!isDefault && !bitmap->Data())
        return nullptr;
    // The back end goes first: if it refuses, neither bitmapData_ nor currentBitmap_ has changed.
    if (!backend_->SelectBitmap(isDefault ? nullptr : bitmap->Data()))
        return nullptr;
    // Shared ownership keeps the pixel data alive while it is selected, even if the CBitmap lets
    // go of it.
    bitmapData_ = isDefault ? nullptr : bitmap->Data();
    return std::exchange(currentBitmap_, bitmap);
}

CGdiObject* CDC::SelectObject(CGdiObject* obj)
{
    if (obj == nullptr)
        return nullptr;
    switch (obj->Kind()) {
    case GdiObjectKind::Pen:
        return SelectObject(static_cast<CPen*>(obj));
    case GdiObjectKind::Brush:
        return SelectObject(static_cast<CBrush*>(obj));
    case GdiObjectKind::Font:
        return SelectObject(static_cast<CFont*>(obj));
    case GdiObjectKind::Bitmap:
        return SelectObject(static_cast<CBitmap*>(obj));
    case GdiObjectKind::Region:
        // The region type is dropped, so null here does not mean failure. Callers that need the
        // type call SelectClipRgn directly.
        SelectClipRgn(static_cast<CRgn*>(obj));
        return nullptr;
    case GdiObjectKind::None:
        break;
    }
    return nullptr;
}

CGdiObject* CDC::SelectStockObject(int index)
{
    return SelectObject(GetStockObject(index));
}

// ---- Colours and modes -----------------------------------------------------------------------
COLORREF CDC::SetTextColor(COLORREF colour)
{
    // Keeps the low 24 bits: 0xFF0000FF is stored as 0x0000FF. The getters therefore return the
    // masked colour, not always the value passed in.
    return std::exchange(state_.textColour, colour & 0xFFFFFF);
}

COLORREF CDC::SetBkColor(COLORREF colour)
{
    return std::exchange(state_.bkColour, colour & 0xFFFFFF);
}

int CDC::SetBkMode(int mode)
{
    // TRANSPARENT and OPAQUE are both nonzero, so 0 is unambiguous as the failure result and the
    // old mode stays.
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return std::exchange(state_.bkMode, mode);
}

UINT CDC::SetTextAlign(UINT align)
{
    // Unknown bits are dropped silently rather than making the call fail.
    return std::exchange(state_.textAlign, align & (TA_UPDATECP | TA_HORZ_MASK | TA_VERT_MASK));
}

int CDC::SetROP2(int rop2)
{
    if (rop2 < R2_BLACK || rop2 > R2_WHITE)
        return 0;
    return std::exchange(state_.rop2, rop2);
}

int CDC::SetStretchBltMode(int mode)
{
    if (mode < BLACKONWHITE || mode > HALFTONE)
        return 0;
    return std::exchange(state_.stretchMode, mode);
}

int CDC::SetMapMode(int mode)
{
    // Nothing is stored: this answers whether the mode is supported, and a refused mode leaves the
    // coordinates as they were.
    return mode == MM_TEXT ? MM_TEXT : 0;
}

// ---- Coordinates ---------------------------------------------------------------------------
CPoint CDC::SetWindowOrg(int x, int y)
{
    // Works without a back end too, as the origin lives in state_; just the logging needs one.
    const CPoint old = state_.windowOrg;
    state_.windowOrg = CPoint(x, y);
    if (Recording())
        Log("SetWindowOrg(" + std::to_string(x) + "," + std::to_string(y) + ")");
    return old;
}

CPoint CDC::OffsetWindowOrg(int dx, int dy)
{
    // Recorded as the resulting absolute origin: from (10, 20), an offset of (5, -5) logs
    // "SetWindowOrg(15,15)".
    return SetWindowOrg(state_.windowOrg.x + dx, state_.windowOrg.y + dy);
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    const CPoint old = state_.viewportOrg;
    state_.viewportOrg = CPoint(x, y);
    if (Recording())
        Log("SetViewportOrg(" + std::to_string(x) + "," + std::to_string(y) + ")");
    return old;
}

void CDC::LPtoDP(POINT* points, int count) const
{
    // The null test sits in the loop condition, so a null array or a count of 0 or less does
    // nothing.
    for (int i = 0; points != nullptr && i < count; ++i)
        points[i] = state_.ToDevice(points[i]);
}

void CDC::LPtoDP(RECT* rect) const
{
    if (rect != nullptr)
        *rect = state_.ToDevice(*rect);
}

void CDC::DPtoLP(POINT* points, int count) const
{
    for (int i = 0; points != nullptr && i < count; ++i)
        points[i] = state_.ToLogical(points[i]);
}

void CDC::DPtoLP(RECT* rect) const
{
    if (rect == nullptr)
        return;
    // Both corners are converted before *rect is overwritten.
    const CPoint tl = state_.ToLogical({ rect->left, rect->top });
    const CPoint br = state_.ToLogical({ rect->right, rect->bottom });
    *rect = CRect(tl.x, tl.y, br.x, br.y);
}

// ---- Clipping --------------------------------------------------------------------------------
int CDC::ClipType() const
{
    // Needs a back end; the callers check for one. A region given to SelectClipRgn may reach past
    // the device, so the type is taken after cutting it to the device bounds.
    RectRegion visible(backend_->DeviceBounds());
    if (state_.clipped)
        visible.Intersect(state_.clip);
    return visible.Type();
}

int CDC::ClipToRect(const char* name, int left, int top, int right, int bottom, bool exclude)
{
    if (!backend_)
        return RGN_ERROR;
    // The clip is kept in device units, so a later change of origin does not move it. Reversed
    // edges are put in order before the conversion.
    const CRect r = state_.ToDevice(Normalised(left, top, right, bottom));
    // Without a clip there is nothing to cut from, so it starts as the whole device. On a 100 x
    // 100 device with both origins at 0, excluding (0, 0, 100, 20) leaves (0, 20, 100, 100).
    if (!state_.clipped) {
        state_.clip = RectRegion(backend_->DeviceBounds());
        state_.clipped = true;
    }
    if (exclude)
        state_.clip.Subtract(r);
    else
        state_.clip.Intersect(r);
    // The log shows the logical rectangle with ordered edges, not the device one stored in the
    // clip.
    if (Recording())
        Log(std::string(name) + "(" + gdi::RectText(Normalised(left, top, right, bottom)) + ")");
    return ClipType();
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom)
{
    return ClipToRect("IntersectClipRect", left, top, right, bottom, false);
}

int CDC::IntersectClipRect(const RECT* rect)
{
    return rect != nullptr ? IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom) : RGN_ERROR;
}

int CDC::ExcludeClipRect(int left, int top, int right, int bottom)
{
    return ClipToRect("ExcludeClipRect", left, top, right, bottom, true);
}

int CDC::ExcludeClipRect(const RECT* rect)
{
    return rect != nullptr ? ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom) : RGN_ERROR;
}

int CDC::SelectClipRgn(const CRgn* region)
{
    if (!backend_)
        return RGN_ERROR;
    // Both cases remove the clipping, but a region object without a handle is reported as
    // RGN_ERROR, while null is a valid request.
    if (region == nullptr || region->GetSafeHandle() == nullptr) {
        state_.clipped = false;
        state_.clip = RectRegion();
        if (Recording())
            Log("SelectClipRgn(null)");
        return region == nullptr ? SIMPLEREGION : RGN_ERROR;
    }
    // Replaces the clip without conversion, because regions are already in device units, unlike
    // the rectangles given to ClipToRect.
    state_.clip = region->Region();
    state_.clipped = true;
    if (Recording()) {
        std::string rects;
        for (const CRect& r : region->Region().Rects()) {
            if (!rects.empty())
                rects += ' ';
            rects += gdi::RectText(r);
        }
        Log("SelectClipRgn(" + rects + ")");
    }
    return ClipType();
}

int CDC::GetClipBox(RECT* rect) const
{
    if (!backend_ || rect == nullptr)
        return RGN_ERROR;
    RectRegion visible(backend_->DeviceBounds());
    if (state_.clipped)
        visible.Intersect(state_.clip);
    // Intersection happens in device units; just the finished box is converted to logical ones.
    // The returned type describes the region, not this box.
    CRect box = visible.Bounds();
    DPtoLP(&box);
    *rect = box;
    return visible.Type();
}

bool CDC::PtVisible(int x, int y) const
{
    if (!backend_)
        return false;
    const CPoint d = state_.ToDevice(POINT { x, y });
    // The clip test alone is not enough, since an unclipped DC has no region and a selected one
    // may exceed the device. PtInRect excludes the right and bottom edges: with bounds 0..100, x =
    // 99 is visible and 100 is not.
    return CRect(backend_->DeviceBounds()).PtInRect(d) && (!state_.clipped || state_.clip.Contains(d.x, d.y));
}

// ---- Saved states ------------------------------------------------------------------------------
int CDC::SaveDC()
{
    if (!backend_)
        return 0;
    // The saved entry shares ownership of the bitmap data but holds the selected objects by plain
    // pointer, so they must outlive the saved level.
    saved_.push_back(Saved { state_, currentPen_, currentBrush_, currentFont_, currentBitmap_, bitmapData_ });
    if (Recording())
        Log("SaveDC()");
    // The new size is the level, so levels count from 1 and 0 stays free for failure.
    return static_cast<int>(saved_.size());
}

bool CDC::RestoreDC(int level)
{
    if (!backend_)
        return false;
    const int count = static_cast<int>(saved_.size());
    // With three saves, level -1 gives index 2 (the latest), level 1 gives index 0, and -4 gives
    // -1, which is rejected below.
    const int index = level < 0 ? count + level : level - 1;
    if (level == 0 || index < 0 || index >= count)
        return false;
    // Moved out first, because the resize drops this entry along with the later ones. The same
    // level cannot be restored twice.
    Saved s = std::move(saved_[static_cast<std::size_t>(index)]);
    saved_.resize(static_cast<std::size_t>(index));
    // Compared before bitmapData_ is overwritten below, so the back end is called just when the
    // bitmap really changes. Null data detaches the current bitmap.
    if (Kind() == DcKind::Memory && s.bitmapData != bitmapData_)
        backend_->SelectBitmap(s.bitmapData);
    state_ = std::move(s.state);
    currentPen_ = s.pen;
    currentBrush_ = s.brush;
    currentFont_ = s.font;
    currentBitmap_ = s.bitmap;
    bitmapData_ = std::move(s.bitmapData);
    // Records the level as the caller gave it, so a negative one stays negative in the log.
    if (Recording())
        Log("RestoreDC(" + std::to_string(level) + ")");
    return true;
}

// ---- Paged output ----------------------------------------------------------------------------------
int CDC::StartDoc(const char* docName)
{
    if (!backend_)
        return -1;
    // A null name becomes an empty one, so the back end receives a valid string.
    const std::string name = docName != nullptr ? docName : "";
    if (Recording())
        Log("StartDoc(" + gdi::Quoted(name) + ")");
    return backend_->StartDoc(name);
}

int CDC::StartDoc(const DOCINFO* info)
{
    // A null info is treated like a missing name and still starts a document.
    return StartDoc(info != nullptr ? info->lpszDocName : nullptr);
}

int CDC::PagedCall(const char* name, int (DcBackend::*call)())
{
    if (!backend_)
        return -1;
    // Logged before the call, so the record also holds calls that the back end then fails.
    if (Recording())
        Log(std::string(name) + "()");
    // The order of document and page calls is not checked here; the result is whatever the back
    // end returns.
    return (backend_.get()->*call)();
}

int CDC::StartPage()
{
    return PagedCall("StartPage", &DcBackend::StartPage);
}

int CDC::EndPage()
{
    return PagedCall("EndPage", &DcBackend::EndPage);
}

int CDC::EndDoc()
{
    return PagedCall("EndDoc", &DcBackend::EndDoc);
}

int CDC::AbortDoc()
{
    return PagedCall("AbortDoc", &DcBackend::AbortDoc);
}
