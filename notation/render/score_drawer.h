// CScoreDrawer: the drawing context of the notation program: the page plan in
// device units, the colour scheme with its pens and brushes, the music font,
// the device context being drawn on, the part of the page being drawn
// (DrawArea) and the current score line (LineContext). Every routine that
// paints music is a method of it and reads this state.
//
// Coordinates are MM_TEXT (one logical unit = one device pixel, y down); the
// origin of logical space is the top left corner of the current page (the
// DrawArea's page), page p lies at y = (p - current page) x page depth, and
// the window origin of the device context is the DrawArea origin (a view's
// scroll position). A layout distance becomes a device distance by the
// drawer's x factor (horizontal) or vertical unit (vertical): the music
// font's cell on its device, so the size of the screen music font is a
// view's zoom.
//
// Two kinds: every score view owns a screen drawer bound to it and to its
// document's score; every score owns a layout drawer built for its printer
// (colour table 1, no display options), which draws only between BeginPrint
// and EndPrint. The drawer owns its music font and, during a drawing pass,
// its 26 pens and brushes; it does not own the device context, the owner
// view or the score. Drawing routines restore the pen, brush, text colour,
// font and alignment they change. User-interface thread only.
#pragma once

#include "notation/model/display_options.h"
#include "notation/render/colour_scheme.h"
#include "notation/render/line_context.h"
#include "notation/render/page_metrics.h"
#include "platform/core/geometry.h"
#include "platform/gdi/gdi_types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

class CDC;
class CDeviceCaps;
class DrawerView;
class ItemHandle;
class MSFONT;
struct NOTE;

// The part of the score being drawn: the page index, the window origin (the
// logical point at the top left of the window) and the clip rectangle
// (logical units).
struct DrawArea {
    std::int32_t page = 0;
    CPoint origin;
    CRect rect;
};

// A view's stored scroll state: page and window origin.
struct PagePosition {
    std::int32_t page = 0;
    std::int32_t originX = 0;
    std::int32_t originY = 0;
};

// The draw modes of a drawing pass (bits 0-1 of the draw flags).
enum DrawMode : std::uint32_t { kDrawNormal = 0, kDrawHighlight = 1, kDrawErase = 2, kDrawCurrentPart = 3 };
// Draw flag bit 2: the update rectangle of BeginDraw is in device units.
inline constexpr std::uint32_t kDrawDeviceRect = 4;

class CScoreDrawer {
public:
    // Paints the page parts that meet the DrawArea rectangle; its result is
    // the paint's. The page drawing installs it (a drawer without one paints
    // only the background).
    using ClipPainter = std::function<int(CScoreDrawer&)>;

    // ---- Construction ---------------------------------------------------------
    // A view's drawer before it is bound: cleared plan, a bitmap system music
    // font, justified lines, the screen colour table's neighbour 2 (the
    // printer table), the application's display options, no owner, no DC.
    CScoreDrawer();
    // A score's layout drawer (or the temporary drawer of a print image): the
    // source plan scaled to the device (page = its resolution, factors = the
    // cell of the default music font of `fontSize` points there), justified
    // lines without empty staves, the printer colour table, the music font
    // the device gives for the size, every display option off.
    CScoreDrawer(DrawerView* owner, const PageMetrics& source, const CDeviceCaps& device, int fontSize);
    // A view's drawer for a score: the justification bit of the score's
    // layout drawer (null: justified), the screen colour table, the
    // application's display options, a bitmap system music font and the
    // score's plan scaled by that font's cell.
    CScoreDrawer(DrawerView* view, const PageMetrics& scoreMetrics, const CScoreDrawer* layoutDrawer);
    // The copy for a copied score: the other's plan bound to `score`, fresh
    // colour scheme and area, no owner and no DC, a copy of the other's font.
    CScoreDrawer(const CScoreDrawer& other, const ScoreLayout* score);
    CScoreDrawer(const CScoreDrawer&) = delete;
    // Area, colour scheme (objects rebuilt), plan, mode word, colour table,
    // options, owner, lead-in, flags, blit code and text colour copied; the
    // font replaced by a copy of the other's; DC and saved objects cleared.
    CScoreDrawer& operator=(const CScoreDrawer& other);
    ~CScoreDrawer();
    // Deletes the music font (the drawer then has none).
    void DeleteMusicFont();

