/*
 * Pins down, pixel by pixel, how a device context draws on a QImage. The fixture joins a white 24
 * by 20 image and a DC that writes into it, so a test can draw and look at the image straight
 * away. Most shapes are compared with a formula through FirstMismatch; curves and wide lines are
 * judged by their ink bounds. The rest covers the DC's own state, which is clip, window origin,
 * saved levels and capabilities, and how calls fail when there is no surface.
 */
#include "gdi_test_support.h"

#include <gtest/gtest.h>

namespace {
constexpr COLORREF kBlue = RGB(0, 0, 255);

bool In(int x, int y, const RECT& r)
{
    // The right and bottom edges are outside: { 1, 1, 6, 4 } holds x = 5 but not x = 6.
    return CRect(r).PtInRect({ x, y });
}
} // namespace

class RasterDcTests : public ::testing::Test {
protected:
    // Member initialisers run before this body, so the image and the DC are built first and must
    // not depend on the application object.
    RasterDcTests() { EnsureGuiApp(); }
    QImage image = WhiteImage(24, 20);
    // Declared after the image because the DC holds its address: it is created later and destroyed
    // earlier.
    std::unique_ptr<CDC> dc = CreateRasterDC(&image);
};

TEST_F(RasterDcTests, LinesExcludeTheirEndPixel)
{
    dc->MoveTo(2, 5);
    ASSERT_TRUE(dc->LineTo(10, 5)); // horizontal
    dc->MoveTo(15, 2);
    dc->LineTo(15, 8); // vertical
    dc->MoveTo(0, 10);
    dc->LineTo(5, 15); // diagonal

    // The first line covers x = 2 to 9, eight pixels, and the diagonal runs from (0, 10) to (4,
    // 14).
    EXPECT_EQ(FirstMismatch(image,
                  [](int x, int y) {
                      const bool ink = (y == 5 && x >= 2 && x < 10) || (x == 15 && y >= 2 && y < 8)
                          || (x - 0 == y - 10 && x >= 0 && x < 5);
                      return ink ? kBlack : kWhite;
                  }),
        "");
    // The end point is not painted, yet it becomes the current position, so a following LineTo
    // paints it as its first pixel.
    EXPECT_EQ(dc->GetCurrentPosition(), CPoint(5, 15));
}

TEST_F(RasterDcTests, FillsAndRectanglesExcludeRightAndBottomEdges)
{
    CBrush blue(kBlue);
    CPen red(PS_SOLID, 1, kRed);
    dc->FillSolidRect(CRect(1, 1, 6, 4), kBlack);
    dc->FillRect(CRect(8, 1, 11, 3), &blue);
    dc->SelectObject(&red);
    dc->SelectObject(&blue);
    dc->Rectangle(1, 8, 7, 13);

    EXPECT_EQ(FirstMismatch(image,
                  [](int x, int y) {
                      if (In(x, y, { 1, 1, 6, 4 }))
                          return kBlack;
                      if (In(x, y, { 8, 1, 11, 3 }))
                          return kBlue;
                      // The inside is tested before the whole box, because the box contains it.
                      // Rectangle(1, 8, 7, 13) has its outline on x = 1 and 6 and y = 8 and 12,
                      // leaving x = 2 to 5 and y = 9 to 11 for the brush.
                      if (In(x, y, { 2, 9, 6, 12 }))
                          return kBlue; // inside the outline
                      if (In(x, y, { 1, 8, 7, 13 }))
                          return kRed; // outline on left..right-1, top..bottom-1
                      return kWhite;
                  }),
        "");
}

