// CDC: the device context every drawing in the suite goes through.
//
// One class with three back ends: raster (a QImage, see raster/raster_dc.h,
// and memory DCs drawing into a CBitmap), paged vector output (PDF, see
// paged_dc.h) and recording (recording_dc.h, a readable call list for tests).
//
// Coordinates are logical: one logical unit is one device pixel, y grows
// downwards (MM_TEXT); the window origin (SetWindowOrg) is the logical point
// drawn at the device's top-left corner. Pixel rules, the same on every back
// end: rectangles and fills cover left..right-1 and top..bottom-1; a line
// covers its start pixel but not its end pixel; one-pixel pens are drawn
// without antialiasing.
//
// Texts are single-byte Windows-1252; with a SYMBOL_CHARSET font each byte b
// is drawn as the code point U+00bb instead.
//
// A CDC with nothing to draw on (default-constructed, a memory DC without a
// bitmap, a paged DC outside a page) draws nothing and its drawing calls
// return failure (false, 0 or CLR_INVALID). A CDC is used by one thread at a
// time; different DCs may be used on different threads.
#pragma once

#include "platform/gdi/dc_backend.h"
#include "platform/gdi/gdi_objects.h"

#include <memory>
#include <string_view>
#include <vector>

class CDC {
public:
    // A DC with nothing to draw on.
    CDC();
    // A DC drawing through `backend` (see the factories of the back ends).
    explicit CDC(std::unique_ptr<DcBackend> backend);
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // ---- The device ----------------------------------------------------
    // Makes this a memory DC with the resolution of `reference` (96 dpi when
    // null); it draws once a CBitmap is selected into it. Any earlier back end
    // is released. Returns false only when `reference` cannot make memory DCs.
    bool CreateCompatibleDC(const CDC* reference);
    // Non-null while the DC has a back end (the old handle test).
    const void* GetSafeHdc() const { return backend_ ? this : nullptr; }
    // Whether drawing calls can draw now.
    bool CanDraw() const;
    // True for the paged back end (printing).
    bool IsPrinting() const;
    // The kind of back end (DcKind::None without one).
    DcKind Kind() const;
    // Device capability `index` (HORZRES, LOGPIXELSX, ...); 0 when unknown.
    int GetDeviceCaps(int index) const;

    // ---- Objects -------------------------------------------------------
    // Each Select returns the object selected before (a stock object at
    // first), or null when the object is empty or cannot be selected here
    // (bitmaps only go into memory DCs). Selecting null does nothing and
    // returns null.
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    // Any kind (dispatches on obj->Kind()); a region selects the clip region
    // and returns null.
    CGdiObject* SelectObject(CGdiObject* obj);
    // Selects a stock object; returns the previous object of that kind or null.
    CGdiObject* SelectStockObject(int index);
    CPen* GetCurrentPen() const { return currentPen_; }
    CBrush* GetCurrentBrush() const { return currentBrush_; }
    CFont* GetCurrentFont() const { return currentFont_; }
    CBitmap* GetCurrentBitmap() const { return currentBitmap_; }

    // ---- Colours and modes (each Set returns the previous value) ---------
    COLORREF SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const { return state_.textColour; }
    COLORREF SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const { return state_.bkColour; }
    // TRANSPARENT or OPAQUE (text and dashed-pen gaps); 0 for other values.
    int SetBkMode(int mode);
    int GetBkMode() const { return state_.bkMode; }
    // TA_LEFT/TA_RIGHT/TA_CENTER | TA_TOP/TA_BOTTOM/TA_BASELINE | TA_UPDATECP.
    UINT SetTextAlign(UINT align);
    UINT GetTextAlign() const { return state_.textAlign; }
    // R2_* for pens and brush fills of shapes; 0 for values outside 1..16.
    int SetROP2(int rop2);
    int SetStretchBltMode(int mode);
    // Only MM_TEXT exists; returns MM_TEXT for it and 0 otherwise.
    int SetMapMode(int mode);

    // ---- Coordinates ---------------------------------------------------
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
    CPoint GetWindowOrg() const { return state_.windowOrg; }
    CPoint OffsetWindowOrg(int dx, int dy);
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
    void LPtoDP(POINT* points, int count = 1) const;
    void LPtoDP(RECT* rect) const;
    void DPtoLP(POINT* points, int count = 1) const;
    void DPtoLP(RECT* rect) const;

    // ---- Clipping (rectangles are logical; each returns the new region type)
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(const RECT* rect);
    int ExcludeClipRect(int left, int top, int right, int bottom);
    int ExcludeClipRect(const RECT* rect);
    // Replaces the clip region by `region` (device units, as regions are);
    // null removes clipping.
    int SelectClipRgn(const CRgn* region);
    // The bounding box of what can be drawn, in logical units; returns the
    // region type (NULLREGION when nothing can be drawn, RGN_ERROR without a back end).
    int GetClipBox(RECT* rect) const;
    bool PtVisible(int x, int y) const;

    // ---- Saved states --------------------------------------------------------
    // Saves objects, colours, modes, origins, clip and position; returns the
    // level (1 for the first save), 0 without a back end.
    int SaveDC();
    // Restores the state saved at `level` (negative: that many levels back)
    // and drops every later save. False for a level not saved.
    bool RestoreDC(int level);

