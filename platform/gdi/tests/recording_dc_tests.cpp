/*
 * Drives a recording device context and compares its log with literal text, read either as a list
 * of entries or as one string joined by newlines. Selecting an object or setting a mode leaves no
 * entry of its own; the state shows up in brackets on the later drawing calls that use it. The
 * expected strings therefore fix both the order of calls and the state that counts for each kind
 * of call.
 */
#include "platform/gdi/recording_dc.h"

#include "gdi_test_support.h"

#include <gtest/gtest.h>

class RecordingDcTests : public ::testing::Test {
protected:
    RecordingDC rec = CreateRecordingDC();
    // Bound to the object rec owns, so rec has to stay declared first: members are initialised in
    // declaration order.
    CDC& dc = *rec.dc;
};

TEST_F(RecordingDcTests, DrawingIsListedInLogicalCoordinatesWithItsState)
{
    CPen red(PS_DASH, 1, RGB(255, 0, 0));
    CBrush green(RGB(0, 128, 0));
    CFont font;
    font.CreateFont(-12, 0, 0, 0, FW_BOLD, 1, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 0, "Scorix6");

    dc.SetWindowOrg(100, 0);
    dc.MoveTo(110, 20);
    dc.SelectObject(&red);
    dc.LineTo(130, 20);
    dc.SelectObject(&green);
    // Replaces the red pen, so Rectangle and Polyline below both report pen=null.
    dc.SelectStockObject(NULL_PEN);
    dc.Rectangle(100, 0, 110, 10);
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_LEFT | TA_BASELINE);
    // The quote and the byte 0x81 test escaping: the log shows them as \" and \x81.
    dc.TextOut(105, 7, "a\"\x81");
    dc.SetROP2(R2_XORPEN);
    const POINT pts[3] = { { 0, 0 }, { 5, 5 }, { 9, 0 } };
    dc.Polyline(pts, 3);
    // Back to the default mode, which entries leave out; under R2_XORPEN the Polyline shows
    // rop2=7.
    dc.SetROP2(R2_COPYPEN);
    // Takes x, y, width and height but is logged by its edges: 1 + 3 = 4 and 2 + 4 = 6.
    dc.FillSolidRect(1, 2, 3, 4, RGB(1, 2, 3));
    dc.PatBlt(0, 0, 8, 8, PATINVERT);
    dc.IntersectClipRect(0, 0, 50, 50);
    dc.InvertRect(CRect(1, 1, 2, 2));

    // The window origin of 100 is not subtracted: MoveTo(110,20) stays 110, not 10.
    const std::vector<std::string> expected = {
        "SetWindowOrg(100,0)",
        "MoveTo(110,20)",
        "LineTo(130,20) [pen=dash,1,#FF0000]",
        "Rectangle(100,0,110,10) [pen=null brush=solid,#008000]",
        "TextOut(105,7,\"a\\\"\\x81\") [font=\"Scorix6\",-12,700,italic,symbol colour=#000000 "
        "align=left|baseline bk=transparent]",
        "Polyline(0,0 5,5 9,0) [pen=null rop2=7]",
        "FillSolidRect(1,2,4,6,#010203)",
        "PatBlt(0,0,8,8,0x005A0049) [brush=solid,#008000]",
        "IntersectClipRect(0,0,50,50)",
        "InvertRect(1,1,2,2)",
    };
    EXPECT_EQ(rec.log->Calls(), expected);
}

TEST_F(RecordingDcTests, DrawTextIsOneEntryAndMeasuresWithSyntheticMetrics)
{
    CFont font;
    font.CreateFont(-10, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Sans");
    dc.SelectObject(&font);
    TEXTMETRIC tm {};
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight, 10);
    EXPECT_EQ(tm.tmAscent, 8);
    // A character is 5 wide at height 10, so four give 20.
    EXPECT_EQ(dc.GetTextExtent("abcd"), CSize(20, 10));

    CRect calc(0, 0, 0x7FFF, 0);
    // The longer line, "lines", gives 5 * 5 = 25 across, and two lines give 2 * 10 = 20 down.
    // Measuring adds no entry, as the log text below shows.
    EXPECT_EQ(dc.DrawText("two\nlines", &calc, DT_CALCRECT), 20);
    EXPECT_EQ(calc, CRect(0, 0, 25, 20));
    CRect box(0, 0, 100, 30);
    dc.DrawText("x", &box, DT_CENTER | DT_SINGLELINE);

    EXPECT_EQ(rec.log->Text(),
        "DrawText(0,0,100,30,\"x\",0x00000021) [font=\"Sans\",-10,400 colour=#000000 bk=opaque,#FFFFFF]");
}

TEST_F(RecordingDcTests, BlitsFromAMemoryDcNameTheirSource)
{
    EnsureGuiApp();
    CBitmap mask;
    ASSERT_TRUE(mask.CreateBitmap(16, 8, 1, 1, nullptr));
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&dc));
    EXPECT_EQ(memory.Kind(), DcKind::Memory);
    memory.SelectObject(&mask);
    CBrush black(RGB(0, 0, 0));
    dc.SelectObject(&black);

    // The stencil operation uses the brush, so the entry names it; the SRCCOPY entry below does
    // not. Both list the text and background colours, which GDI uses to colour a one-bit source.
    dc.BitBlt(4, 5, 16, 8, &memory, 0, 0, ROP_STENCIL);
    dc.StretchBlt(0, 0, 32, 16, &memory, 2, 0, 8, 8, SRCCOPY);

    const std::vector<std::string> expected = {
        "BitBlt(4,5,16,8,src=1bpp 16x8 @0,0,0x00B8074A) [brush=solid,#000000 colour=#000000 bk=#FFFFFF]",
        "StretchBlt(0,0,32,16,src=1bpp 16x8 @2,0 8x8,0x00CC0020) [colour=#000000 bk=#FFFFFF]",
    };
    EXPECT_EQ(rec.log->Calls(), expected);
}

TEST_F(RecordingDcTests, PagedCallsNeedAPrintingRecorder)
{
    EXPECT_EQ(dc.StartDoc("doc"), -1);
    EXPECT_FALSE(dc.IsPrinting());

    RecordingDC printer = CreateRecordingDC({ 2480, 3508, 300, true });
    EXPECT_TRUE(printer.dc->IsPrinting());
    EXPECT_EQ(printer.dc->GetDeviceCaps(LOGPIXELSX), 300);
    // Millimetres from pixels: 2480 / 300 * 25.4 is about 210.
    EXPECT_EQ(printer.dc->GetDeviceCaps(HORZSIZE), 210);
    EXPECT_GT(printer.dc->StartDoc("Score"), 0);
    EXPECT_GT(printer.dc->StartPage(), 0);
    printer.dc->SaveDC();
    printer.dc->RestoreDC(-1);
    printer.dc->EndPage();
    printer.dc->EndDoc();
    EXPECT_EQ(printer.log->Text(),
        "StartDoc(\"Score\")\nStartPage()\nSaveDC()\nRestoreDC(-1)\nEndPage()\nEndDoc()");
}