TEST_F(RasterDcTests, RectangleWithNullPenAndEllipseStayInsideTheirBox)
{
    dc->SelectStockObject(NULL_PEN);
    dc->SelectStockObject(BLACK_BRUSH);
    dc->Rectangle(2, 2, 5, 4);
    dc->SelectStockObject(BLACK_PEN);
    dc->SelectStockObject(WHITE_BRUSH);
    dc->Ellipse(10, 3, 20, 15);

    // The crops keep the two shapes apart. This one starts at the image's origin and keeps its
    // coordinates; the next starts at x = 8, so the ellipse's 10 to 20 becomes 2 to 12.
    EXPECT_EQ(InkBounds(image.copy(0, 0, 8, 8)), CRect(2, 2, 5, 4));
    // The ellipse touches every side of its box and nothing outside it.
    EXPECT_EQ(InkBounds(image.copy(8, 0, 16, 20)), CRect(2, 3, 12, 15));
    EXPECT_EQ(PixelOf(image, 15, 9), kWhite); // white brush inside
}

TEST_F(RasterDcTests, InvertRectTwiceRestoresEveryPixel)
{
    // A gradient makes misplaced pixels visible. The largest values, 23 * 10 = 230 and 19 * 12 =
    // 228, fit a byte; x * y reaches 437 and is masked.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 10, y * 12, (x * y) & 0xFF));
    const QImage original = image.copy();
    const CRect r(3, 2, 17, 15);

    dc->InvertRect(&r);
    EXPECT_EQ(FirstMismatch(image,
                  [&](int x, int y) {
                      const COLORREF c = PixelOf(original, x, y);
                      // The mask clears the top byte of the COLORREF, which ~ would otherwise set.
                      return r.PtInRect({ x, y }) ? (~c & 0xFFFFFF) : c;
                  }),
        "");
    dc->InvertRect(&r);

    EXPECT_EQ(image, original);
}

TEST_F(RasterDcTests, ClipRectanglesIntersectExcludeAndReset)
{
    EXPECT_EQ(dc->IntersectClipRect(0, 0, 10, 10), SIMPLEREGION);
    EXPECT_EQ(dc->IntersectClipRect(4, 3, 20, 20), SIMPLEREGION);
    EXPECT_EQ(dc->ExcludeClipRect(6, 5, 8, 7), COMPLEXREGION);
    CRect box;
    EXPECT_EQ(dc->GetClipBox(&box), COMPLEXREGION);
    EXPECT_EQ(box, CRect(4, 3, 10, 10));

    // The fill covers the whole image, so the clip alone decides which pixels change: a 6 by 7
    // area less the 2 by 2 hole. The hole makes the region complex but leaves its bounding box as
    // it was.
    dc->FillSolidRect(0, 0, 24, 20, kBlack);
    EXPECT_EQ(FirstMismatch(image,
                  [](int x, int y) {
                      return In(x, y, { 4, 3, 10, 10 }) && !In(x, y, { 6, 5, 8, 7 }) ? kBlack : kWhite;
                  }),
        "");

    dc->SelectClipRgn(nullptr);
    dc->FillSolidRect(0, 0, 24, 20, kRed);
    EXPECT_EQ(FirstMismatch(image, [](int, int) { return kRed; }), "");
    // Nothing is left because the rectangle lies wholly outside the 24 by 20 image, although no
    // other clip is set.
    EXPECT_EQ(dc->IntersectClipRect(30, 30, 40, 40), NULLREGION);
}

TEST_F(RasterDcTests, WindowOriginShiftsLogicalCoordinates)
{
    dc->SetWindowOrg(100, 50);
    // Logical (102, 51) is device (2, 1), so 3 by 2 pixels fill { 2, 1, 5, 3 }. This has to come
    // before the clip below, which ends at device x = 4 and would cut off the last column.
    dc->FillSolidRect(102, 51, 3, 2, kBlack);
    dc->IntersectClipRect(100, 50, 104, 61);
    dc->MoveTo(100, 60);
    // The line would reach device x = 19, but the clip stops it after x = 3.
    dc->LineTo(120, 60);

    EXPECT_EQ(FirstMismatch(image,
                  [](int x, int y) {
                      return In(x, y, { 2, 1, 5, 3 }) || (y == 10 && x < 4) ? kBlack : kWhite;
                  }),
        "");
    CPoint p(110, 55);
    dc->LPtoDP(&p);
    EXPECT_EQ(p, CPoint(10, 5));
    dc->DPtoLP(&p);
    EXPECT_EQ(p, CPoint(110, 55));
    CRect box;
    dc->GetClipBox(&box);
    // The clip box comes back in logical coordinates, so it equals the rectangle that was passed
    // in.
    EXPECT_EQ(box, CRect(100, 50, 104, 61));
    // The return value is the origin before the move; the new one is read on its own.
    EXPECT_EQ(dc->OffsetWindowOrg(-100, -50), CPoint(100, 50));
    EXPECT_EQ(dc->GetWindowOrg(), CPoint(0, 0));
}

