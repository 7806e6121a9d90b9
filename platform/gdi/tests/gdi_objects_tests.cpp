/*
 * Checks pens, brushes, fonts, bitmaps and regions, and what a device context does with them once
 * selected. A recording DC serves as the device, so the effect of a selection can be read from the
 * text of the last logged call. Bitmap files are built in memory by a helper that does no
 * checking, which lets a test pair a header with pixel data that does not fit it. Each test makes
 * its own objects and DC.
 */
#include "platform/gdi/recording_dc.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// A bitmap file image: header fields as given, then `pixels` bytes.
std::vector<std::uint8_t> Bmp(
    int width, int height, int bpp, std::vector<std::uint32_t> palette, std::vector<std::uint8_t> pixels)
{
    std::vector<std::uint8_t> f;
    // BMP fields are little-endian, so the low byte goes first; u32 relies on this and writes its
    // low half first.
    auto u16 = [&](std::uint32_t v) {
        f.push_back(static_cast<std::uint8_t>(v));
        f.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    // The pixels follow the 14-byte file header, the 40-byte info header and four bytes per
    // palette entry: two entries put them at 62.
    const std::uint32_t offset = 14 + 40 + static_cast<std::uint32_t>(palette.size()) * 4;
    f.push_back('B');
    f.push_back('M');
    u32(offset + static_cast<std::uint32_t>(pixels.size()));
    u32(0);
    u32(offset);
    u32(40);
    u32(static_cast<std::uint32_t>(width));
    // A positive height means that rows are stored from the bottom up, so the first bytes of
    // `pixels` are the lowest row.
    u32(static_cast<std::uint32_t>(height));
    u16(1);
    u16(static_cast<std::uint32_t>(bpp));
    u32(0);
    u32(0);
    u32(0);
    u32(0);
    u32(static_cast<std::uint32_t>(palette.size()));
    u32(0);
    // An entry written as 0xRRGGBB comes out as the bytes blue, green, red, 0, which is the order
    // of a BMP palette.
    for (std::uint32_t c : palette)
        u32(c);
    f.insert(f.end(), pixels.begin(), pixels.end());
    return f;
}
} // namespace

