/*
 * Checks how blits combine pattern, source and destination, and how bitmaps behave inside memory
 * DCs. The fixture fills a small image with a gradient in which pixels differ from one another, so
 * a pixel that was moved, skipped or wrongly overwritten can be told from its neighbours. Sources
 * are mostly an 8 by 8 monochrome mask selected into a memory DC, with 0 bits as ink. The same
 * MaskInk and Background functions build the input and predict the result.
 */
#include "gdi_test_support.h"

#include <gtest/gtest.h>

namespace {

// An 8 by 8 monochrome mask: 0 bits (ink) on the diagonal band and the
// top row, 1 bits elsewhere. Rows padded to 16 bits.
bool MaskInk(int x, int y)
{
    // Row 3, for example, has ink at x = 2, 3 and 4.
    return y == 0 || std::abs(x - y) <= 1;
}
void MakeMask(CBitmap& mask)
{
    // Two bytes a row, of which the second is padding for an 8 pixel mask.
    std::uint8_t bits[8 * 2] = {};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (!MaskInk(x, y))
                bits[y * 2] |= static_cast<std::uint8_t>(0x80 >> x);
    // A fatal assertion requires a function returning void, and it leaves this helper alone: the
    // calling test carries on.
    ASSERT_TRUE(mask.CreateBitmap(8, 8, 1, 1, bits));
}

COLORREF Background(int x, int y)
{
    // The largest values, 11 * 20 = 220 and 9 * 25 = 225, fit a byte, so no two pixels of the 12
    // by 10 image share a colour.
    return RGB(x * 20, y * 25, 100);
}
} // namespace

class RasterOpsTests : public ::testing::Test {
protected:
    RasterOpsTests()
    {
        EnsureGuiApp();
        // The DC already exists when this body runs, so the tests rely on it working on the image
        // itself and not on a copy taken at creation.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(GetRValue(Background(x, y)), GetGValue(Background(x, y)), 100));
    }
    QImage image = WhiteImage(12, 10);
    std::unique_ptr<CDC> dc = CreateRasterDC(&image);
};

TEST_F(RasterOpsTests, StencilPaintsTheBrushExactlyWhereTheMaskIsSet)
{
    CBitmap mask;
    MakeMask(mask);
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(dc.get()));
    ASSERT_NE(memory.SelectObject(&mask), nullptr);
    CBrush red(kRed);
    dc->SelectObject(&red);
    // These colours decide how the mask's bits enter the operation: 0 bits become black and let
    // the brush through, 1 bits become white and keep the destination.
    dc->SetTextColor(kBlack);
    dc->SetBkColor(kWhite);

    ASSERT_TRUE(dc->BitBlt(2, 1, 8, 8, &memory, 0, 0, ROP_STENCIL));

    EXPECT_EQ(FirstMismatch(image,
                  [](int x, int y) {
                      const bool inBlit = x >= 2 && x < 10 && y >= 1 && y < 9;
                      return inBlit && MaskInk(x - 2, y - 1) ? kRed : Background(x, y);
                  }),
        "");
}

TEST_F(RasterOpsTests, TernaryOperationsFollowTheirTruthTables)
{
    // Pattern P, source S and destination D are fixed colours; each operation
    // is checked against its definition on one pixel.
    constexpr COLORREF P = RGB(0xF0, 0x0F, 0x55), S = RGB(0xCC, 0x33, 0xAA), D = RGB(0xAA, 0xF0, 0x3C);
    CBitmap srcBits;
    ASSERT_TRUE(srcBits.CreateBitmap(1, 1, 1, 32, nullptr));
    srcBits.SetPixelAt(0, 0, S);
    CDC src;
    src.CreateCompatibleDC(dc.get());
    src.SelectObject(&srcBits);
    CBrush brush(P);
    dc->SelectObject(&brush);
    struct Case {
        DWORD rop;
        COLORREF expected;
    };
    // The red bytes 0xF0, 0xCC and 0xAA hold the eight combinations of a pattern, source and
    // destination bit, so one pixel runs through a whole truth table. For ROP_STENCIL, 0xF0 &
    // ~0xCC is 0x30 and 0xAA & 0xCC is 0x88, together 0xB8.
    const Case cases[] = {
        { SRCCOPY, S },
        { SRCPAINT, S | D },
        { SRCAND, S & D },
        { SRCINVERT, S ^ D },
        { SRCERASE, S & (~D & 0xFFFFFF) },
        { NOTSRCCOPY, ~S & 0xFFFFFF },
        { MERGECOPY, P & S },
        { PATCOPY, P },
        { PATINVERT, P ^ D },
        { DSTINVERT, ~D & 0xFFFFFF },
        { BLACKNESS, 0 },
        { WHITENESS, 0xFFFFFF },
        { ROP_STENCIL, (P & ~S & 0xFFFFFF) | (D & S) },
    };
    for (const Case& c : cases) {
        // The previous operation overwrote the pixel, so the destination is set afresh for each
        // case.
        dc->SetPixel(0, 0, D);
        ASSERT_TRUE(dc->BitBlt(0, 0, 1, 1, &src, 0, 0, c.rop)) << std::hex << c.rop;
        EXPECT_EQ(dc->GetPixel(0, 0), c.expected) << std::hex << c.rop;
    }
}