    // ---- Lines and shapes ------------------------------------------------------
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    CPoint GetCurrentPosition() const { return state_.currentPos; }
    // Line from the current position to (x, y), end pixel excluded; moves the
    // current position there (also when nothing can be drawn).
    bool LineTo(int x, int y);
    bool LineTo(POINT p) { return LineTo(p.x, p.y); }
    bool Polyline(const POINT* points, int count);
    // Cubic Bezier curves: points[0], then three points per curve.
    bool PolyBezier(const POINT* points, int count);
    // A closed polygon outlined with the pen and filled with the brush.
    bool Polygon(const POINT* points, int count);
    // Outline with the pen, inside with the brush; covers left..right-1, top..bottom-1.
    bool Rectangle(int left, int top, int right, int bottom);
    bool Rectangle(const RECT* rect);
    bool Ellipse(int left, int top, int right, int bottom);
    bool Ellipse(const RECT* rect);
    // Fills with a colour (the background colour is left unchanged).
    void FillSolidRect(const RECT* rect, COLORREF colour);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF colour);
    void FillRect(const RECT* rect, CBrush* brush);
    // A one-pixel frame inside the rectangle drawn with the brush.
    void FrameRect(const RECT* rect, CBrush* brush);
    // Inverts every colour bit inside the rectangle (twice restores it).
    void InvertRect(const RECT* rect);
    COLORREF SetPixel(int x, int y, COLORREF colour);
    COLORREF SetPixel(POINT p, COLORREF colour) { return SetPixel(p.x, p.y, colour); }
    // The colour of a pixel; CLR_INVALID outside the surface or clip, or for
    // back ends without pixels.
    COLORREF GetPixel(int x, int y) const;

    // ---- Raster operations -----------------------------------------------------
    // Combines the brush with the destination by the ternary raster operation.
    bool PatBlt(int x, int y, int width, int height, DWORD rop);
    // Copies (width x height) pixels of `source` at (xSrc, ySrc) here by `rop`.
    // A monochrome source is painted with this DC's text colour for 0 bits and
    // background colour for 1 bits; a colour source blitted to a monochrome
    // bitmap gives 1 where it equals the source DC's background colour. Fails
    // when the source has no pixels (a paged or recording DC) unless the rop
    // does not use a source.
    bool BitBlt(int x, int y, int width, int height, const CDC* source, int xSrc, int ySrc, DWORD rop);
    // As BitBlt, scaling (nearest pixel; with BLACKONWHITE a shrunk monochrome
    // source keeps a 0 bit when any merged pixel has one).
    bool StretchBlt(int x, int y, int width, int height, const CDC* source, int xSrc, int ySrc, int srcWidth,
        int srcHeight, DWORD rop);

    // ---- Text ------------------------------------------------------------------
    // Draws text at (x, y) placed by the text alignment, in the text colour,
    // on a background of the background colour when the mode is OPAQUE. With
    // TA_UPDATECP it starts at the current position and moves it on.
    bool TextOut(int x, int y, std::string_view text);
    bool TextOut(int x, int y, const char* text, int count);
    // As TextOut; ETO_OPAQUE fills `rect` with the background colour first,
    // ETO_CLIPPED clips the text to it.
    bool ExtTextOut(int x, int y, UINT options, const RECT* rect, std::string_view text);
    // Formats text in a rectangle (DT_* flags): lines split at "\n" (and at
    // word boundaries with DT_WORDBREAK), '&' prefixes removed unless
    // DT_NOPREFIX, alignment left/centre/right and, for a single line,
    // top/vcentre/bottom. With DT_CALCRECT it draws nothing and sets the
    // rectangle's right and bottom to fit the text. Returns the text height
    // (from the top when DT_VCENTER or DT_BOTTOM), 0 on failure.
    int DrawText(std::string_view text, RECT* rect, UINT format);
    int DrawText(const char* text, int count, RECT* rect, UINT format);
    // Width and height of a single line of text in the selected font; (0, 0) on failure.
    CSize GetTextExtent(std::string_view text) const;
    CSize GetTextExtent(const char* text, int count) const;
    bool GetTextMetrics(TEXTMETRIC* metrics) const;
    // Advance widths of the characters first..last (bytes) into `widths`.
    bool GetCharWidth(UINT first, UINT last, int* widths) const;

    // ---- Paged output (paged back end; the others return -1) ------------------
    // Each returns a positive value on success and -1 (or 0) on failure.
    int StartDoc(const char* docName);
    int StartDoc(const DOCINFO* info);
    int StartPage();
    int EndPage();
    // Finishes the document; for a file, the file is complete only after this.
    int EndDoc();
    int AbortDoc();

    const DcState& State() const { return state_; }

private:
    struct Saved {
        DcState state;
        CPen* pen;
        CBrush* brush;
        CFont* font;
        CBitmap* bitmap;
        std::shared_ptr<GdiBitmapData> bitmapData;
    };
    void ResetState();
    bool Recording() const;
    void Log(std::string_view call) const;
    int ClipType() const;
    bool DoBlt(const CRect& dst, const CDC* source, const CRect& srcRect, DWORD rop, const char* name);
    // A paged-output call without arguments: logged as "<name>()" and passed
    // to the back end; -1 without one.
    int PagedCall(const char* name, int (DcBackend::*call)());
    // Intersects the clip region with the rectangle (logical units), or
    // subtracts it when `exclude`; logged as "<name>(<rect>)". Returns the
    // region's kind, RGN_ERROR without a back end.
    int ClipToRect(const char* name, int left, int top, int right, int bottom, bool exclude);

    std::unique_ptr<DcBackend> backend_;
    DcState state_;
    CPen* currentPen_ = nullptr;
    CBrush* currentBrush_ = nullptr;
    CFont* currentFont_ = nullptr;
    CBitmap* currentBitmap_ = nullptr;
    std::shared_ptr<GdiBitmapData> bitmapData_;
    std::vector<Saved> saved_;
};