TEST_F(RasterDcTests, SaveAndRestoreBringBackObjectsClipAndOrigin)
{
    CPen red(PS_SOLID, 1, kRed);
    const int level = dc->SaveDC();
    dc->SelectObject(&red);
    dc->SetWindowOrg(5, 5);
    dc->IntersectClipRect(5, 5, 6, 6);
    dc->SaveDC();
    dc->SetTextColor(kBlue);

    // Going back to the first level also discards the save made after it, which is why a further
    // RestoreDC(-1), asking for the latest save, has nothing to restore.
    ASSERT_TRUE(dc->RestoreDC(level));

    EXPECT_NE(dc->GetCurrentPen(), &red);
    EXPECT_EQ(dc->GetWindowOrg(), CPoint(0, 0));
    EXPECT_EQ(dc->GetTextColor(), kBlack);
    CRect box;
    EXPECT_EQ(dc->GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(0, 0, 24, 20));
    EXPECT_FALSE(dc->RestoreDC(-1)); // both saves are gone
    EXPECT_FALSE(dc->RestoreDC(0));
}

TEST_F(RasterDcTests, XorPenTwiceRestoresAndDotsLeaveGaps)
{
    const QImage original = image.copy();
    CPen red(PS_SOLID, 0, kRed);
    dc->SelectObject(&red);
    dc->SetROP2(R2_XORPEN);
    // Exclusive or with the same colour undoes itself: white with red gives (0, 255, 255), and
    // that with red gives white again.
    for (int i = 0; i < 2; ++i) {
        dc->MoveTo(0, 3);
        dc->LineTo(20, 3);
    }
    EXPECT_EQ(image, original);

    CPen dots(PS_DOT, 1, kBlack);
    // Back to plain copying, or the dots would be combined with the pixels beneath them.
    dc->SetROP2(R2_COPYPEN);
    dc->SelectObject(&dots);
    dc->SetBkMode(TRANSPARENT);
    dc->MoveTo(0, 6);
    dc->LineTo(12, 6);
    dc->SetBkMode(OPAQUE);
    dc->SetBkColor(kBlue);
    dc->MoveTo(0, 8);
    dc->LineTo(12, 8);

    for (int x = 0; x < 12; ++x) {
        // Dots are three pixels on and three off. At x = 4, 4 / 3 is 1, an odd number, so it is a
        // gap: untouched in transparent mode and filled with the background colour in opaque mode.
        const bool on = (x / 3) % 2 == 0;
        EXPECT_EQ(PixelOf(image, x, 6), on ? kBlack : kWhite) << x;
        EXPECT_EQ(PixelOf(image, x, 8), on ? kBlack : kBlue) << x;
    }
}

