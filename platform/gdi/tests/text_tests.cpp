/*
 * Tests text measuring and drawing on a raster device context over a 200 by 80 white image.
 * Expected values come mostly from the context's own metrics and extents, so they hold whatever
 * font file is used; InkBounds then tells where pixels were drawn. The fixture selects a 20-pixel
 * Arial in transparent mode. Tests that draw several times refill the image with white in between,
 * or older ink would be counted again.
 */
#include "gdi_test_support.h"
#include "platform/gdi/qtfont/qt_fonts.h"

#include <gtest/gtest.h>

namespace {

// Creates the font in the caller's object and returns that same object, so the call can stand
// inside SelectObject(&...). The caller's font must outlive its selection.
CFont& Font(CFont& font, const char* face, int height, BYTE charSet = ANSI_CHARSET)
{
    font.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, charSet, 0, 0, 0, 0, face);
    return font;
}
} // namespace

class TextTests : public ::testing::Test {
protected:
    TextTests()
    {
        EnsureGuiApp();
        dc->SelectObject(&Font(font, "Arial", -20));
        dc->SetBkMode(TRANSPARENT);
    }
    QImage image = WhiteImage(200, 80);
    // Declared after image because it is built on the image's address, and so also destroyed
    // before it.
    std::unique_ptr<CDC> dc = CreateRasterDC(&image);
    CFont font;
};

TEST_F(TextTests, MetricsFollowTheLogicalFont)
{
    TEXTMETRIC tm {};
    ASSERT_TRUE(dc->GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20); // negative height: the em height
    // An empty string has no width but still reports the full line height.
    EXPECT_EQ(dc->GetTextExtent("").cy, tm.tmHeight);
    EXPECT_GT(dc->GetTextExtent("Hello").cx, dc->GetTextExtent("Hell").cx);

    CFont cell;
    dc->SelectObject(&Font(cell, "Arial", 30)); // positive height: the cell height
    ASSERT_TRUE(dc->GetTextMetrics(&tm));
    // One pixel of slack for rounding when the face is scaled to a cell height.
    EXPECT_NEAR(tm.tmHeight, 30, 1);

    // The face name chooses the face: a fixed-pitch face gives every character one width.
    CFont mono, sans;
    dc->SelectObject(&Font(mono, "Courier New", -20));
    EXPECT_EQ(dc->GetTextExtent("iiii").cx, dc->GetTextExtent("MMMM").cx);
    dc->SelectObject(&Font(sans, "Arial", -20));
    // The counterpart in a proportional face: without it, a measure that gave every character one
    // width would pass the check above.
    EXPECT_LT(dc->GetTextExtent("iiii").cx, dc->GetTextExtent("MMMM").cx);
    int widths[2] = {};
    // The range includes both ends, so 'i' to 'j' fills two widths.
    ASSERT_TRUE(dc->GetCharWidth('i', 'j', widths));
    EXPECT_EQ(widths[0], dc->GetTextExtent("i").cx);
}

