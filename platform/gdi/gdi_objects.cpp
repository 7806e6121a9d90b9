/*
 * Keeps the values behind pens, brushes, fonts, bitmaps and regions, and hands out the stock
 * objects. A create method checks its input, stores the value and sets created_; DeleteObject
 * clears both and tells whether there was anything to delete. A refused create leaves the earlier
 * value in place, so an object can be reused without deleting it first. Pixels live in a
 * GdiBitmapData behind a shared pointer, and creating a bitmap replaces that pointer instead of
 * resizing the store, so another holder keeps the old pixels.
 */
#include "platform/gdi/gdi_objects.h"

#include "platform/gdi/cdc.h"
#include "platform/gdi/internal/bitmap_data.h"
#include "platform/gdi/internal/pixel_ops.h"
#include "platform/gdi/rect_region.h"

#include <algorithm>
#include <cstring>

namespace {
// Largest bitmap side in pixels. It also bounds the size arithmetic: a row of 32-bit pixels takes
// at most 131068 bytes.
constexpr int kMaxBitmapSide = 32767;

bool GoodSize(int w, int h)
{
    return w >= 1 && h >= 1 && w <= kMaxBitmapSide && h <= kMaxBitmapSide;
}
} // namespace

// ---- CPen ------------------------------------------------------------------------------
CPen::CPen(int style, int width, COLORREF colour)
    : CGdiObject(GdiObjectKind::Pen)
{
    // The result is dropped, so a caller with doubtful arguments should use CreatePen, which
    // reports a refusal.
    CreatePen(style, width, colour);
}

bool CPen::CreatePen(int style, int width, COLORREF colour)
{
    // The range test relies on the pen styles being numbered without gaps from PS_SOLID to
    // PS_INSIDEFRAME. Width 0 is allowed; the stock pens use it.
    if (style < PS_SOLID || style > PS_INSIDEFRAME || width < 0)
        return false;
    // lopnWidth is a point of which only x carries the width.
    pen_ = LOGPEN { static_cast<UINT>(style), { width, 0 }, colour & 0xFFFFFF };
    created_ = true;
    return true;
}