TEST_F(RasterOpsTests, MonochromeAndColourConvertAsTheOldPlatformDid)
{
    // Mono to colour: 0 bits take the text colour, 1 bits the background colour.
    CBitmap mask;
    MakeMask(mask);
    CDC memory;
    memory.CreateCompatibleDC(dc.get());
    memory.SelectObject(&mask);
    dc->SetTextColor(RGB(1, 2, 3));
    dc->SetBkColor(RGB(200, 201, 202));
    dc->BitBlt(0, 0, 8, 8, &memory, 0, 0, SRCCOPY);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(dc->GetPixel(x, y), MaskInk(x, y) ? RGB(1, 2, 3) : RGB(200, 201, 202)) << x << "," << y;

    // Colour to mono: pixels equal to the source DC's background colour become 1 (white).
    CBitmap mono;
    ASSERT_TRUE(mono.CreateBitmap(12, 10, 1, 1, nullptr));
    memory.SelectObject(&mono);
    // Background(10, 4) is (200, 100, 100). The pixel lies outside the 8 by 8 area overwritten
    // above, so it still has its gradient colour. Its neighbours at (11, 4) and (10, 5) differ in
    // red and in green and must turn black.
    dc->SetBkColor(Background(10, 4));
    ASSERT_TRUE(memory.BitBlt(0, 0, 12, 10, dc.get(), 0, 0, SRCCOPY));
    EXPECT_EQ(mono.PixelAt(10, 4), kWhite);
    EXPECT_EQ(mono.PixelAt(11, 4), kBlack);
    EXPECT_EQ(mono.PixelAt(10, 5), kBlack);
}

TEST_F(RasterOpsTests, MemoryDcDrawsIntoItsBitmapWhichOutlivesTheSelection)
{
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(dc.get(), 6, 4));
    EXPECT_EQ(bitmap.BitsPerPixel(), 32);
    CDC memory;
    memory.CreateCompatibleDC(dc.get());
    CBitmap* old = memory.SelectObject(&bitmap);
    // A new memory DC hands back a previous bitmap that is not null, so it can be selected again
    // later to release this one. With it in place the DC still cannot draw.
    ASSERT_NE(old, nullptr);
    memory.FillSolidRect(0, 0, 6, 4, kRed);
    memory.SetPixel(5, 3, kBlack);
    EXPECT_EQ(memory.GetDeviceCaps(HORZRES), 6);

    EXPECT_EQ(memory.SelectObject(old), &bitmap);
    EXPECT_FALSE(memory.CanDraw());
    EXPECT_EQ(bitmap.PixelAt(0, 0), kRed);
    EXPECT_EQ(bitmap.PixelAt(5, 3), kBlack);
    // A bitmap compatible with a memory DC holding no bitmap is monochrome.
    CBitmap compatible;
    ASSERT_TRUE(compatible.CreateCompatibleBitmap(&memory, 4, 4));
    EXPECT_EQ(compatible.BitsPerPixel(), 1);
    // Bitmaps only go into memory DCs.
    EXPECT_EQ(dc->SelectObject(&bitmap), nullptr);
}