    void SetJustified(bool on);
    bool IsJustified() const { return (modeWord_ & 1u) != 0; }
    // Bit 1 of the mode word clear ("Print empty staves").
    bool PrintsEmptyStaves() const { return (modeWord_ & 2u) == 0; }
    void SetPrintsEmptyStaves(bool on);
    std::uint32_t ModeWord() const { return modeWord_; }
    int ColourTable() const { return colourTable_; }
    void SetColourTable(int table) { colourTable_ = table; }
    const DisplayOptions& Options() const { return options_; }
    void SetOptions(const DisplayOptions& options) { options_ = options; }
    DrawerView* OwnerView() const { return ownerView_; }
    std::int32_t LeadInTime() const { return leadInTime_; }

    // ---- Binding and font -------------------------------------------------------
    // Rebinds to a view and a score's plan (rescaled with the present
    // factors) and takes the page and origin of the position (0, 0, 0 when
    // null). Returns 1.
    int AttachScore(DrawerView* view, const PageMetrics& scoreMetrics, const PagePosition* position);
    // Replaces the music font by one of `fontId` at `size` (cell height) and
    // the low 16 bits of `widthScale` (bitmap system font for the internal
    // id, else the TrueType font), adopted on `dc` when given; the plan
    // becomes the source scaled by the new font's cell (page size zeroed
    // first). 0 when the font cannot be made (the drawer then has none).
    int SetMusicFontScaled(int fontId, int size, int widthScale, const PageMetrics& source, CDC* dc);
    // The same with the factors given (the size is the y factor).
    int SetMusicFont(int fontId, int fx, int fy, int widthScale, const PageMetrics& source, CDC* dc);
    MSFONT* MusicFont() const { return musicFont_.get(); }
    int AdoptFont(CDC* dc = nullptr);
    int UnadoptFont();
    int BeamThickness() const;
    int BowThickness() const;
    CPoint SymbolOrigin(unsigned code, unsigned set) const;
    int SymbolDepth(unsigned code, unsigned set) const;
    int SymbolWidth(unsigned code, unsigned set) const;
    CSize SymbolSize(unsigned code, unsigned set) const;
    CSize FontCellArea() const;
    int MusicFontId() const;
    int FontIsScalable() const;
    int FontIsSystem() const;
    int LineThickness() const;
    int StemThickness() const;
    int ThinBarThickness() const;

    // ---- Plan and area ------------------------------------------------------------
    PageMetrics& Metrics() { return metrics_; }
    const PageMetrics& Metrics() const { return metrics_; }
    ColourScheme& Colours() { return colours_; }
    const DrawArea& Area() const { return area_; }
    DrawArea& Area() { return area_; }
    DWORD BlitRop() const { return blitRop_; }
    CDC* DC() const { return dc_; }
    void SetClipPainter(ClipPainter painter) { painter_ = std::move(painter); }

    // ---- Device context -------------------------------------------------------------
    // Takes the owner view's DC and activates the font on it.
    void AcquireDC();
    // Deactivates the font and gives the DC back to the owner view.
    void ReleaseDC();
    void ReleaseDCIf(bool flag)
    {
        if (flag)
            ReleaseDC();
    }
    // 0 when the drawer has a DC; otherwise acquires one and returns 1.
    int EnsureDC();
    // Activates the font on the DC (deactivates it for null) and stores it.
    void SetDC(CDC* dc);
    // Without a DC takes the owner view's (font not activated); sets MM_TEXT
    // and the area origin. Returns whether it took the DC.
    bool BeginConversion();
    void EndConversion(bool took);
    void DeviceToLogical(POINT* points, int count);
    void DeviceRectToLogical(RECT& rect);
    void LogicalToDevice(POINT* points, int count);
    CPoint LogicalPointToDevice(POINT point);

