// The interface between CDC and its back ends (raster, paged, recording).
//
// CDC keeps the drawing state and calls one primitive per drawing operation
// with that state; coordinates in the arguments are logical, DcState converts
// them to device units and carries the clip region in device units. A back
// end draws, measures text and reports device capabilities. The pixel rules of
// every back end are those of RECT: right and bottom edges are outside, a line
// does not draw its end point.
#pragma once

#include "platform/gdi/dc_state.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

// Pixels a raster back end draws on (a QImage or a bitmap's store).
struct RasterSurface {
    std::uint8_t* bits = nullptr; // first stored row
    int width = 0;
    int height = 0;
    int stride = 0; // bytes per stored row
    int bitsPerPixel = 0; // 1 or 32
    bool bottomUp = false;

    bool IsValid() const { return bits != nullptr && width > 0 && height > 0; }
    std::uint8_t* Row(int y) const
    {
        return bits + static_cast<std::ptrdiff_t>(bottomUp ? height - 1 - y : y) * stride;
    }
};

// The source of a BitBlt/StretchBlt, in device pixels of the source surface.
struct BlitSource {
    const RasterSurface* surface = nullptr;
    CRect rect; // may have negative width or height: mirrored
    COLORREF textColour = 0; // of the source DC (colour to mono conversion)
    COLORREF bkColour = 0xFFFFFF;
};

enum class DcKind { None, Raster, Memory, Paged, Recording };

class DcBackend {
public:
    virtual ~DcBackend() = default;

    virtual DcKind Kind() const = 0;
    // Whether there is something to draw on now (a bitmap, an image, an open page).
    virtual bool HasSurface() const = 0;
    // GetDeviceCaps values; 0 for an unknown index.
    virtual int DeviceCaps(int index) const = 0;
    // The drawable area in device units.
    virtual CRect DeviceBounds() const = 0;
    // The pixels, for back ends that have them (blit sources, GetPixel).
    virtual const RasterSurface* Surface() const { return nullptr; }
    // A memory back end compatible with this device (same resolution).
    virtual std::unique_ptr<DcBackend> CreateCompatible() const = 0;
    // Memory back ends: draw on this bitmap from now on (null: none). False
    // when this back end cannot hold bitmaps.
    virtual bool SelectBitmap(const std::shared_ptr<GdiBitmapData>&) { return false; }
    // Whether CDC should describe every call to Record() (the recording back end).
    virtual bool RecordsCalls() const { return false; }
    virtual void Record(std::string_view) { }

    // Drawing primitives; each returns false when nothing could be drawn.
    virtual bool Line(const DcState& s, POINT from, POINT to) = 0;
    virtual bool Polyline(const DcState& s, std::span<const POINT> points) = 0;
    virtual bool PolyBezier(const DcState& s, std::span<const POINT> points) = 0;
    virtual bool Polygon(const DcState& s, std::span<const POINT> points) = 0;
    virtual bool Rectangle(const DcState& s, const RECT& r) = 0;
    virtual bool Ellipse(const DcState& s, const RECT& r) = 0;
    virtual bool FillRect(const DcState& s, const RECT& r, const DcBrush& brush) = 0;
    virtual bool FrameRect(const DcState& s, const RECT& r, const DcBrush& brush) = 0;
    virtual bool InvertRect(const DcState& s, const RECT& r) = 0;
    virtual bool PatBlt(const DcState& s, const RECT& r, DWORD rop) = 0;
    virtual bool StretchBlt(const DcState& s, const RECT& dst, const BlitSource& src, DWORD rop) = 0;
    virtual bool SetPixel(const DcState& s, POINT p, COLORREF colour) = 0;
    virtual COLORREF GetPixel(const DcState& s, POINT p) const = 0;
    // Text at `at` placed by s.textAlign; `rect` (may be null) is filled with
    // the background colour when ETO_OPAQUE and clips when ETO_CLIPPED.
    virtual bool TextOut(const DcState& s, POINT at, std::string_view text, UINT options, const RECT* rect)
        = 0;
    virtual bool MeasureText(const DcState& s, std::string_view text, SIZE* size) const = 0;
    virtual bool TextMetrics(const DcState& s, TEXTMETRIC* metrics) const = 0;

    // Paged output; the defaults fail (return values as CDC documents them).
    virtual int StartDoc(std::string_view) { return -1; }
    virtual int StartPage() { return -1; }
    virtual int EndPage() { return -1; }
    virtual int EndDoc() { return -1; }
    virtual int AbortDoc() { return -1; }
};

// A back end without fonts (recording, measuring probes) measures text with
// synthetic metrics: a character cell of the font's height (12 when it has
// none) and advances of half that, or the font's width when set.
class SyntheticTextBackend : public DcBackend {
public:
    bool MeasureText(const DcState& s, std::string_view text, SIZE* size) const override;
    bool TextMetrics(const DcState& s, TEXTMETRIC* metrics) const override;

protected:
    static int Cell(const LOGFONT& f);
    static int Advance(const LOGFONT& f);
};