bool CPen::CreatePenIndirect(const LOGPEN* pen)
{
    // A style too large for int turns negative in the cast and is then refused by the range test
    // in CreatePen. Of the width only x is read.
    return pen != nullptr && CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

bool CPen::GetLogPen(LOGPEN* pen) const
{
    if (!created_ || pen == nullptr)
        return false;
    *pen = pen_;
    return true;
}

bool CPen::DeleteObject()
{
    const bool was = created_;
    created_ = false;
    pen_ = {};
    return was;
}

// ---- CBrush ------------------------------------------------------------------------------
CBrush::CBrush(COLORREF colour)
    : CGdiObject(GdiObjectKind::Brush)
{
    CreateSolidBrush(colour);
}

bool CBrush::CreateSolidBrush(COLORREF colour)
{
    brush_ = LOGBRUSH { BS_SOLID, colour & 0xFFFFFF };
    // The object may have been a pattern brush before; without this it would go on holding that
    // bitmap.
    pattern_.reset();
    created_ = true;
    return true;
}

bool CBrush::CreateNullBrush()
{
    brush_ = LOGBRUSH { BS_NULL, 0 };
    pattern_.reset();
    created_ = true;
    return true;
}

bool CBrush::CreatePatternBrush(const CBitmap* pattern)
{
    // A bitmap without pixel data is refused before anything changes, so the earlier brush stays.
    if (pattern == nullptr || !pattern->Data())
        return false;
    // The brush keeps its own copy, as the bitmap may change afterwards.
    pattern_ = std::make_shared<GdiBitmapData>(*pattern->Data());
    brush_ = LOGBRUSH { BS_PATTERN, 0 };
    created_ = true;
    return true;
}

bool CBrush::CreateBrushIndirect(const LOGBRUSH* brush)
{
    if (brush == nullptr)
        return false;
    // Only solid and null brushes can be built from a LOGBRUSH. It carries no bitmap here, so the
    // value that GetLogBrush returns for a pattern brush is refused; such brushes come from
    // CreatePatternBrush.
    if (brush->lbStyle == BS_SOLID)
        return CreateSolidBrush(brush->lbColor);
    if (brush->lbStyle == BS_NULL)
        return CreateNullBrush();
    return false;
}

bool CBrush::GetLogBrush(LOGBRUSH* brush) const
{
    if (!created_ || brush == nullptr)
        return false;
    *brush = brush_;
    return true;
}

bool CBrush::DeleteObject()
{
    const bool was = created_;
    created_ = false;
    brush_ = {};
    pattern_.reset();
    return was;
}

// ---- CFont -------------------------------------------------------------------------------
bool CFont::CreateFontIndirect(const LOGFONT* font)
{
    if (font == nullptr)
        return false;
    font_ = *font;
    // The caller may have filled the whole array, so the last character is forced to be the
    // terminator.
    font_.lfFaceName[LF_FACESIZE - 1] = '\0';
    created_ = true;
    return true;
}

bool CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
    BYTE pitchAndFamily, const char* faceName)
{
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfUnderline = underline;
    lf.lfStrikeOut = strikeOut;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    // Copies at most LF_FACESIZE - 1 characters, which cuts longer names; CreateFontIndirect sets
    // the final terminator that strncpy may leave out.
    if (faceName != nullptr)
        std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

bool CFont::CreatePointFont(int pointSize10, const char* faceName, const CDC* dc)
{
    // Without a DC, or with one that reports no positive resolution, 96 dots per inch are assumed.
    const int dpi = dc != nullptr && dc->GetDeviceCaps(LOGPIXELSY) > 0 ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
    // Tenths of a point to device units, rounded to nearest.
    const int height = (pointSize10 * dpi + 360) / 720;
    // The minus sign asks for a character height instead of a cell height, as usual for LOGFONT.
    // 12 points are passed as 120: at 96 dpi (120 * 96 + 360) / 720 gives 16, so the font height
    // is -16.
    return CreateFont(-height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, faceName);
}

bool CFont::GetLogFont(LOGFONT* font) const
{
    if (!created_ || font == nullptr)
        return false;
    *font = font_;
    return true;
}

bool CFont::DeleteObject()
{
    const bool was = created_;
    created_ = false;
    font_ = {};
    return was;
}

// ---- CBitmap -----------------------------------------------------------------------------
bool CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    // One plane of 1 or 32 bits per pixel is all that can be stored; other depths reach a bitmap
    // only by conversion in LoadBmp.
    if (!GoodSize(width, height) || planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 32))
        return false;
    auto d = GdiBitmapData::Make(
        width, height, static_cast<int>(bitsPerPixel), bitsPerPixel == 1 ? 2 : 4, false);
    // Copies the whole store in one go, so bits must hold d->bits.size() bytes in the row layout
    // of the new bitmap, padding included.
    if (bits != nullptr)
        std::memcpy(d->bits.data(), bits, d->bits.size());
    data_ = std::move(d);
    created_ = true;
    return true;
}

bool CBitmap::CreateCompatibleBitmap(const CDC* dc, int width, int height)
{
    if (dc == nullptr || !GoodSize(width, height))
        return false;
    int bpp = 32;
    // A memory DC passes on the depth of its selected bitmap, and with none selected the result is
    // monochrome. For a colour bitmap, pass the DC of the real target: the other kinds give 32
    // bits.
    if (dc->Kind() == DcKind::Memory) {
        const CBitmap* selected = dc->GetCurrentBitmap();
        bpp = selected != nullptr && selected->BitsPerPixel() == 32 ? 32 : 1;
    }
    data_ = GdiBitmapData::Make(width, height, bpp, bpp == 1 ? 2 : 4, false);
    created_ = true;
    return true;
}

bool CBitmap::CreateDibSection(int width, int height, int bitsPerPixel, bool topDown)
{
    if (!GoodSize(width, height) || (bitsPerPixel != 1 && bitsPerPixel != 32))
        return false;
    // Rows are stored bottom first unless topDown is set, so Bits() may point at the lowest row of
    // the picture. The other create methods store the top row first.
    data_ = GdiBitmapData::Make(width, height, bitsPerPixel, 4, !topDown);
    created_ = true;
    return true;
}

namespace {
// Reads four bytes, lowest first: 28 00 00 00 in hex is 40. The caller must have checked that they
// exist. The top byte is widened before the shift, because a value of 128 or more would not fit an
// int once shifted by 24.
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
} // namespace

