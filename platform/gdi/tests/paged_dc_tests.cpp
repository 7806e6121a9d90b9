#include "platform/gdi/paged_dc.h"

#include "gdi_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

class PagedDcTests : public ::testing::Test {
protected:
    PagedDcTests()
    {
        EnsureGuiApp();
        dir = fs::path(std::getenv("SX_TEST_HOME"))
            / ("paged-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir);
    }
    // Renders every page of a PDF with pdftoppm (20 dpi by default); returns the page images.
    std::vector<QImage> Render(const fs::path& pdf, int dpi = 20)
    {
        const std::string prefix = (dir / "page").string();
        const std::string command
            = "pdftoppm -r " + std::to_string(dpi) + " -png '" + pdf.string() + "' '" + prefix + "'";
        if (std::system(command.c_str()) != 0)
            return {};
        std::vector<QImage> pages;
        for (int i = 1;; ++i) {
            QImage page(QString::fromStdString(prefix + "-" + std::to_string(i) + ".png"));
            if (page.isNull())
                break;
            pages.push_back(page.convertToFormat(QImage::Format_RGB32));
        }
        return pages;
    }
    static std::string Read(const fs::path& p)
    {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
};

TEST_F(PagedDcTests, TwoPagesRenderWithInkWhereDrawn)
{
    const fs::path pdf = dir / "two.pdf";
    auto dc = CreatePdfDC(pdf.string(), { 210, 297, 300 });
    ASSERT_NE(dc, nullptr);
    const int w = dc->GetDeviceCaps(HORZRES), h = dc->GetDeviceCaps(VERTRES);
    CBrush black(RGB(0, 0, 0));
    CFont font;
    font.CreateFont(-200, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");

    ASSERT_GT(dc->StartDoc("Two pages"), 0);
    EXPECT_FALSE(dc->CanDraw()); // not on a page yet
    ASSERT_GT(dc->StartPage(), 0);
    dc->FillRect(CRect(0, 0, w / 2, h / 2), &black); // page 1: top-left quarter
    ASSERT_GT(dc->EndPage(), 0);
    ASSERT_GT(dc->StartPage(), 0);
    dc->SetWindowOrg(-w / 2, -h / 2); // page 2: bottom-right quarter, through the origin
    dc->SelectObject(&black);
    dc->Rectangle(0, 0, w / 2, h / 2);
    dc->SelectObject(&font);
    dc->SetTextColor(RGB(255, 255, 255));
    dc->SetBkMode(TRANSPARENT);
    dc->TextOut(100, 100, "Ink");
    ASSERT_GT(dc->EndPage(), 0);
    ASSERT_GT(dc->EndDoc(), 0);

    const std::vector<QImage> pages = Render(pdf);
    ASSERT_EQ(pages.size(), 2u);
    auto dark = [](const QImage& page, double fx, double fy) {
        return qGray(page.pixel(static_cast<int>(fx * page.width()), static_cast<int>(fy * page.height())))
            < 64;
    };
    EXPECT_TRUE(dark(pages[0], 0.25, 0.25));
    EXPECT_FALSE(dark(pages[0], 0.75, 0.75));
    EXPECT_FALSE(dark(pages[1], 0.25, 0.25));
    EXPECT_TRUE(dark(pages[1], 0.75, 0.9));
}

TEST_F(PagedDcTests, DeviceCapsComeFromThePageAndResolution)
{
    auto dc = CreatePdfDC((dir / "caps.pdf").string(), { 210, 297, 600 });
    ASSERT_NE(dc, nullptr);

    EXPECT_TRUE(dc->IsPrinting());
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), 600);
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSY), 600);
    // 210 by 297 mm at 600 dpi; the page size is kept in whole points.
    EXPECT_NEAR(dc->GetDeviceCaps(HORZRES), 4961, 5);
    EXPECT_NEAR(dc->GetDeviceCaps(VERTRES), 7016, 5);
    EXPECT_EQ(dc->GetDeviceCaps(HORZSIZE), 210);
    EXPECT_EQ(dc->GetDeviceCaps(VERTSIZE), 297);
    EXPECT_EQ(dc->GetDeviceCaps(PHYSICALWIDTH), dc->GetDeviceCaps(HORZRES));
    EXPECT_EQ(dc->GetDeviceCaps(PHYSICALOFFSETX), 0);
    EXPECT_EQ(dc->GetDeviceCaps(ASPECTX), dc->GetDeviceCaps(ASPECTY));
    EXPECT_EQ(CreatePdfDC("x.pdf", { 0, 297, 600 }), nullptr);
}

