// Drawing objects: pens, brushes, fonts, bitmaps and clip regions.
//
// An object is created empty and then made with one of its Create calls (or a
// constructor that does so). Selecting it into a CDC makes the DC draw with its
// values: pens, brushes and fonts are copied at selection, so changing or
// deleting the object afterwards does not change a DC that still holds it; a
// bitmap's pixels are shared, so a memory DC keeps drawing into them even when
// the CBitmap object is deleted first. Objects are not thread-safe; use one
// object from one thread at a time.
#pragma once

#include "platform/gdi/gdi_types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CDC;
class CBitmap;
class RectRegion;
struct GdiBitmapData;

enum class GdiObjectKind { None, Pen, Brush, Font, Bitmap, Region };

class CGdiObject {
public:
    virtual ~CGdiObject() = default;
    // The kind of object this is (fixed by the class).
    GdiObjectKind Kind() const { return kind_; }
    // Non-null while the object holds a created value (the old handle test).
    const void* GetSafeHandle() const { return created_ ? this : nullptr; }
    // Releases the value; the object becomes empty. Returns false when it was empty.
    virtual bool DeleteObject() = 0;

protected:
    explicit CGdiObject(GdiObjectKind kind)
        : kind_(kind)
    {
    }
    CGdiObject(const CGdiObject&) = default;
    CGdiObject& operator=(const CGdiObject&) = default;
    bool created_ = false;

private:
    GdiObjectKind kind_;
};

class CPen : public CGdiObject {
public:
    CPen()
        : CGdiObject(GdiObjectKind::Pen)
    {
    }
    // Same as CreatePen.
    CPen(int style, int width, COLORREF colour);
    // Makes a pen: style PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT,
    // PS_NULL or PS_INSIDEFRAME (drawn solid); width in device units (0 and 1
    // draw one pixel; dashes only apply to one-pixel pens). Returns false for
    // an unknown style or a negative width.
    bool CreatePen(int style, int width, COLORREF colour);
    bool CreatePenIndirect(const LOGPEN* pen);
    // Copies the pen's value; false when the pen is empty.
    bool GetLogPen(LOGPEN* pen) const;
    bool DeleteObject() override;

    const LOGPEN& Value() const { return pen_; }

private:
    LOGPEN pen_;
};

class CBrush : public CGdiObject {
public:
    CBrush()
        : CGdiObject(GdiObjectKind::Brush)
    {
    }
    // Same as CreateSolidBrush.
    explicit CBrush(COLORREF colour);
    bool CreateSolidBrush(COLORREF colour);
    // A brush that paints nothing (NULL_BRUSH).
    bool CreateNullBrush();
    // A brush repeating the top-left 8 by 8 pixels of a bitmap from the device
    // origin. A monochrome pattern paints 0 bits in the DC's text colour and 1
    // bits in its background colour. Returns false for an empty bitmap.
    bool CreatePatternBrush(const CBitmap* pattern);
    bool CreateBrushIndirect(const LOGBRUSH* brush);
    // Copies the brush's value (BS_PATTERN for a pattern brush); false when empty.
    bool GetLogBrush(LOGBRUSH* brush) const;
    bool DeleteObject() override;

    const LOGBRUSH& Value() const { return brush_; }
    // The pattern's pixels, or null for a solid or null brush.
    const std::shared_ptr<GdiBitmapData>& Pattern() const { return pattern_; }

private:
    LOGBRUSH brush_;
    std::shared_ptr<GdiBitmapData> pattern_;
};

class CFont : public CGdiObject {
public:
    CFont()
        : CGdiObject(GdiObjectKind::Font)
    {
    }
    // Makes a font from a logical font (copied; the face name is cut to 31
    // characters). The face is found by name in the font database at drawing
    // time, including fonts a library registered privately; an unknown face
    // falls back to the toolkit's default family.
    bool CreateFontIndirect(const LOGFONT* font);
    // The same with the fields given one by one.
    bool CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
        BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
        BYTE pitchAndFamily, const char* faceName);
    // A font of `pointSize10` tenths of a point for the vertical resolution of
    // `dc` (96 dpi when dc is null).
    bool CreatePointFont(int pointSize10, const char* faceName, const CDC* dc = nullptr);
    // Copies the logical font; false when empty.
    bool GetLogFont(LOGFONT* font) const;
    bool DeleteObject() override;

    const LOGFONT& Value() const { return font_; }