// Reads an uncompressed bitmap with or without its file header. Sizes and offsets are checked
// against the length of the data before a pixel is read. One-bit images stay monochrome; 4, 8, 24
// and 32 bits become 32. The new store is assigned at the very end, so a failure leaves the
// earlier bitmap untouched.
bool CBitmap::LoadBmp(std::span<const std::uint8_t> file)
{
    // Optional 14-byte file header ("BM", size, reserved, offset of the bits).
    std::size_t info = 0;
    std::size_t bitsOffset = 0;
    bool haveOffset = false;
    // Data without the "BM" mark is taken to start directly with the info header, as bitmaps in
    // resources do.
    if (file.size() >= 14 && file[0] == 'B' && file[1] == 'M') {
        info = 14;
        bitsOffset = U32(file, 10);
        haveOffset = true;
    }
    if (file.size() < info + 40)
        return false;
    const std::uint32_t headerSize = U32(file, info);
    // Compared with what is left after `info`, which the test above has shown to be at least 40,
    // so the subtraction cannot wrap. Longer headers are accepted and their extra fields skipped.
    if (headerSize < 40 || headerSize > file.size() - info)
        return false;
    const std::int32_t width = static_cast<std::int32_t>(U32(file, info + 4));
    const std::int32_t rawHeight = static_cast<std::int32_t>(U32(file, info + 8));
    const std::uint16_t planes = U16(file, info + 12);
    const std::uint16_t bpp = U16(file, info + 14);
    const std::uint32_t compression = U32(file, info + 16);
    std::uint32_t colours = U32(file, info + 32);
    // A negative height marks rows stored top first. INT32_MIN has no positive counterpart in an
    // int, so it must go before the sign is changed below.
    if (planes != 1 || compression != 0 || rawHeight == INT32_MIN)
        return false;
    const bool topDown = rawHeight < 0;
    const int height = topDown ? -rawHeight : rawHeight;
    if (!GoodSize(width, height))
        return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        return false;
    // A count of 0 stands for a full palette: 16 entries at 4 bits, 256 at 8. A larger count is
    // cut to that, which also keeps the size calculation below small.
    if (bpp <= 8 && (colours == 0 || colours > (1u << bpp)))
        colours = 1u << bpp;
    if (bpp > 8)
        colours = 0;
    const std::size_t paletteAt = info + headerSize;
    if (paletteAt + colours * 4 > file.size())
        return false;
    // File rows are padded to whole 32-bit units: 10 pixels of 24 bits are 240 bits, (240 + 31) /
    // 32 is 8 units, so a row takes 32 bytes.
    const std::size_t stride = ((static_cast<std::size_t>(width) * bpp + 31) / 32) * 4;
    if (!haveOffset)
        bitsOffset = paletteAt + colours * 4;
    // The pixels may not begin inside the header or palette. The order of the tests matters:
    // bitsOffset must be known to lie within the file before it is subtracted from the file size.
    if (bitsOffset < paletteAt + colours * 4 || bitsOffset > file.size()
        || stride * static_cast<std::size_t>(height) > file.size() - bitsOffset)
        return false;
    auto paletteColour = [&](std::uint32_t index) -> std::uint32_t {
        // A pixel may name an entry that a short palette lacks, such as 200 with 16 colours. It
        // becomes black instead of reading past the palette.
        if (index >= colours)
            return 0;
        const std::size_t at = paletteAt + index * 4; // blue, green, red, unused
        return (static_cast<std::uint32_t>(file[at + 2]) << 16) | (file[at + 1] << 8) | file[at];
    };
    auto sourceRow = [&](int y) { // y counted from the top
        // In a bottom-up file of height 3 the top row, y = 0, is stored row 2.
        const int stored = topDown ? y : height - 1 - y;
        return file.data() + bitsOffset + static_cast<std::size_t>(stored) * stride;
    };

    std::shared_ptr<GdiBitmapData> d;
    if (bpp == 1) {
        // Monochrome: bit 0 must be the darker entry.
        const auto c0 = paletteColour(0), c1 = paletteColour(1);
        // Inverts only when entry 0 counts as light and entry 1 as dark. If both fall on the same
        // side, the bits are kept as they are.
        const bool invert = gdi::ToMono(c0) != 0 && gdi::ToMono(c1) == 0;
        d = GdiBitmapData::Make(width, height, 1, 2, false);
        // Only the bytes that hold pixels are copied, because row padding can differ between the
        // file and the store; 10 pixels take 2 bytes here but 4 in the file.
        const int rowBytes = (width + 7) / 8;
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* src = sourceRow(y);
            std::uint8_t* dst = d->bits.data() + static_cast<std::size_t>(y) * d->stride;
            for (int i = 0; i < rowBytes; ++i)
                dst[i] = invert ? static_cast<std::uint8_t>(~src[i]) : src[i];
        }
    } else {
        d = GdiBitmapData::Make(width, height, 32, 4, false);
        const RasterSurface s = d->Surface();
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* src = sourceRow(y);
            for (int x = 0; x < width; ++x) {
                std::uint32_t px = 0;
                if (bpp == 24 || bpp == 32) {
                    // The fourth byte of a 32-bit pixel is not read, so any alpha value is lost.
                    const std::uint8_t* p = src + x * (bpp / 8);
                    px = (static_cast<std::uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
                } else if (bpp == 8) {
                    px = paletteColour(src[x]);
                } else {
                    // Two pixels share a byte, the left one in the high half: 0x3A gives entry 3
                    // and then entry 10.
                    px = paletteColour((src[x / 2] >> ((x & 1) ? 0 : 4)) & 0xF);
                }
                gdi::PutPx(s, x, y, px);
            }
        }
    }
    data_ = std::move(d);
    created_ = true;
    return true;
}