// The program, not the system's font substitution, chooses the face that
// draws a name: the common faces by their metric-compatible stand-ins,
// installed families as named, any other name by its pitch and family.
TEST_F(TextTests, FaceNamesAreDrawnWithTheProgramsChoiceOfFace)
{
    const std::string sans = gdi::kSansFace, serif = gdi::kSerifFace, mono = gdi::kMonoFace;
    struct Case {
        const char* face;
        BYTE pitchAndFamily;
        std::string drawn;
    };
    // The rows cover the rules in turn: case and surrounding blanks do not matter, a known name
    // beats a contradicting family ("Liberation Serif" with FF_SWISS stays serif), and an unknown
    // name goes by its family or by FIXED_PITCH alone. An empty name with no hints ends at the
    // sans face.
    for (const Case& c : { Case { "Arial", VARIABLE_PITCH | FF_SWISS, sans }, Case { "helvetica", 0, sans },
             Case { "Helv", 0, sans }, Case { "Times New Roman", VARIABLE_PITCH | FF_ROMAN, serif },
             Case { " times new roman ", 0, serif }, Case { "Courier New", FIXED_PITCH | FF_MODERN, mono },
             Case { "Liberation Serif", VARIABLE_PITCH | FF_SWISS, serif },
             Case { "No Such Face", VARIABLE_PITCH | FF_ROMAN, serif }, Case { "No Such Face", FIXED_PITCH, mono },
             Case { "No Such Face", FF_MODERN, mono }, Case { "No Such Face", FF_SWISS, sans },
             Case { "", FF_ROMAN, serif }, Case { "", 0, sans } }) {
        EXPECT_EQ(gdi::DrawingFamily(c.face, c.pitchAndFamily).toStdString(), c.drawn)
            << "'" << c.face << "' " << int(c.pitchAndFamily);
    }

    // What is drawn follows the choice: "Times New Roman" and an unknown
    // serif name give the same pixels, which differ from "Arial".
    const auto render = [&](const char* face, BYTE pitchAndFamily) {
        CFont f;
        f.CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, pitchAndFamily, face);
        dc->SelectObject(&f);
        image.fill(Qt::white);
        dc->TextOut(5, 5, "Sing on");
        // Puts the fixture's font back before f goes out of scope, so the context is not left with
        // a destroyed font selected.
        dc->SelectObject(&font);
        // A deep copy, because the next call paints over the same image.
        return image.copy();
    };
    EXPECT_EQ(render("Times New Roman", FF_ROMAN), render("Unknown Roman", FF_ROMAN));
    EXPECT_EQ(render("Arial", FF_SWISS), render(gdi::kSansFace, FF_SWISS));
    // Guards the two equalities above, which would also hold if every name were drawn with one
    // face.
    EXPECT_NE(render("Times New Roman", FF_ROMAN), render("Arial", FF_SWISS));
}

TEST_F(TextTests, AlignmentPlacesTheTextAroundTheReferencePoint)
{
    TEXTMETRIC tm {};
    dc->GetTextMetrics(&tm);
    const CSize extent = dc->GetTextExtent("Ag");

    dc->SetTextAlign(TA_LEFT | TA_TOP);
    dc->TextOut(10, 10, "Ag");
    const CRect topLeft = InkBounds(image);
    image.fill(Qt::white);
    dc->SetTextAlign(TA_RIGHT | TA_BASELINE);
    // The baseline lies tmAscent below the cell top, so this cell also starts at y = 10. Its right
    // edge is at 110, so its left edge is at 110 - extent.cx, which is 100 - extent.cx to the
    // right of the first drawing. With a width of 25 the text would start at 85, a shift of 75.
    dc->TextOut(110, 10 + tm.tmAscent, "Ag");
    const CRect rightBaseline = InkBounds(image);

    // Ink lies inside the cell that starts at the reference point.
    EXPECT_GE(topLeft.left, 10);
    EXPECT_LE(topLeft.right, 10 + extent.cx + 1);
    EXPECT_GE(topLeft.top, 10);
    EXPECT_LE(topLeft.bottom, 10 + extent.cy);
    // The same text right-aligned at x + width and on its baseline lands on the same pixels.
    EXPECT_EQ(rightBaseline,
        CRect(topLeft.left + 100 - extent.cx, topLeft.top, topLeft.right + 100 - extent.cx, topLeft.bottom));
}

TEST_F(TextTests, OpaqueModeFillsTheTextCellAndUpdateCpMovesOn)
{
    dc->SetBkMode(OPAQUE);
    dc->SetBkColor(RGB(0, 0, 255));
    // TA_UPDATECP makes TextOut start at the current position and ignore its own coordinates,
    // hence the 0, 0 below.
    dc->SetTextAlign(TA_TOP | TA_LEFT | TA_UPDATECP);
    dc->MoveTo(5, 5);

    dc->TextOut(0, 0, "ab");
    const CSize ab = dc->GetTextExtent("ab");

    // The position advances by the text width; y stays at 5 because the text is horizontal.
    EXPECT_EQ(dc->GetCurrentPosition(), CPoint(5 + ab.cx, 5));
    // The blue background counts as ink, so the bounds are the whole cell and not just the glyphs.
    EXPECT_EQ(InkBounds(image), CRect(5, 5, 5 + ab.cx, 5 + ab.cy));
    EXPECT_EQ(PixelOf(image, 5, 5), RGB(0, 0, 255));
}