TEST(GdiObjectsTests, SelectObjectReturnsThePreviousObject)
{
    RecordingDC rec = CreateRecordingDC();
    CDC& dc = *rec.dc;
    CPen a(PS_SOLID, 1, RGB(1, 0, 0)), b(PS_SOLID, 2, RGB(2, 0, 0));
    CBrush brush(RGB(3, 0, 0));
    CFont font;
    font.CreatePointFont(120, "Sans");
    CPen empty;

    // A new DC starts with stock objects, so the first selection of each kind returns one of
    // those.
    EXPECT_EQ(dc.SelectObject(&a), GetStockObject(BLACK_PEN));
    EXPECT_EQ(dc.SelectObject(&b), &a);
    // A refused selection returns null and must leave the current pen alone, which the next check
    // confirms.
    EXPECT_EQ(dc.SelectObject(&empty), nullptr); // never created
    EXPECT_EQ(dc.GetCurrentPen(), &b);
    EXPECT_EQ(dc.SelectObject(&brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(dc.SelectStockObject(NULL_BRUSH), &brush);
    EXPECT_EQ(dc.SelectObject(&font), GetStockObject(SYSTEM_FONT));
    // Selecting through the base class must still replace the pen and not one of the other
    // objects.
    EXPECT_EQ(dc.SelectObject(static_cast<CGdiObject*>(&a)), &b);
    EXPECT_EQ(dc.SelectStockObject(99), nullptr);

    // The DC keeps the values it selected, even when the object changes.
    a.DeleteObject();
    a.CreatePen(PS_SOLID, 1, RGB(9, 9, 9));
    dc.MoveTo(0, 0);
    dc.LineTo(1, 0);
    // The colour is RGB(1, 0, 0), as it was when `a` was last selected, and not the RGB(9, 9, 9)
    // it was given afterwards.
    EXPECT_EQ(rec.log->Calls().back(), "LineTo(1,0) [pen=solid,1,#010000]");
}

TEST(GdiObjectsTests, FontsAndPensKeepTheirLogicalValues)
{
    CFont font;
    const char longName[] = "A face name that is much longer than thirty-one characters";
    ASSERT_TRUE(font.CreateFont(-17, 0, 0, 0, FW_BOLD, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 0, longName));
    LOGFONT lf {};
    ASSERT_TRUE(font.GetLogFont(&lf));
    EXPECT_EQ(lf.lfHeight, -17);
    EXPECT_EQ(lf.lfCharSet, SYMBOL_CHARSET);
    // The face name field holds 32 characters including the terminator, so 31 remain of a longer
    // name.
    EXPECT_EQ(std::string(lf.lfFaceName), std::string(longName).substr(0, 31));

    CFont points;
    RecordingDC printer = CreateRecordingDC({ 100, 100, 600, true });
    points.CreatePointFont(120, "Serif", printer.dc.get());
    // The size is given in tenths of a point: 120 is 12 points, and 12 * 600 / 72 = 100. The minus
    // sign marks a character height rather than a cell height.
    EXPECT_EQ(points.Value().lfHeight, -100); // 12 pt at 600 dpi

    CPen pen;
    EXPECT_FALSE(pen.CreatePen(42, 1, 0));
    EXPECT_FALSE(pen.CreatePen(PS_SOLID, -1, 0));
    LOGPEN lp {};
    // Both refused calls must leave the pen without a value to report.
    EXPECT_FALSE(pen.GetLogPen(&lp));
}

TEST(GdiObjectsTests, BitmapsKeepTheirRowLayouts)
{
    // Old-style monochrome rows are padded to 16 bits and stored top-down.
    const std::uint8_t bits[2 * 2] = { 0x7F, 0xFF, 0xFF, 0xFE }; // (0,0) black, 9 wide: (8,1)... padding
    CBitmap mono;
    ASSERT_TRUE(mono.CreateBitmap(9, 2, 1, 1, bits));
    EXPECT_EQ(mono.Stride(), 2);
    // The first byte, 0x7F, has only its highest bit clear; that bit is the leftmost pixel, and 0
    // is black.
    EXPECT_EQ(mono.PixelAt(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(mono.PixelAt(1, 0), RGB(255, 255, 255));
    // Column 9 has a bit in the padding but lies outside the 9-pixel width, so it must not be
    // readable.
    EXPECT_EQ(mono.PixelAt(9, 0), CLR_INVALID);
    EXPECT_FALSE(mono.CreateBitmap(0, 5, 1, 1, nullptr));
    EXPECT_FALSE(mono.CreateBitmap(5, 5, 1, 8, nullptr));

    // A monochrome section 100 wide has rows of 128 bits, stored bottom-up.
    CBitmap section;
    ASSERT_TRUE(section.CreateDibSection(100, 3, 1));
    BITMAP info {};
    ASSERT_TRUE(section.GetBitmap(&info));
    // 100 bits are rounded up to 128, which is 16 bytes.
    EXPECT_EQ(info.bmWidthBytes, 16);
    EXPECT_EQ(info.bmBitsPixel, 1);
    section.SetPixelAt(0, 0, RGB(255, 255, 255)); // top row
    // The top one of three rows is stored last, at byte 2 * 16 = 32, and its leftmost pixel is the
    // highest bit.
    EXPECT_EQ(section.Bits()[2 * 16], 0x80); // the last stored row
}

TEST(GdiObjectsTests, LoadBmpReadsWellFormedFilesAndRefusesBrokenOnes)
{
    // 1 bit per pixel with white as palette entry 0: bit values are swapped so 0 is black.
    const auto mono = Bmp(2, 2, 1, { 0xFFFFFF, 0x000000 }, { 0x40, 0, 0, 0, 0x80, 0, 0, 0 });
    CBitmap a;
    ASSERT_TRUE(a.LoadBmp(mono));
    EXPECT_EQ(a.BitsPerPixel(), 1);
    EXPECT_EQ(a.PixelAt(0, 0), RGB(0, 0, 0)); // bottom-up: the second stored row is the top
    EXPECT_EQ(a.PixelAt(1, 0), RGB(255, 255, 255));
    EXPECT_EQ(a.PixelAt(1, 1), RGB(0, 0, 0));

    // 24 bits per pixel, rows padded to 4 bytes.
    const auto colour = Bmp(1, 1, 24, {}, { 0x30, 0x20, 0x10, 0 });
    CBitmap b;
    ASSERT_TRUE(b.LoadBmp(colour));
    // Pixel bytes are stored as blue, green, red, so 0x30 is the blue part.
    EXPECT_EQ(b.PixelAt(0, 0), RGB(0x10, 0x20, 0x30));

    CBitmap c;
    // Leaves two bytes of pixel data where a single 24-bit pixel needs three.
    std::vector<std::uint8_t> truncated(colour.begin(), colour.end() - 2);
    EXPECT_FALSE(c.LoadBmp(truncated));
    EXPECT_FALSE(c.LoadBmp(Bmp(100000, 1, 24, {}, { 0, 0, 0, 0 }))); // too wide
    // The header asks for 4000 * 4000 * 4 = 64,000,000 bytes and only four follow.
    EXPECT_FALSE(c.LoadBmp(Bmp(4000, 4000, 32, {}, { 1, 2, 3, 4 }))); // claims more pixels than given
    EXPECT_FALSE(c.LoadBmp(Bmp(1, 1, 16, {}, { 0, 0, 0, 0 }))); // unsupported depth
    EXPECT_FALSE(c.LoadBmp({}));
    EXPECT_EQ(c.GetSafeHandle(), nullptr);
}

TEST(GdiObjectsTests, RegionsCombineAndBecomeTheClip)
{
    CRgn a, b, r;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(5, 5, 15, 15);
    struct Case {
        int mode;
        int type;
        POINT inside;
        POINT outside;
    };
    // The squares overlap in (5,5)-(10,10). The outside point for RGN_OR, (12,2), lies within the
    // bounding box of the union but in neither square, so a result reduced to its bounds would
    // fail.
    const Case cases[] = {
        { RGN_AND, SIMPLEREGION, { 7, 7 }, { 2, 2 } },
        { RGN_OR, COMPLEXREGION, { 12, 12 }, { 12, 2 } },
        { RGN_DIFF, COMPLEXREGION, { 2, 7 }, { 7, 7 } },
        { RGN_XOR, COMPLEXREGION, { 12, 12 }, { 7, 7 } },
    };
    for (const Case& c : cases) {
        // `r` is reused without being cleared, so each combination must replace the previous
        // result.
        EXPECT_EQ(r.CombineRgn(&a, &b, c.mode), c.type) << c.mode;
        EXPECT_TRUE(r.PtInRegion(c.inside.x, c.inside.y)) << c.mode;
        EXPECT_FALSE(r.PtInRegion(c.outside.x, c.outside.y)) << c.mode;
    }

    RecordingDC rec = CreateRecordingDC({ 40, 40, 96, false });
    r.CombineRgn(&a, &b, RGN_AND);
    EXPECT_EQ(rec.dc->SelectClipRgn(&r), SIMPLEREGION);
    CRect box;
    rec.dc->GetClipBox(&box);
    EXPECT_EQ(box, CRect(5, 5, 10, 10));
    EXPECT_TRUE(rec.dc->PtVisible(5, 5));
    // (10,10) is the exclusive corner of the clip and therefore not visible.
    EXPECT_FALSE(rec.dc->PtVisible(10, 10));
    // GetClipBox and PtVisible are queries and add no lines, so the selection is still the last
    // entry.
    EXPECT_EQ(rec.log->Calls().back(), "SelectClipRgn(5,5,10,10)");
}