bool CBitmap::GetBitmap(BITMAP* info) const
{
    if (!data_ || info == nullptr)
        return false;
    info->bmType = 0;
    info->bmWidth = data_->width;
    info->bmHeight = data_->height;
    info->bmWidthBytes = data_->stride;
    info->bmPlanes = 1;
    info->bmBitsPixel = static_cast<WORD>(data_->bitsPerPixel);
    // Points into the bitmap's own store. It stays usable only as long as that store lives, so not
    // past DeleteObject or a new create call unless something else shares the pixels.
    info->bmBits = data_->bits.data();
    return true;
}

bool CBitmap::DeleteObject()
{
    const bool was = created_;
    created_ = false;
    // Gives up this object's share only; the pixels live on while another owner holds them.
    data_.reset();
    return was;
}

// This and the getters below answer 0 or null for a bitmap without data, so callers need no test
// of their own first.
int CBitmap::Width() const
{
    return data_ ? data_->width : 0;
}
int CBitmap::Height() const
{
    return data_ ? data_->height : 0;
}
int CBitmap::BitsPerPixel() const
{
    return data_ ? data_->bitsPerPixel : 0;
}
int CBitmap::Stride() const
{
    return data_ ? data_->stride : 0;
}
// The rows come in stored order, Stride() bytes apart, and the pointer goes stale when the store
// is replaced.
std::uint8_t* CBitmap::Bits()
{
    return data_ ? data_->bits.data() : nullptr;
}
const std::uint8_t* CBitmap::Bits() const
{
    return data_ ? data_->bits.data() : nullptr;
}

COLORREF CBitmap::PixelAt(int x, int y) const
{
    // Coordinates outside the bitmap give CLR_INVALID instead of a read outside the store.
    if (!data_ || x < 0 || y < 0 || x >= data_->width || y >= data_->height)
        return CLR_INVALID;
    return gdi::ToColorRef(gdi::GetPx(data_->Surface(), x, y));
}

bool CBitmap::SetPixelAt(int x, int y, COLORREF colour)
{
    if (!data_ || x < 0 || y < 0 || x >= data_->width || y >= data_->height)
        return false;
    const RasterSurface s = data_->Surface();
    gdi::PutPx(s, x, y, gdi::Reduce(s, gdi::ToPixel(colour)));
    return true;
}

// ---- CRgn --------------------------------------------------------------------------------
CRgn::CRgn()
    : CGdiObject(GdiObjectKind::Region)
    , region_(std::make_unique<RectRegion>())
{
}
// Defined here because deleting through the unique_ptr needs the complete RectRegion type.
CRgn::~CRgn() = default;