TEST_F(TextTests, SymbolCharsetDrawsEachByteAsItsOwnCodePoint)
{
    auto render = [&](BYTE charSet, const char* text) {
        CFont f;
        dc->SelectObject(&Font(f, "Arial", -20, charSet));
        image.fill(Qt::white);
        dc->TextOut(5, 5, text);
        dc->SelectObject(&font);
        return image.copy();
    };
    // 0xE9 is U+00E9 either way; 0x80 is the euro sign only in Windows-1252.
    EXPECT_EQ(render(SYMBOL_CHARSET, "\xE9"), render(ANSI_CHARSET, "\xE9"));
    EXPECT_NE(render(SYMBOL_CHARSET, "\x80"), render(ANSI_CHARSET, "\x80"));
    // The inequality above would also hold if the ANSI drawing were blank, so this checks that the
    // euro sign leaves ink.
    EXPECT_FALSE(InkBounds(render(ANSI_CHARSET, "\x80")).IsRectEmpty());
}

TEST_F(TextTests, DrawTextMeasuresWrapsAndAligns)
{
    TEXTMETRIC tm {};
    dc->GetTextMetrics(&tm);

    // A width of 0x7FFF leaves ample room, so the measured width comes from the text and not from
    // the rectangle.
    CRect calc(0, 0, 0x7FFF, 0);
    EXPECT_EQ(dc->DrawText("&File", &calc, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
    EXPECT_EQ(calc.Width(), dc->GetTextExtent("File").cx); // prefix removed
    CRect literal(0, 0, 0x7FFF, 0);
    dc->DrawText("&File", &literal, DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(literal.Width(), dc->GetTextExtent("&File").cx);

    CRect lines(0, 0, 0x7FFF, 0);
    // "\r\n" counts as one line break, the same as "\n", which makes three lines and not four.
    EXPECT_EQ(dc->DrawText("one\r\ntwo\nthree", &lines, DT_CALCRECT), 3 * tm.tmHeight);
    EXPECT_EQ(lines.Width(), dc->GetTextExtent("three").cx);

    const int wordWidth = dc->GetTextExtent("word word").cx;
    // Room for two words and two spare pixels: the third word has to wrap, giving two lines.
    CRect wrapped(0, 0, wordWidth + 2, 0);
    dc->DrawText("word word word", &wrapped, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(wrapped.Height(), 2 * tm.tmHeight);

    // Centred in a box: equal margins to within a pixel of rounding.
    const CRect box(0, 0, 200, 80);
    CRect drawn = box;
    EXPECT_GT(dc->DrawText("Ag", &drawn, DT_CENTER | DT_VCENTER | DT_SINGLELINE), 0);
    EXPECT_EQ(drawn, box); // only DT_CALCRECT changes the rectangle
    const CRect ink = InkBounds(image);
    EXPECT_NEAR(ink.left, 200 - ink.right, 3);
    // The tolerance is wide because the text cell is what gets centred, and the ink of "Ag" does
    // not fill its cell evenly.
    EXPECT_NEAR(ink.top, 80 - ink.bottom, tm.tmHeight / 2);
}

TEST_F(TextTests, DrawTextClipsToItsRectangleUnlessNoClip)
{
    CRect narrow(10, 10, 20, 40);
    dc->DrawText("WWWWWW", &narrow, DT_SINGLELINE);
    EXPECT_LE(InkBounds(image).right, 20);

    image.fill(Qt::white);
    // The same rectangle serves again, since drawing without DT_CALCRECT left it unchanged.
    dc->DrawText("WWWWWW", &narrow, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(InkBounds(image).right, 20);
}

TEST_F(TextTests, MemoryDcDrawsTextIntoAMonochromeBitmap)
{
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateDibSection(100, 30, 1));
    CDC memory;
    memory.CreateCompatibleDC(dc.get());
    memory.SelectObject(&bitmap);
    // The ink count below looks for black pixels, so the bitmap has to start out white.
    memory.PatBlt(0, 0, 100, 30, WHITENESS);
    memory.SelectObject(&font);
    memory.SetBkMode(TRANSPARENT);

    ASSERT_TRUE(memory.TextOut(2, 2, "Mono"));

    int ink = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x)
            ink += bitmap.PixelAt(x, y) == kBlack;
    EXPECT_GT(ink, 20);
    // The far corner is still white, so the count above does not come from a bitmap that turned
    // black as a whole.
    EXPECT_EQ(bitmap.PixelAt(99, 29), kWhite);
}