private:
    LOGFONT font_;
};

// A bitmap: monochrome (1 bit per pixel; bit 0 black, bit 1 white; the leftmost
// pixel in the most significant bit) or colour (32 bits per pixel, bytes blue,
// green, red, unused). Rows are stored with a stride and may be stored
// bottom-up (device-independent sections).
class CBitmap : public CGdiObject {
public:
    CBitmap()
        : CGdiObject(GdiObjectKind::Bitmap)
    {
    }

    // Makes a bitmap from rows given top-down: 1 bit per pixel with each row
    // padded to a multiple of 16 bits, or 32 bits per pixel. `bits` may be null
    // (all black). Returns false for other depths, planes other than 1, or
    // sizes outside 1..32767.
    bool CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    // A bitmap in the format of what `dc` draws on: the selected bitmap's depth
    // for a memory DC (monochrome when none is selected), colour otherwise.
    // The pixels start black. False for a null dc or a bad size.
    bool CreateCompatibleBitmap(const CDC* dc, int width, int height);
    // A device-independent section: 1 or 32 bits per pixel, rows padded to a
    // multiple of 32 bits, stored bottom-up unless `topDown`; the pixels start
    // black (monochrome: 0). Its bits are reachable through Bits().
    bool CreateDibSection(int width, int height, int bitsPerPixel, bool topDown = false);
    // Reads a Windows bitmap file image (with or without its 14-byte file
    // header): 1, 4, 8, 24 or 32 bits per pixel, uncompressed. A two-colour
    // image becomes monochrome (its darker palette entry as bit 0); others
    // become colour. The data is untrusted: sizes and offsets are checked
    // against the bytes given. Returns false on anything malformed.
    bool LoadBmp(std::span<const std::uint8_t> file);
    // Describes the bitmap; false when empty.
    bool GetBitmap(BITMAP* info) const;
    bool DeleteObject() override;

    int Width() const;
    int Height() const;
    int BitsPerPixel() const; // 1 or 32; 0 when empty
    int Stride() const; // bytes per stored row
    std::uint8_t* Bits(); // first stored row; null when empty
    const std::uint8_t* Bits() const;
    // The colour at (x, y) counted from the top-left (monochrome: black or
    // white); 0xFFFFFFFF (CLR_INVALID) outside the bitmap.
    COLORREF PixelAt(int x, int y) const;
    // Sets the pixel (monochrome: white when the colour's brightness is at least
    // half). Returns false outside the bitmap.
    bool SetPixelAt(int x, int y, COLORREF colour);

    // The shared pixel store (for DCs and brushes).
    const std::shared_ptr<GdiBitmapData>& Data() const { return data_; }

private:
    std::shared_ptr<GdiBitmapData> data_;
};

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// A clip region made of rectangles.
class CRgn : public CGdiObject {
public:
    CRgn();
    ~CRgn() override;
    CRgn(const CRgn&) = delete;
    CRgn& operator=(const CRgn&) = delete;

    bool CreateRectRgn(int left, int top, int right, int bottom);
    // Sets this region to a op b (RGN_AND, RGN_OR, RGN_DIFF, RGN_COPY; RGN_XOR
    // too). Creates the region when empty. Returns the region type or RGN_ERROR.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    bool PtInRegion(int x, int y) const;
    bool DeleteObject() override;

    const RectRegion& Region() const { return *region_; }

private:
    std::unique_ptr<RectRegion> region_;
};

// The stock object `index` (WHITE_BRUSH, NULL_PEN, SYSTEM_FONT, ...), or null
// for an unknown index. Stock objects live for the process and may be selected
// into any DC. Thread-safe.
CGdiObject* GetStockObject(int index);