    // ---- Drawing pass -----------------------------------------------------------------
    // The paint entry of a view (normal 0: erase mode): draws the page parts
    // meeting the paint DC's clip box into a memory bitmap of the client size
    // cleared with the Background colour, and blits it to the paint DC at the
    // area origin. 0 without an owner view, with an empty clip box, when the
    // memory DC or bitmap cannot be made, or nothing was to be drawn.
    int Paint(CDC& paintDC, bool normal);
    // Starts a drawing pass on the drawer's DC: sets MM_TEXT and the origin,
    // takes the update rectangle (device units with kDrawDeviceRect; null:
    // the visible rectangle) cut to the visible rectangle as the area
    // rectangle, builds the pens and brushes, selects the mode's entry (0
    // Stave, 1 Highlight, 2 Background with the colour switch off, 3
    // MusicTop) and stores the DrawMask. 0 (nothing else changed) when the
    // rectangle is empty or there is no DC.
    int BeginDraw(const RECT* update, std::uint32_t flags, std::uint32_t maskA, std::uint32_t maskB);
    // Restores the saved pen, brush and text colour, deletes the pens and
    // brushes, resets the switch, DrawMask and flags.
    void EndDraw();
    std::uint32_t DrawModeOf() const { return drawFlags_ & 3u; }
    std::uint32_t DrawFlags() const { return drawFlags_; }
    // Switches the mode within a pass (nothing when it is the present one).
    void SetDrawMode(std::uint32_t flags);
    bool IsPlainMode() const { return DrawModeOf() == kDrawNormal || DrawModeOf() == kDrawCurrentPart; }
    // The layout drawer's pass while a page prints: printer colours, the
    // printer's page as area, the Stave entry selected.
    void BeginPrint(DrawerView* view, CDC* printerDC);
    void EndPrint();

    // ---- Pens, brushes and colours (nothing, null, without a DC) --------------------------
    CPen* SelectSchemePen(int i);
    CBrush* SelectSchemeBrush(int i);
    COLORREF SetSchemeTextColour(int i);
    CPen* SelectPen(CPen* pen);
    CBrush* SelectBrush(CBrush* brush);
    // Text colour c with a transparent background; the previous colour, or
    // CLR_INVALID (nothing done) for c = CLR_INVALID or without a DC.
    COLORREF SetTextColour(COLORREF c);
    // Pen, brush and text colour of entry i; the first saved objects of the
    // pass are kept, so RestoreColours returns to the state before the pass.
    void SelectSchemeColours(int i);
    void RestoreColours();

    // ---- Clipping (region type, 0 without a DC) -------------------------------------------
    // The area rectangle cut to the stave column widened by a and b x units.
    int ClipToStaves(int a, int b);
    // The same with the right side at the page width + b x units.
    int ClipToPageWidth(int a, int b);
    int ClearClip();
    // The owner's client rectangle (or the page without an owner) with its top
    // left moved to the area origin.
    CRect VisibleRect() const;
    void ResetClipToVisible() { area_.rect = VisibleRect(); }
    // Page p, origin (0, 0), the page as rectangle.
    void SetPage(int p);

    // ---- Invalidation (view updates) --------------------------------------------------------
    bool InvalidateLine(int line, bool extend);
    bool InvalidateLineAndAbove(int line, bool extend);
    bool InvalidateLines(int first, int last, bool extend);

    void StartBlitTiming();
    void StopBlitTiming();

    // ---- Item colours (draw modes 0 and 3 / 1 / 2) --------------------------------------------
    // The colour entry of an item: see the table in the implementation.
    int ItemColourIndex(const NOTE* word, int strand, bool hidden) const;
    int StrandColourIndex(int strand, bool hidden) const;
    int ControlColourIndex() const;
    // Kind 1 hidden, 2 shown: selects the entry's pen, brush and text colour
    // and gives the previous ones back; any other kind selects nothing (0).
    int SelectItemColours(
        const NOTE* word, int strand, int kind, CPen** oldPen, CBrush** oldBrush, COLORREF* oldText);
    int SelectStrandColours(int strand, int kind, CPen** oldPen, CBrush** oldBrush, COLORREF* oldText);
    // Only the text colour of the strand's entry and the transparent mode.
    int SetStrandTextColour(int strand, int kind, COLORREF* oldText, int* oldMode);
    // The caret's strand and stave of the owner view (-1 without one).
    int CurrentStrand() const;
    int CurrentStave() const;