TEST_F(PagedDcTests, AnAbortedOrUnfinishedDocumentLeavesTheOldFile)
{
    const fs::path pdf = dir / "keep.pdf";
    std::ofstream(pdf) << "previous contents";
    {
        auto dc = CreatePdfDC(pdf.string());
        ASSERT_GT(dc->StartDoc("aborted"), 0);
        dc->StartPage();
        dc->PatBlt(0, 0, 100, 100, BLACKNESS);
        EXPECT_GT(dc->AbortDoc(), 0);
    }
    {
        auto dc = CreatePdfDC(pdf.string());
        ASSERT_GT(dc->StartDoc("never ended"), 0);
        dc->StartPage();
    }
    EXPECT_EQ(Read(pdf), "previous contents");

    auto unwritable = CreatePdfDC((dir / "missing-folder" / "x.pdf").string());
    EXPECT_EQ(unwritable->StartDoc("x"), -1);
}

TEST_F(PagedDcTests, StencilBlitsPaintTheBrushOnPaper)
{
    const fs::path pdf = dir / "stencil.pdf";
    auto dc = CreatePdfDC(pdf.string(), { 100, 100, 100 });
    std::uint8_t bits[4 * 2] = {}; // 4 by 4, all 0: all ink
    CBitmap mask;
    mask.CreateBitmap(4, 4, 1, 1, bits);
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(dc.get()));
    memory.SelectObject(&mask);
    CBrush black(RGB(0, 0, 0));
    dc->SelectObject(&black);

    dc->StartDoc("stencil");
    dc->StartPage();
    EXPECT_TRUE(dc->StretchBlt(0, 0, 197, 197, &memory, 0, 0, 4, 4, ROP_STENCIL)); // left half
    EXPECT_FALSE(dc->BitBlt(0, 0, 4, 4, &memory, 0, 0, SRCINVERT)); // cannot be expressed on paper
    dc->EndPage();
    ASSERT_GT(dc->EndDoc(), 0);

    const std::vector<QImage> pages = Render(pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_LT(qGray(pages[0].pixel(pages[0].width() / 4, pages[0].height() / 4)), 64);
    EXPECT_GT(qGray(pages[0].pixel(pages[0].width() * 3 / 4, pages[0].height() * 3 / 4)), 192);
}

// A thick line drawn as one-pixel lines side by side (a bar line, a stave
// line) prints at one weight wherever it stands on the page: at 150 dpi a
// 600-dpi line of five pixels is as many pixels wide at every x, and so is
// a horizontal one of three at every y.
TEST_F(PagedDcTests, ThickLinesPrintAtOneWeightWhereverTheyStand)
{
    const fs::path pdf = dir / "lines.pdf";
    auto dc = CreatePdfDC(pdf.string(), { 210, 297, 600 });
    ASSERT_NE(dc, nullptr);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    ASSERT_GT(dc->StartDoc("Lines"), 0);
    ASSERT_GT(dc->StartPage(), 0);
    dc->SelectObject(&pen);
    for (int k = 0; k < 24; ++k) {
        const int x = 400 + k * 173; // every phase of the 4-pixel grid of 150 dpi
        for (int i = 0; i < 5; ++i) {
            dc->MoveTo(x + i, 400);
            dc->LineTo(x + i, 900);
        }
        const int y = 1200 + k * 97;
        for (int i = 0; i < 3; ++i) {
            dc->MoveTo(400, y + i);
            dc->LineTo(4400, y + i);
        }
    }
    ASSERT_GT(dc->EndPage(), 0);
    ASSERT_GT(dc->EndDoc(), 0);

    const std::vector<QImage> pages = Render(pdf, 150);
    ASSERT_EQ(pages.size(), 1u);
    const QImage& page = pages[0];
    // The ink of each line where a row (column) crosses it: the darkness of
    // its pixels summed, in pixels of full black.
    const auto inkOfLines = [&](bool acrossRow, int at, int from, int to) {
        std::vector<double> ink;
        double run = 0;
        for (int i = from; i < to; ++i) {
            const int grey = qGray(acrossRow ? page.pixel(i, at) : page.pixel(at, i));
            if (grey < 250) {
                run += (255 - grey) / 255.0;
            } else if (run > 0) {
                ink.push_back(run);
                run = 0;
            }
        }
        return ink;
    };
    const std::vector<double> vertical = inkOfLines(true, 160, 0, 1150);
    const std::vector<double> horizontal = inkOfLines(false, 500, 290, 900);
    ASSERT_EQ(vertical.size(), 24u);
    ASSERT_EQ(horizontal.size(), 24u);
    for (const std::vector<double>* lines : { &vertical, &horizontal }) {
        const auto [least, most] = std::minmax_element(lines->begin(), lines->end());
        EXPECT_LE(*most, *least * 1.2) << (lines == &vertical ? "vertical" : "horizontal") << " lines of one width print at one weight: " << *least << " to " << *most;
    }
}
