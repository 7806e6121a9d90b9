/*
 * Drives a PDF device context from StartDoc to EndDoc and checks what reaches the disk. A fixture
 * gives each test its own folder; the tests write there, then judge the result in one of two ways:
 * pdftoppm turns it into images whose pixels are sampled, or the file's bytes are read and the
 * zlib streams inside are inflated or inspected. Drawing goes between StartPage and EndPage, and a
 * document is rendered after EndDoc has succeeded. The run needs SX_TEST_HOME set and pdftoppm on
 * the path.
 */
#include "platform/gdi/paged_dc.h"

#include "gdi_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sstream>

namespace fs = std::filesystem;

class PagedDcTests : public ::testing::Test {
protected:
    PagedDcTests()
    {
        // Qt needs a QGuiApplication before fonts and text can be used, so this comes ahead of any
        // drawing.
        EnsureGuiApp();
        // SX_TEST_HOME must be set, as its value goes straight into a path. The running test's
        // name completes the folder, so tests do not overwrite one another's files.
        dir = fs::path(std::getenv("SX_TEST_HOME"))
            / ("paged-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir);
    }
    // Renders every page of a PDF with pdftoppm (20 dpi by default); returns the page images.
    std::vector<QImage> Render(const fs::path& pdf, int dpi = 20)
    {
        // pdftoppm adds "-1.png", "-2.png" and so on to this prefix. It pads the numbers with
        // zeros once a document has ten pages or more, so the names built below fit documents of
        // up to nine.
        const std::string prefix = (dir / "page").string();
        const std::string command
            = "pdftoppm -r " + std::to_string(dpi) + " -png '" + pdf.string() + "' '" + prefix + "'";
        // A failed run gives no images, which the callers notice when they check the page count.
        if (std::system(command.c_str()) != 0)
            return {};
        std::vector<QImage> pages;
        // The page count is not known here, so the loop ends at the first image that fails to
        // load.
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
        // A file that cannot be opened reads as an empty string, so a missing file shows up as a
        // failed comparison in the test.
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
    // Device position is logical position minus the window origin, so logical (0, 0) lands on the
    // centre of the page and the same w / 2 by h / 2 rectangle covers the other quarter.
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
    // Positions are fractions of the page, so they hold at whatever resolution Render used. The
    // limit of 64 out of 255 tolerates some softening by the renderer.
    auto dark = [](const QImage& page, double fx, double fy) {
        return qGray(page.pixel(static_cast<int>(fx * page.width()), static_cast<int>(fy * page.height())))
            < 64;
    };
    EXPECT_TRUE(dark(pages[0], 0.25, 0.25));
    EXPECT_FALSE(dark(pages[0], 0.75, 0.75));
    EXPECT_FALSE(dark(pages[1], 0.25, 0.25));
    // Sampled at 0.9 rather than 0.75 of the height to stay well below the white text, which
    // starts 100 pixels under the middle of a page about 3500 pixels high.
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
    // 297 / 25.4 * 600 is 7015.7 pixels. One point is 600 / 72 = 8.33 pixels, so rounding to the
    // nearest point moves the size by at most 4.17, inside the tolerance of 5.
    EXPECT_NEAR(dc->GetDeviceCaps(VERTRES), 7016, 5);
    EXPECT_EQ(dc->GetDeviceCaps(HORZSIZE), 210);
    EXPECT_EQ(dc->GetDeviceCaps(VERTSIZE), 297);
    // The printable area is the whole sheet: there is no margin, so the offset is 0 too.
    EXPECT_EQ(dc->GetDeviceCaps(PHYSICALWIDTH), dc->GetDeviceCaps(HORZRES));
    EXPECT_EQ(dc->GetDeviceCaps(PHYSICALOFFSETX), 0);
    EXPECT_EQ(dc->GetDeviceCaps(ASPECTX), dc->GetDeviceCaps(ASPECTY));
    // A page without width is refused at creation with a null pointer, before any document is
    // started.
    EXPECT_EQ(CreatePdfDC("x.pdf", { 0, 297, 600 }), nullptr);
}

TEST_F(PagedDcTests, AnAbortedOrUnfinishedDocumentLeavesTheOldFile)
{
    const fs::path pdf = dir / "keep.pdf";
    std::ofstream(pdf) << "previous contents";
    {
        // The inner scope destroys the DC before the file is read, so whatever its destructor does
        // is part of the check. The second scope relies on this alone, as it calls neither EndPage
        // nor EndDoc.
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

    // A DC is handed out even though the folder does not exist; the failure is reported by
    // StartDoc as -1.
    auto unwritable = CreatePdfDC((dir / "missing-folder" / "x.pdf").string());
    EXPECT_EQ(unwritable->StartDoc("x"), -1);
}

// Pages are written through the suite's safe writer: through a link to the
// file it leads to, and never into a pipe or a device.
TEST_F(PagedDcTests, ALinkIsFollowedAndWhatIsNoFileIsRefused)
{
    std::ofstream(dir / "real.pdf") << "old";
    // A hard link is a second name for the same file. Writing a new file and renaming it over
    // real.pdf would leave this name with "old", so the check at the end shows that the existing
    // file itself was rewritten.
    fs::create_hard_link(dir / "real.pdf", dir / "second-name.pdf");
    fs::create_symlink("real.pdf", dir / "link.pdf");
    // A plain open of a pipe for writing waits for a reader. There is none here, so StartDoc has
    // to turn the pipe down without such an open or the test would hang.
    ASSERT_EQ(::mkfifo((dir / "pipe.pdf").c_str(), 0644), 0);
    for (const char* name : { "link.pdf", "pipe.pdf" }) {
        auto dc = CreatePdfDC((dir / name).string());
        const bool started = dc->StartDoc(name) > 0;
        EXPECT_EQ(started, std::string(name) == "link.pdf") << name;
        if (started) {
            dc->StartPage();
            dc->EndPage();
            EXPECT_GT(dc->EndDoc(), 0);
        }
    }
    // The link must still be a link: the pages went to its target and did not replace it.
    EXPECT_TRUE(fs::is_symlink(dir / "link.pdf"));
    EXPECT_EQ(Read(dir / "real.pdf").substr(0, 5), "%PDF-");
    EXPECT_EQ(Read(dir / "second-name.pdf").substr(0, 5), "%PDF-") << "the file's other name sees the pages";
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.pdf"));
}

TEST_F(PagedDcTests, StencilBlitsPaintTheBrushOnPaper)
{
    const fs::path pdf = dir / "stencil.pdf";
    auto dc = CreatePdfDC(pdf.string(), { 100, 100, 100 });
    // Mask rows are padded to 16 bits, so four pixels take two bytes and four rows take eight.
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
    // 100 mm at 100 dpi is about 394 pixels, so 197 is half of it in both directions and the
    // stencil covers the top left quarter, where the first sample below is taken.
    EXPECT_TRUE(dc->StretchBlt(0, 0, 197, 197, &memory, 0, 0, 4, 4, ROP_STENCIL)); // left half
    // SRCINVERT combines the source with what is already on the page, which a PDF cannot read
    // back. The call has to report failure instead of drawing something else.
    EXPECT_FALSE(dc->BitBlt(0, 0, 4, 4, &memory, 0, 0, SRCINVERT)); // cannot be expressed on paper
    dc->EndPage();
    ASSERT_GT(dc->EndDoc(), 0);

    const std::vector<QImage> pages = Render(pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_LT(qGray(pages[0].pixel(pages[0].width() / 4, pages[0].height() / 4)), 64);
    EXPECT_GT(qGray(pages[0].pixel(pages[0].width() * 3 / 4, pages[0].height() * 3 / 4)), 192);
}

namespace {

// The page content streams of a PDF file written by Qt, inflated.
std::string PageStreams(const std::string& pdf)
{
    std::string all;
    // The search also hits the tail of "endstream" when a newline follows. What comes after that
    // is no zlib data, so qUncompress returns an empty array and nothing is added. Streams other
    // than page contents, such as fonts, are inflated as well.
    for (std::size_t at = pdf.find("stream\n"); at != std::string::npos; at = pdf.find("stream\n", at + 1)) {
        const std::size_t begin = at + 7;
        const std::size_t end = pdf.find("endstream", begin);
        if (end == std::string::npos)
            break;
        // qUncompress takes the zlib data after a big-endian length hint.
        QByteArray data("\x00\x10\x00\x00", 4);
        // The length 4 is passed explicitly above because the hint begins with a zero byte, which
        // would otherwise end the literal at once.
        data.append(pdf.data() + begin, static_cast<qsizetype>(end - begin));
        all += qUncompress(data).toStdString();
    }
    return all;
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    // Resuming one character after a match counts overlapping matches too: "aa" occurs twice in
    // "aaa".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST_F(PagedDcTests, EveryClipHoldsOnPaperAndAnUnchangedOneIsWrittenOnce)
{
    const fs::path pdf = dir / "clips.pdf";
    auto dc = CreatePdfDC(pdf.string(), { 100, 100, 100 });
    const int w = dc->GetDeviceCaps(HORZRES), h = dc->GetDeviceCaps(VERTRES);
    CBrush black(RGB(0, 0, 0));
    // Neighbouring rectangles share an edge, so integer division leaves no gaps: with w = 394 the
    // first two are 0 to 19 and 19 to 39. The band spans the full width, so a clip that fails to
    // hold shows as ink in the wrong half.
    const auto band = [&](int top, int bottom) {
        // Twenty calls across the page under one clip.
        for (int i = 0; i < 20; ++i)
            dc->FillRect(CRect(i * w / 20, top, (i + 1) * w / 20, bottom), &black);
    };
    CFont font;
    font.CreateFont(-40, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);

    ASSERT_GT(dc->StartDoc("clips"), 0);
    ASSERT_GT(dc->StartPage(), 0);
    dc->IntersectClipRect(0, 0, w / 2, h); // left half
    band(0, h / 4);
    // A text clipped to its own box leaves the DC's clip as it was.
    const CRect box(0, h / 4, w / 8, h / 4 + 20);
    dc->ExtTextOut(0, h / 4, ETO_CLIPPED, &box, "Clipped");
    band(h / 4 + 40, h / 2);
    // IntersectClipRect can only narrow the clip. Without this reset the right half would be
    // intersected with the left and nothing would remain.
    dc->SelectClipRgn(nullptr);
    dc->IntersectClipRect(w / 2, 0, w, h); // right half
    band(h / 2, 3 * h / 4);
    dc->SelectClipRgn(nullptr); // none
    band(3 * h / 4, h);
    ASSERT_GT(dc->EndPage(), 0);
    ASSERT_GT(dc->EndDoc(), 0);

    // "W n" and "W* n" are the PDF operators that set a clip path by the nonzero and the even-odd
    // rule. Sixty of the fills run under a clip, so writing it anew for each would go far beyond
    // the limit of 6, which leaves two spare over the four expected.
    const std::string streams = PageStreams(Read(pdf));
    ASSERT_FALSE(streams.empty());
    // The left half, the text's box, the left half again and the right half.
    EXPECT_LE(Count(streams, "W n") + Count(streams, "W* n"), 6u);
    const std::vector<QImage> pages = Render(pdf);
    ASSERT_EQ(pages.size(), 1u);
    const QImage& page = pages[0];
    const auto dark = [&](double fx, double fy) {
        return qGray(page.pixel(static_cast<int>(fx * page.width()), static_cast<int>(fy * page.height()))) < 64;
    };
    EXPECT_TRUE(dark(0.25, 0.1));
    EXPECT_FALSE(dark(0.75, 0.1));
    // The second band starts at h / 4 + 40, about 0.35 of the height, so 0.4 lies inside it and
    // clear of the text.
    EXPECT_TRUE(dark(0.25, 0.4)) << "the left half again after the clipped text";
    EXPECT_FALSE(dark(0.75, 0.4));
    EXPECT_FALSE(dark(0.25, 0.6));
    EXPECT_TRUE(dark(0.75, 0.6));
    EXPECT_TRUE(dark(0.25, 0.9));
    EXPECT_TRUE(dark(0.75, 0.9));
}

TEST_F(PagedDcTests, TextTakesItsOwnColourAfterLinesOfAnother)
{
    const fs::path pdf = dir / "colours.pdf";
    auto dc = CreatePdfDC(pdf.string(), { 100, 100, 100 });
    const int w = dc->GetDeviceCaps(HORZRES), h = dc->GetDeviceCaps(VERTRES);
    CPen redPen(PS_SOLID, 30, RGB(255, 0, 0));
    CFont font;
    font.CreateFont(-h / 3, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "DejaVu Sans");

    ASSERT_GT(dc->StartDoc("colours"), 0);
    ASSERT_GT(dc->StartPage(), 0);
    dc->SelectObject(&redPen);
    dc->MoveTo(0, h / 8);
    dc->LineTo(w, h / 8); // a red line over the top
    dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(0, 0, 255));
    dc->TextOut(0, h / 3, "MMM"); // blue text under it
    // Drawn after the text to show that the pen's red comes back once the text has used blue.
    dc->MoveTo(0, h - h / 8);
    dc->LineTo(w, h - h / 8); // and red again under that
    ASSERT_GT(dc->EndPage(), 0);
    ASSERT_GT(dc->EndDoc(), 0);

    const std::vector<QImage> pages = Render(pdf);
    ASSERT_EQ(pages.size(), 1u);
    const QImage& page = pages[0];
    int blue = 0;
    int red = 0;
    // The middle third holds the text alone. With h = 394 the 30 pixel lines cover about 34 to 64
    // and 330 to 360, while this range runs from 131 to 262, so red here would mean text drawn in
    // the pen's colour.
    for (int y = page.height() / 3; y < page.height() * 2 / 3; ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb c = page.pixel(x, y);
            // White has a high red value and so does not count as blue; pale edge pixels are left
            // out the same way.
            blue += qBlue(c) > 160 && qRed(c) < 96 ? 1 : 0;
            red += qRed(c) > 160 && qBlue(c) < 96 ? 1 : 0;
        }
    EXPECT_GT(blue, 20) << "the text in its own colour";
    EXPECT_EQ(red, 0);
    EXPECT_GT(qRed(page.pixel(page.width() / 2, page.height() / 8)), 160);
    EXPECT_LT(qBlue(page.pixel(page.width() / 2, page.height() / 8)), 96);
    EXPECT_GT(qRed(page.pixel(page.width() / 2, page.height() - page.height() / 8)), 160);
}

namespace {

// The second byte of each zlib stream of a PDF file (its level: 0x01 the
// fastest, 0x9C the default).
std::vector<int> StreamLevels(const std::string& pdf)
{
    std::vector<int> levels;
    // Including the ">>" that closes the stream's dictionary keeps "endstream" from matching. The
    // whole pattern is 10 characters long, hence the offset below.
    for (std::size_t at = pdf.find(">>\nstream\n"); at != std::string::npos; at = pdf.find(">>\nstream\n", at + 1)) {
        const std::size_t begin = at + 10;
        // 0x78 is the usual first byte of zlib data, so streams stored in another form are
        // skipped. The size check keeps both reads inside the string.
        if (begin + 2 <= pdf.size() && static_cast<unsigned char>(pdf[begin]) == 0x78)
            levels.push_back(static_cast<unsigned char>(pdf[begin + 1]));
    }
    return levels;
}

} // namespace

TEST_F(PagedDcTests, PagesAreCompressedAtZlibsFastestLevelAndNothingElseIs)
{
    const fs::path pdf = dir / "level.pdf";
    auto dc = CreatePdfDC(pdf.string(), { 100, 100, 100 });
    CBrush black(RGB(0, 0, 0));
    CFont font;
    font.CreateFont(-40, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    ASSERT_GT(dc->StartDoc("level"), 0);
    for (int page = 0; page < 2; ++page) {
        ASSERT_GT(dc->StartPage(), 0);
        for (int i = 0; i < 200; ++i)
            dc->FillRect(CRect(i, i, i + 50, i + 3), &black);
        dc->SelectObject(&font);
        dc->TextOut(10, 300, "Level");
        ASSERT_GT(dc->EndPage(), 0);
    }
    ASSERT_GT(dc->EndDoc(), 0);

    // Both pages (the first written when the second starts, the last at the
    // end) and the font.
    const std::vector<int> levels = StreamLevels(Read(pdf));
    ASSERT_GE(levels.size(), 3u);
    // The font's stream is held to the same level as the pages, since the loop covers whatever
    // StreamLevels found.
    for (const int level : levels)
        EXPECT_EQ(level, 0x01);
    EXPECT_EQ(Render(pdf).size(), 2u);
    // Outside the pages zlib keeps the level it is asked for.
    const QByteArray packed = qCompress(QByteArray(1000, 'x'), -1);
    ASSERT_GT(packed.size(), 6);
    // qCompress puts a four-byte length in front, so byte 4 is 0x78 and byte 5 is the level byte.
    // Running this after the document was written shows that the faster level did not stick for
    // the rest of the process.
    EXPECT_EQ(static_cast<unsigned char>(packed[5]), 0x9C);
}