    // ---- Display masks and item visibility -----------------------------------------------------
    std::uint8_t ShowMask(int itemClass) const { return options_.ShowMask(itemClass); }
    std::uint8_t ShowBarlineMask() const { return ShowMask(DisplayOptions::Barline); }
    std::uint8_t ShowEndMask() const { return ShowMask(DisplayOptions::End); }
    std::uint8_t ShowStartMask() const { return ShowMask(DisplayOptions::Start); }
    std::uint8_t ShowGhostMask() const { return ShowMask(DisplayOptions::Ghost); }
    std::uint8_t ShowControlBracketsMask() const { return ShowMask(DisplayOptions::ControlBrackets); }
    std::uint8_t ShowOtherMask() const { return ShowMask(DisplayOptions::Other); }
    // The item's hide field; 0 items that are bar lines or time signatures on a
    // chord-symbol stave that shows none give 7.
    int ItemHideCode(const ItemHandle& item) const;
    // 2 shown normally, 1 drawn in the hidden colours, 0 not drawn.
    int ItemColourKind(const ItemHandle& item, int mask) const;
    int ItemColourKindByClass(const ItemHandle& item) const;

    // ---- Line context and justification -------------------------------------------------------
    void SetLineContext(int line, int stave);
    void SetLineContextAt(int line, int stave, int centreY);
    const LineContext& Line() const { return line_; }
    int ContextLine() const { return line_.line; }
    int ContextStave() const { return line_.stave; }
    int ContextStaveCentreY() const { return line_.staveCentreY; }
    CPoint NaturalPointInLine(int x, int y, int line, int stave);
    CPoint JustifiedPointInLine(int x, int y, int line, int stave);
    CPoint NaturalPoint(int x, int y) const;
    CPoint JustifyPoint(int x, int y) const;
    void JustifyPair(int& x1, int& x2) const;
    void JustifyRect(RECT& rect) const;

    // ---- Geometry ------------------------------------------------------------------------------
    int PageTop(int p) const { return (p - area_.page) * metrics_.PageDepth(); }
    int PageOfY(int y) const;
    int PageNumberOfY(int y) const;
    CRect LineRect(int line) const;
    CRect StaveRect(int line, int stave) const;
    CPoint AnchorPoint(int code, int page) const;
    bool IsFirstLinedStave(int s) const;
    bool IsLastLinedStave(int s) const;
    int LastLineWidth(int n) const;
    std::pair<int, int> VisiblePages() const;
    std::pair<int, int> VisibleLinesOfPage(int p) const;
    std::pair<int, int> VisibleLines() const;
    std::pair<int, int> VisibleStaves(int line) const;

    // ---- Hit testing (see the implementation for the zone codes) --------------------------------
    struct PointTarget {
        int line = -1;
        int stave = -1;
        int position = 0;
        int step = 0;
        int strandEntry = -1;
        int page = 0;
        int zone = 0;
    };
    int PageZoneAt(int x, int y) const { return PageZone(x, y, area_.page); }
    int PageZone(int x, int y, int page) const;
    bool PointToPosition(int x, int y, PointTarget& out) { return PointToPosition(x, y, area_.page, out); }
    bool PointToPosition(int x, int y, int page, PointTarget& out);
    // Direction 256 backwards, any other forwards.
    bool PointToCaretTarget(int direction, int x, int y, PointTarget& out)
    {
        return PointToCaretTarget(direction, x, y, area_.page, out);
    }
    bool PointToCaretTarget(int direction, int x, int y, int page, PointTarget& out);
    // The natural point of a layout position on a stave at a step; sets the
    // line context. (0, 0) when the position lies in no line.
    CPoint PositionToPoint(int stave, int position, int step);

private:
    void CopyStateFrom(const CScoreDrawer& other);
    bool MakeFont(int fontId, int size, int widthScale);
    int ModeEntry(std::uint32_t mode) const;
    void SelectModeColours(std::uint32_t mode, bool keepSaved);
    bool InvalidateSpan(int first, int last, int extendTop, int extendBottom);
    bool IsControlItem(const NOTE* word) const;

    PageMetrics metrics_;
    ColourScheme colours_;
    DrawArea area_;
    std::unique_ptr<MSFONT> musicFont_;
    std::uint32_t modeWord_ = 1;
    std::int32_t colourTable_ = 2;
    DisplayOptions options_;
    DrawerView* ownerView_ = nullptr;
    std::int32_t leadInTime_ = 0;
    std::uint32_t drawFlags_ = 0;
    CDC* dc_ = nullptr;
    DWORD blitRop_ = 0x00B8074A;
    CPen* savedPen_ = nullptr;
    CBrush* savedBrush_ = nullptr;
    COLORREF savedTextColour_ = 0;
    LineContext line_;
    ClipPainter painter_;
};