TEST_F(RasterOpsTests, BlitsWithinOneImageReadTheOriginalPixels)
{
    const QImage original = image.copy();

    // Source and target overlap. The pixel at (4, 2) comes from (2, 1), which itself receives (0,
    // 0), so a copy that read pixels it had already written would show the wrong colour.
    ASSERT_TRUE(dc->BitBlt(2, 1, 8, 6, dc.get(), 0, 0, SRCCOPY));

    EXPECT_EQ(FirstMismatch(image,
                  [&](int x, int y) {
                      const bool moved = x >= 2 && x < 10 && y >= 1 && y < 7;
                      return moved ? PixelOf(original, x - 2, y - 1) : PixelOf(original, x, y);
                  }),
        "");
}

TEST_F(RasterOpsTests, StretchScalesAndBlackOnWhiteKeepsThinInk)
{
    // Enlarging: each source pixel becomes a 2 by 2 block.
    CBitmap mask;
    MakeMask(mask);
    CDC memory;
    memory.CreateCompatibleDC(dc.get());
    memory.SelectObject(&mask);
    QImage big = WhiteImage(16, 16);
    auto bigDc = CreateRasterDC(&big);
    ASSERT_TRUE(bigDc->StretchBlt(0, 0, 16, 16, &memory, 0, 0, 8, 8, SRCCOPY));
    EXPECT_EQ(FirstMismatch(big, [](int x, int y) { return MaskInk(x / 2, y / 2) ? kBlack : kWhite; }), "");

    // Shrinking a one-pixel line by half: BLACKONWHITE keeps it, COLORONCOLOR may drop it.
    CBitmap line;
    // The rows are filled in full by the loop, padding byte included. 0xBF is 10111111 in binary,
    // so the one 0 bit is at x = 1.
    std::uint8_t bits[8 * 2];
    for (int y = 0; y < 8; ++y) {
        bits[y * 2] = 0xBF; // column 1 black
        bits[y * 2 + 1] = 0xFF;
    }
    line.CreateBitmap(8, 8, 1, 1, bits);
    memory.SelectObject(&line);
    QImage small = WhiteImage(4, 4);
    auto smallDc = CreateRasterDC(&small);
    // No mode has been set on this DC, so the default is what keeps the ink. Target column 0
    // covers source columns 0 and 1, white and black, and combining them with AND gives black.
    ASSERT_TRUE(smallDc->StretchBlt(0, 0, 4, 4, &memory, 0, 0, 8, 8, SRCCOPY));
    EXPECT_EQ(FirstMismatch(small, [](int x, int) { return x == 0 ? kBlack : kWhite; }), "");
    smallDc->SetStretchBltMode(COLORONCOLOR);
    // Cleared so that the ink of the first blit cannot be mistaken for the result of the second.
    small.fill(Qt::white);
    smallDc->StretchBlt(0, 0, 4, 4, &memory, 0, 0, 8, 8, SRCCOPY);
    EXPECT_EQ(PixelOf(small, 0, 0), kWhite); // nearest pixel of column 0 only
}

TEST_F(RasterOpsTests, PatternBrushRepeatsFromTheDeviceOrigin)
{
    std::uint8_t bits[8 * 2];
    for (int y = 0; y < 8; ++y) {
        // 0x55 is 01010101 with the leftmost pixel in the top bit, so even rows have 0 bits at
        // even x and odd rows at odd x. That puts ink wherever x + y is even.
        bits[y * 2] = (y % 2 == 0) ? 0x55 : 0xAA; // checker board; 0 bits at even x on even rows
        bits[y * 2 + 1] = 0;
    }
    CBitmap pattern;
    pattern.CreateBitmap(8, 8, 1, 1, bits);
    CBrush brush;
    ASSERT_TRUE(brush.CreatePatternBrush(&pattern));
    dc->SelectObject(&brush);
    // A monochrome pattern takes its colours from the DC: 0 bits the text colour, 1 bits the
    // background colour.
    dc->SetTextColor(kBlack);
    dc->SetBkColor(kRed);

    // The area is 10 pixels wide and the tile 8, so the pattern has to repeat: x = 8 uses tile
    // column 0 again, and (8, 2) is black. A border of the gradient remains around it to show that
    // nothing spills over.
    dc->PatBlt(1, 1, 10, 8, PATCOPY);

    EXPECT_EQ(FirstMismatch(image,
                  [](int x, int y) {
                      if (x < 1 || x >= 11 || y < 1 || y >= 9)
                          return Background(x, y);
                      return (x + y) % 2 == 0 ? kBlack : kRed;
                  }),
        "");
}