TEST_F(RasterDcTests, WidePensAndCurvesDrawAroundTheirPath)
{
    CPen wide(PS_SOLID, 5, kBlack);
    dc->SelectObject(&wide);
    dc->MoveTo(5, 10);
    dc->LineTo(18, 10);
    const CRect ink = InkBounds(image);
    // Five rows centred on y = 10 are 8 to 12, and the bottom of the bounds is one past the last.
    EXPECT_EQ(ink.top, 8);
    EXPECT_EQ(ink.bottom, 13);

    image.fill(Qt::white);
    dc->SelectStockObject(BLACK_PEN);
    // The curve peaks halfway, at y = (18 + 3 * 1 + 3 * 1 + 18) / 8 = 5.25, which is where the
    // limits of 5 and 7 below come from.
    const POINT curve[4] = { { 1, 18 }, { 6, 1 }, { 16, 1 }, { 22, 18 } };
    ASSERT_TRUE(dc->PolyBezier(curve, 4));
    EXPECT_EQ(PixelOf(image, 1, 18), kBlack); // starts on its first point
    const CRect arc = InkBounds(image);
    EXPECT_GE(arc.top, 5); // the curve stays well below its control points
    EXPECT_LE(arc.top, 7);
    EXPECT_FALSE(dc->PolyBezier(curve, 3)); // not 1 + 3n points
}

TEST_F(RasterDcTests, PolygonFillsPixelsWhoseCentresAreInside)
{
    dc->SelectStockObject(NULL_PEN);
    dc->SelectStockObject(BLACK_BRUSH);
    // With no pen only the fill counts. Column 2 has its centre at 2.5, inside the square, while
    // column 8 has it at 8.5, outside, so x = 2 to 7 is filled.
    const POINT square[4] = { { 2, 2 }, { 8, 2 }, { 8, 6 }, { 2, 6 } };
    dc->Polygon(square, 4);

    EXPECT_EQ(InkBounds(image), CRect(2, 2, 8, 6));
}

TEST_F(RasterDcTests, ADcWithNothingToDrawOnFailsQuietly)
{
    CDC none;
    QImage nullImage;
    auto onNull = CreateRasterDC(&nullImage);
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(dc.get()));

    // Three ways to have no surface: a DC attached to nothing, one on a null image, and a memory
    // DC with no bitmap selected. Each is tried as a target and also as the source of a blit into
    // the working DC.
    for (CDC* d : { &none, onNull.get(), &memory }) {
        EXPECT_FALSE(d->CanDraw());
        EXPECT_FALSE(d->LineTo(5, 5));
        EXPECT_FALSE(d->Rectangle(0, 0, 4, 4));
        EXPECT_FALSE(d->TextOut(0, 0, "x"));
        EXPECT_FALSE(d->PatBlt(0, 0, 4, 4, PATCOPY));
        EXPECT_FALSE(dc->BitBlt(0, 0, 4, 4, d, 0, 0, SRCCOPY));
        EXPECT_EQ(d->GetPixel(0, 0), CLR_INVALID);
        // These two calls are made without checking a result; they just have to return without
        // touching anything.
        d->FillSolidRect(0, 0, 3, 3, kBlack);
        d->InvertRect(CRect(0, 0, 2, 2));
    }
    EXPECT_EQ(none.SelectObject(static_cast<CPen*>(GetStockObject(BLACK_PEN))), nullptr);
    EXPECT_EQ(none.GetDeviceCaps(HORZRES), 0);
    // The failed blits had this image as their target, so it must still be all white.
    EXPECT_EQ(FirstMismatch(image, [](int, int) { return kWhite; }), "");
}

TEST_F(RasterDcTests, DeviceCapsComeFromTheImage)
{
    // A second DC on the same image, differing in resolution alone.
    auto printerLike = CreateRasterDC(&image, 300);

    EXPECT_EQ(dc->GetDeviceCaps(HORZRES), 24);
    EXPECT_EQ(dc->GetDeviceCaps(VERTRES), 20);
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSY), 96);
    EXPECT_EQ(dc->GetDeviceCaps(HORZSIZE), 6); // 24 px at 96 dpi = 6.35 mm
    EXPECT_EQ(dc->GetDeviceCaps(ASPECTX), dc->GetDeviceCaps(ASPECTY));
    EXPECT_NE(dc->GetDeviceCaps(RASTERCAPS) & RC_STRETCHBLT, 0);
    EXPECT_EQ(printerLike->GetDeviceCaps(LOGPIXELSY), 300);
    EXPECT_FALSE(dc->IsPrinting());
}