bool CRgn::CreateRectRgn(int left, int top, int right, int bottom)
{
    CRect r(left, top, right, bottom);
    r.NormalizeRect();
    *region_ = RectRegion(r);
    created_ = true;
    return true;
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode)
{
    // RGN_COPY never looks at b, which may then be null or not created. The region receiving the
    // result need not have been created before.
    if (a == nullptr || !a->created_ || (mode != RGN_COPY && (b == nullptr || !b->created_)))
        return RGN_ERROR;
    // Works on a copy, so this object may itself be a or b, and an unknown mode returns RGN_ERROR
    // with the region unchanged.
    RectRegion result = *a->region_;
    switch (mode) {
    case RGN_AND:
        result.Intersect(*b->region_);
        break;
    case RGN_OR:
        result.Unite(*b->region_);
        break;
    case RGN_XOR:
        result.Xor(*b->region_);
        break;
    case RGN_DIFF:
        // The one mode where the order counts: b is taken away from a.
        result.Subtract(*b->region_);
        break;
    case RGN_COPY:
        break;
    default:
        return RGN_ERROR;
    }
    *region_ = std::move(result);
    created_ = true;
    return region_->Type();
}

bool CRgn::PtInRegion(int x, int y) const
{
    return created_ && region_->Contains(x, y);
}

// The RectRegion is emptied but stays allocated, as CreateRectRgn and CombineRgn assign through
// region_ without testing it.
bool CRgn::DeleteObject()
{
    const bool was = created_;
    created_ = false;
    *region_ = RectRegion();
    return was;
}

// ---- Stock objects -------------------------------------------------------------------------
namespace {
// The brush constants index their array directly, while pens and fonts are stored from 0 and found
// by subtracting the first constant of their group. A new entry must keep the order of the
// constants.
struct StockObjects {
    CBrush brushes[6];
    CPen pens[3];
    CFont fonts[8];
    StockObjects()
    {
        brushes[WHITE_BRUSH].CreateSolidBrush(RGB(255, 255, 255));
        brushes[LTGRAY_BRUSH].CreateSolidBrush(RGB(192, 192, 192));
        brushes[GRAY_BRUSH].CreateSolidBrush(RGB(128, 128, 128));
        brushes[DKGRAY_BRUSH].CreateSolidBrush(RGB(64, 64, 64));
        brushes[BLACK_BRUSH].CreateSolidBrush(RGB(0, 0, 0));
        brushes[NULL_BRUSH].CreateNullBrush();
        pens[0].CreatePen(PS_SOLID, 0, RGB(255, 255, 255));
        pens[1].CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
        pens[2].CreatePen(PS_NULL, 0, 0);
        // OEM_FIXED_FONT .. DEFAULT_GUI_FONT (15 is unused).
        const struct {
            int height;
            int weight;
            const char* face;
        } fonts_[8] = { { 12, FW_NORMAL, "Monospace" }, { 12, FW_NORMAL, "Monospace" },
            { -12, FW_NORMAL, "Sans" }, { 16, FW_BOLD, "Sans" }, { 16, FW_BOLD, "Sans" }, { 0, 0, "" },
            { 12, FW_NORMAL, "Monospace" }, { -11, FW_NORMAL, "Sans" } };
        // Entry 5 only fills the gap at index 15 so that later fonts keep their places. Positive
        // heights are cell heights, negative ones character heights.
        for (int i = 0; i < 8; ++i)
            fonts[i].CreateFont(fonts_[i].height, 0, 0, 0, fonts_[i].weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                0, fonts_[i].face);
    }
};
} // namespace

CGdiObject* GetStockObject(int index)
{
    // Built on the first call and shared by all callers until the program ends. Callers must not
    // free the result, and changing an object through it changes it for everyone.
    static StockObjects stock;
    if (index >= WHITE_BRUSH && index <= NULL_BRUSH)
        return &stock.brushes[index];
    if (index >= WHITE_PEN && index <= NULL_PEN)
        return &stock.pens[index - WHITE_PEN];
    // Index 15 lies inside the range but names no font, so it falls through to null like any
    // unknown index.
    if (index >= OEM_FIXED_FONT && index <= DEFAULT_GUI_FONT && index != 15)
        return &stock.fonts[index - OEM_FIXED_FONT];
    return nullptr;
}
