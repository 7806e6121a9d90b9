// The page format sheet's pages (page size, vertical spacing, font) and the
// working copy's music size rebuild.
#include "notation/dialogs/sheets/music_font_page.h"
#include "notation/dialogs/sheets/page_format_work.h"
#include "notation/dialogs/sheets/page_size_page.h"
#include "notation/dialogs/sheets/vertical_spacing_page.h"
#include "notation/score/score.h"
#include "notation/render/page_metrics.h"
#include "platform/ui/control_id.h"
#include "platform/ui/testing/qt_test_app.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// The id must belong to a QLabel on the page, because the result of the cast is used at once.
QString LabelText(QWidget* page, int id)
{
    return qobject_cast<QLabel*>(FindControl(page, id))->text();
}
QScrollBar* ScrollBarOf(QWidget* page, int id)
{
    return qobject_cast<QScrollBar*>(FindControl(page, id));
}

// Members are built in the order written, and that order matters: the metrics point at the score
// and both pages work on the one metrics object. An edit made through `first` is therefore visible
// to `later`, apart from the depths kept for each page kind.
class VerticalSpacingPageTests : private QtAppFirst, public ::testing::Test {
protected:
    Score score; // one stave
    // A page 100 wide and 200 deep in layout units (vertical unit 1).
    PageMetrics metrics { &score, 100, 200, 1, 1 };
    // The angle brackets mark text that went through the formatter, so a label filled in another
    // way shows up in the comparisons.
    CPpVrtLayout first { metrics, 0, [](int v) { return QStringLiteral("<%1>").arg(v); } };
    CPpVrtLayout later { metrics, 1, [](int v) { return QStringLiteral("<%1>").arg(v); } };
};

TEST_F(VerticalSpacingPageTests, BarsSetTheirPageKindAndReplanThePages)
{
    // The bars and value texts are filled when a page becomes active, not when it is built.
    first.OnSetActive();
    later.OnSetActive();
    EXPECT_EQ(LabelText(&first, CPpVrtLayout::kHeading), QStringLiteral("VERTICAL SPACING : 1ST PAGE"));
    EXPECT_EQ(LabelText(&later, CPpVrtLayout::kHeading),
        QStringLiteral("VERTICAL SPACING : 2ND AND SUBSEQUENT PAGES"));
    // One system takes its own depth plus the gap to the next, so this sum is what each further
    // system costs.
    const int pitch = metrics.ScoreDepth() + metrics.ScoreGap();
    ASSERT_GT(pitch, 0);
    // Title, header and footer all start at zero, so the room is the page depth less one system.
    // For the same reason the title's upper limit equals the room.
    const int room = 200 - pitch;
    EXPECT_EQ(first.Room(), room);
    EXPECT_EQ(ScrollBarOf(&first, CPpVrtLayout::kTitleBar)->maximum(), room);
    EXPECT_EQ(ScrollBarOf(&first, CPpVrtLayout::kScoreGapBar)->minimum(), 6) << "the stave gap";
    // The bar holds half the score gap, so one step costs two units of depth. From the present 8
    // it can therefore rise by half the room.
    EXPECT_EQ(ScrollBarOf(&first, CPpVrtLayout::kScoreGapBar)->maximum(), 8 + room / 2);
    // One stave: the stave gap may go up to the score gap.
    EXPECT_EQ(ScrollBarOf(&first, CPpVrtLayout::kStaveGapBar)->minimum(), 4);
    // The limit is the present half score gap of 8. The room would limit it further only with two
    // or more staves.
    EXPECT_EQ(ScrollBarOf(&first, CPpVrtLayout::kStaveGapBar)->maximum(), 8);
    // The count is padded to three characters and has no angle brackets, because it is a number of
    // systems and not a length to format.
    EXPECT_EQ(LabelText(&first, CPpVrtLayout::kLinesValue), QStringLiteral("%1").arg(200 / pitch, 3));
    EXPECT_EQ(LabelText(&first, CPpVrtLayout::kStaveDepthValue), QStringLiteral("<8>"));
    EXPECT_EQ(LabelText(&first, CPpVrtLayout::kPageDepthValue), QStringLiteral("<200>"));

    // The bars are spin buttons: the up arrow adds one.
    QScrollBar* titleBar = ScrollBarOf(&first, CPpVrtLayout::kTitleBar);
    // The page is shown so that the bar gets its real size, from which the click positions are
    // worked out.
    first.show();
    // Three pixels below the top edge is the up arrow. A plain scroll bar would step down there
    // and stay at 0, so reaching 1 proves that the direction is reversed.
    QTest::mouseClick(titleBar, Qt::LeftButton, Qt::NoModifier, QPoint(titleBar->width() / 2, 3));
    EXPECT_EQ(metrics.TitleDepth(0), 1);
    // Three pixels above the bottom edge is the down arrow, which takes the unit off again.
    QTest::mouseClick(
        titleBar, Qt::LeftButton, Qt::NoModifier, QPoint(titleBar->width() / 2, titleBar->height() - 3));
    EXPECT_EQ(metrics.TitleDepth(0), 0);
    first.hide();

    // A header on the first page as deep as leaves room for two systems.
    ScrollBarOf(&first, CPpVrtLayout::kHeaderBar)->setValue(200 - 2 * pitch);
    EXPECT_EQ(metrics.HeaderDepth(0), 200 - 2 * pitch);
    EXPECT_EQ(metrics.HeaderDepth(1), 0) << "the later pages keep theirs";
    EXPECT_EQ(metrics.SystemsPerPage(0), 2);
    EXPECT_EQ(LabelText(&first, CPpVrtLayout::kLinesValue), QStringLiteral("  2"));
    // The header leaves 2 x pitch, and the room calculation sets one pitch aside for the first
    // system, so one pitch remains for the title.
    EXPECT_EQ(ScrollBarOf(&first, CPpVrtLayout::kTitleBar)->maximum(), pitch) << "one system's room is left";
    // The footer was zero, so its upper limit is the room of one pitch. Taking all of it leaves
    // depth for a single system.
    first.SetFooter(10 * pitch);
    EXPECT_EQ(metrics.FooterDepth(0), pitch) << "held to the room left";
    EXPECT_EQ(metrics.SystemsPerPage(0), 1);

    // The gaps: the texts show twice the halves; the score gap never goes
    // under the stave gap, raising the stave gap raises the score gap.
    later.SetScoreGap(12);
    later.SetStaveGap(12);
    EXPECT_EQ(metrics.Spacing().StaveMargin(), 12);
    EXPECT_EQ(metrics.Spacing().HalfScoreGap(), 12);
    EXPECT_EQ(LabelText(&later, CPpVrtLayout::kStaveGapValue), QStringLiteral("<24>"));
    EXPECT_EQ(LabelText(&later, CPpVrtLayout::kScoreGapValue), QStringLiteral("<24>"));
    later.SetScoreGap(5);
    EXPECT_EQ(metrics.Spacing().HalfScoreGap(), 12) << "not under the stave gap";
    later.SetStaveGap(1);
    EXPECT_EQ(metrics.Spacing().StaveMargin(), 4) << "not under four";
}

TEST_F(VerticalSpacingPageTests, CentreMovesTheMusicToTheMiddleThroughTheTitle)
{
    // A page depth that leaves 9 units free below the systems.
    int depth = 50;
    // The free depth is what remains after whole systems, so it depends on the score's pitch. The
    // loop searches for a fitting depth instead of assuming one.
    for (; depth < 400; ++depth) {
        metrics.SetPageDepth(depth);
        // The plan is worked out again after each new depth, before the system count and the free
        // depth are read from it.
        metrics.ComputePagePlan();
        if (metrics.SystemsPerPage(1) > 0 && metrics.FreeDepth(1) == 9)
            break;
    }
    // Fails here if the loop ran to its end without finding such a depth.
    ASSERT_EQ(metrics.FreeDepth(1), 9);
    later.OnSetActive();
    qobject_cast<QPushButton*>(FindControl(&later, CPpVrtLayout::kCentre))->click();
    // Nine units are free and there is no header, title or footer, so the title becomes (9 + 1) /
    // 2 = 5, the odd unit going above the music. The first page's title must stay at 0.
    EXPECT_EQ(metrics.TitleDepth(1), 5);
    EXPECT_EQ(metrics.TitleDepth(0), 0);
    EXPECT_EQ(ScrollBarOf(&later, CPpVrtLayout::kTitleBar)->value(), 5);
    // With a header: title = ceil((header + title + footer + free) / 2) - header.
    later.SetHeader(2);
    later.SetTitle(0);
    // Read before centring, since Centre turns part of the free depth into title. With 7 units
    // free the title would be (2 + 7 + 1) / 2 - 2 = 3.
    const int free = metrics.FreeDepth(1);
    later.Centre();
    EXPECT_EQ(metrics.TitleDepth(1), (2 + free + 1) / 2 - 2);
}

// A 600 dpi printer page of 8 by 11 inches.
CDeviceCaps TestPrinter(int width = 4800)
{
    CDeviceCaps caps;
    caps.horzRes = width;
    caps.vertRes = 6600;
    // Pixels at 600 dpi turned into whole millimetres: 4800 x 254 / 6000 gives 203, for 8 inches.
    // A test that passes another width gets a matching paper size.
    caps.horzSize = width * 254 / 6000;
    caps.vertSize = 279;
    caps.logPixelsX = 600;
    caps.logPixelsY = 600;
    caps.aspectX = 1;
    caps.aspectY = 1;
    return caps;
}

// The plan is counted in music font cells, so the cell for `size` is worked out first and the same
// size is then given to the working copy. The lyric height of 10 is in sixteenths of the music
// size, which the lyric tests rely on.
PageFormatWork WorkAt(int size, const CDeviceCaps& printer, const ScoreLayout* score = nullptr)
{
    const C2Vect cell = printer.DefaultMusicFontCell(size);
    PageMetrics plan(score, printer.horzRes, printer.vertRes, cell.x, cell.y);
    PageFormatWork work(plan, printer, size, true);
    std::strcpy(work.lyricFont.lfFaceName, "Lyric Face");
    work.lyricFont.lfHeight = 10;
    return work;
}

TEST(PageFormatWorkTests, SizeChangeKeepsTheLineInCellsOrTheMarginsOnPaper)
{
    const CDeviceCaps printer = TestPrinter();
    PageFormatWork aspect = WorkAt(20, printer);
    aspect.metrics.SetHeaderDepth(0, 7);
    const int stave = aspect.metrics.StaveWidth();
    const int left = aspect.metrics.LeftMargin();
    aspect.SetFontSize(10);
    EXPECT_TRUE(aspect.fontChanged);
    EXPECT_EQ(aspect.FontSize(), 10);
    EXPECT_EQ(aspect.metrics.StaveWidth(), stave) << "the stave keeps its cells";
    EXPECT_EQ(aspect.metrics.LeftMargin(), left) << "and so does its left margin: the line scales whole";
    // The page stays the same on paper, so its width in cells is the pixel width divided by the
    // new cell, rounded down.
    EXPECT_EQ(aspect.metrics.PageWidth(), printer.horzRes / printer.DefaultMusicFontCell(10).x);
    EXPECT_EQ(aspect.metrics.HeaderDepth(0), 7) << "the vertical plan is kept";

    PageFormatWork margins = WorkAt(20, printer);
    margins.preserveAspect = false;
    const int oldCell = printer.DefaultMusicFontCell(20).x;
    // The margins are noted in pixels because their cell counts are expected to change with the
    // cell size.
    const int leftPixels = margins.metrics.LeftMargin() * oldCell;
    const int rightPixels = margins.metrics.RightMargin() * oldCell;
    margins.SetFontSize(10);
    const int newCell = printer.DefaultMusicFontCell(10).x;
    // Margins are whole numbers of cells, so turning them back into pixels can miss the old value.
    // The left one may be off by one new cell and the right one by two.
    EXPECT_NEAR(margins.metrics.LeftMargin() * newCell, leftPixels, newCell);
    EXPECT_NEAR(margins.metrics.RightMargin() * newCell, rightPixels, 2 * newCell);
    EXPECT_GT(margins.metrics.StaveWidth(), stave) << "smaller cells: more of them across";

    PageFormatWork same = WorkAt(20, printer);
    // Setting the size it already has must not mark the font as changed.
    same.SetFontSize(20);
    EXPECT_FALSE(same.fontChanged);
}

TEST(PageFormatWorkTests, LargestSizeKeepsTheStaveOnThePage)
{
    const PageFormatWork work = WorkAt(20, TestPrinter());
    const int largest = work.LargestSize(true);
    EXPECT_GE(largest, 20);
    // Makes sure that the stave sets the limit here. At the overall largest size the check of the
    // next size up would say nothing about the stave.
    EXPECT_LT(largest, PageFormatWork::kLargestSize);
    // The two checks pin the limit exactly: the stave fits across the page at this size and runs
    // over it at the next.
    EXPECT_LE(work.metrics.StaveWidth() * work.CellOf(largest).x, work.printer.horzRes);
    EXPECT_GT(work.metrics.StaveWidth() * work.CellOf(largest + 1).x, work.printer.horzRes);
    EXPECT_EQ(work.LargestSize(false), PageFormatWork::kLargestSize);
}

// The working copy and the chooser's variables stand before the page, because the page is built
// with the former and its callback uses the latter.
class FontPageTests : private QtAppFirst, public ::testing::Test {
protected:
    PageFormatWork work = WorkAt(20, TestPrinter());
    int chooserCalls = 0;
    bool chooserAnswer = false;
    int chosenTenths = 0;
    // Stands in for the font dialog. The size goes in and out in tenths of a point, and returning
    // false means cancelled, with font and size left alone.
    CPpPrnFont page { work, [this](LOGFONT& font, int& tenths) {
                         ++chooserCalls;
                         EXPECT_EQ(tenths, work.LyricPoints() * 10);
                         if (!chooserAnswer)
                             return false;
                         std::strcpy(font.lfFaceName, "Other Face");
                         tenths = chosenTenths;
                         return true;
                     } };
    QRadioButton* Radio(int id) { return qobject_cast<QRadioButton*>(FindControl(&page, id)); }
};

TEST_F(FontPageTests, RasterOnlyAtTheSmallestSizeAndMarginsAllowEverySize)
{
    page.OnSetActive();
    QScrollBar* bar = ScrollBarOf(&page, CPpPrnFont::kSizeBar);
    EXPECT_EQ(LabelText(&page, CPpPrnFont::kSizeValue), QStringLiteral("20"));
    EXPECT_TRUE(Radio(CPpPrnFont::kScalableRadio)->isChecked());
    EXPECT_FALSE(Radio(CPpPrnFont::kRasterRadio)->isEnabled()) << "raster at size 2 only";
    EXPECT_EQ(bar->minimum(), 2);
    EXPECT_EQ(bar->maximum(), work.LargestSize(true));

    bar->setValue(2);
    ASSERT_TRUE(Radio(CPpPrnFont::kRasterRadio)->isEnabled());
    Radio(CPpPrnFont::kRasterRadio)->click();
    EXPECT_TRUE(Radio(CPpPrnFont::kRasterRadio)->isChecked());
    // Leaving size 2 must both switch back to the scalable font and disable the raster radio.
    bar->setValue(3);
    EXPECT_TRUE(Radio(CPpPrnFont::kScalableRadio)->isChecked()) << "away from 2 the scalable font returns";
    EXPECT_FALSE(Radio(CPpPrnFont::kRasterRadio)->isEnabled());

    // With the margins kept the size goes up to the largest whatever the page.
    Radio(CPpPrnFont::kMarginsRadio)->click();
    EXPECT_EQ(bar->maximum(), PageFormatWork::kLargestSize);
    bar->setValue(PageFormatWork::kLargestSize);
    EXPECT_FALSE(Radio(CPpPrnFont::kAspectRadio)->isEnabled()) << "the stave would not fit";
    EXPECT_TRUE(Radio(CPpPrnFont::kMarginsRadio)->isEnabled());

    // Nothing reaches the working copy until the page is left.
    EXPECT_EQ(work.FontSize(), 20);
    // The bar has already moved through 2, 3 and the largest size while the working copy stayed at
    // 20. OnKillActive takes over the last state only: 30, margins kept, scalable font.
    bar->setValue(30);
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_EQ(work.FontSize(), 30);
    EXPECT_FALSE(work.preserveAspect);
    EXPECT_TRUE(work.trueType);
    EXPECT_TRUE(work.fontChanged);
}

TEST_F(FontPageTests, LyricFontFollowsTheChooserAndTheMusicSize)
{
    page.OnSetActive();
    EXPECT_EQ(LabelText(&page, CPpPrnFont::kLyricFace), QStringLiteral("Lyric Face"));
    EXPECT_EQ(LabelText(&page, CPpPrnFont::kLyricSize), QStringLiteral("12")) << "20 x 10 / 16";
    // The stored height stays 10 and only the shown points follow the music: 16 x 10 / 16 = 10.
    ScrollBarOf(&page, CPpPrnFont::kSizeBar)->setValue(16);
    EXPECT_EQ(LabelText(&page, CPpPrnFont::kLyricSize), QStringLiteral("10")) << "it scales with the music";
    // Back to 20, since the chosen points are turned into sixteenths with the music size.
    ScrollBarOf(&page, CPpPrnFont::kSizeBar)->setValue(20);

    // Cancelled: unchanged.
    const StaveSpacing spacing = work.metrics.Spacing();
    qobject_cast<QPushButton*>(FindControl(&page, CPpPrnFont::kSelectLyric))->click();
    EXPECT_EQ(chooserCalls, 1);
    EXPECT_FALSE(work.lyricChanged);
    EXPECT_EQ(work.lyricFont.lfHeight, 10);
    EXPECT_EQ(work.metrics.Spacing(), spacing);

    // 15 points at music size 20: 12 sixteenths; lyric lines 12 x 3 / 5 = 7, made even.
    chooserAnswer = true;
    chosenTenths = 150;
    page.SelectLyricFont();
    EXPECT_TRUE(work.lyricChanged);
    EXPECT_EQ(work.lyricFont.lfHeight, 12);
    EXPECT_STREQ(work.lyricFont.lfFaceName, "Other Face");
    EXPECT_EQ(work.metrics.Spacing().LyricLineDepth(), 8);
    EXPECT_EQ(LabelText(&page, CPpPrnFont::kLyricFace), QStringLiteral("Other Face"));
    // The way back from sixteenths agrees with the choice: 20 x 12 / 16 = 15.
    EXPECT_EQ(LabelText(&page, CPpPrnFont::kLyricSize), QStringLiteral("15"));
}

// The score comes before the working copy because the plan inside it is given the score's address.
class PageSizePageTests : private QtAppFirst, public ::testing::Test {
protected:
    Score score;
    PageFormatWork work = WorkAt(20, TestPrinter(), &score);
    std::vector<int> warnings;
    // Builds a page for a printer that may differ from the one in the working copy and returns it
    // already active. Lengths are shown as raw pixels, and warnings are collected in a list, so
    // the tests can compare plain numbers.
    std::unique_ptr<CPpPgLayout> MakePage(const CDeviceCaps& printer)
    {
        auto page = std::make_unique<CPpPgLayout>(
            work, printer,
            [](const CDeviceCaps& d, bool vertical) {
                return QStringLiteral("%1").arg(vertical ? d.vertRes : d.horzRes);
            },
            [this](int n) { warnings.push_back(n); });
        page->OnSetActive();
        return page;
    }
};

TEST_F(PageSizePageTests, TextsAndSketchShowBothPagesAndTheChosenPageKind)
{
    // A header on the first page only, so that the two page kinds hold different numbers of
    // systems.
    work.metrics.SetHeaderDepth(0, 100);
    // The printer is 5000 wide while the music is still laid out for 4800, so a mix-up of the two
    // would show in the texts.
    const auto page = MakePage(TestPrinter(5000));
    EXPECT_EQ(LabelText(page.get(), CPpPgLayout::kPrinterWidth), QStringLiteral("5000"));
    EXPECT_EQ(LabelText(page.get(), CPpPgLayout::kMusicWidth), QStringLiteral("4800"));
    EXPECT_EQ(LabelText(page.get(), CPpPgLayout::kMusicHeight), QStringLiteral("6600"));
    CPpPgLayout::Sketch sketch = page->SketchShapes();
    EXPECT_EQ(sketch.printer, QRect(0, 0, 5000, 6600));
    EXPECT_EQ(static_cast<int>(sketch.systems.size()), work.metrics.SystemsPerPage(0));
    const C2Vect cell = work.CellOf(20);
    ASSERT_FALSE(sketch.systems.empty());
    // The sketch is in printer pixels and the plan in cells, so each expected value is multiplied
    // by the cell size.
    EXPECT_EQ(sketch.systems[0].top(), 100 * cell.y) << "below the first page's header";
    EXPECT_EQ(sketch.systems[0].left(), work.metrics.LeftMargin() * cell.x);
    EXPECT_EQ(sketch.systems[0].width(), work.metrics.StaveWidth() * cell.x);
    qobject_cast<QRadioButton*>(FindControl(page.get(), CPpPgLayout::kLaterPagesRadio))->click();
    EXPECT_EQ(page->SketchKind(), 1);
    sketch = page->SketchShapes();
    EXPECT_EQ(static_cast<int>(sketch.systems.size()), work.metrics.SystemsPerPage(1));
    EXPECT_GT(sketch.systems.size(), static_cast<std::size_t>(work.metrics.SystemsPerPage(0)));
    // No header or title on later pages: the music keeps the paper's edge.
    ASSERT_GT(work.metrics.PaperEdge(), 0);
    EXPECT_EQ(sketch.systems[0].top(), work.metrics.PaperEdge() * cell.y);
}

TEST_F(PageSizePageTests, SetMusicToPrinterRefusesPagesTooNarrowOrTooShort)
{
    const PageMetrics before = work.metrics;
    // The same page: nothing moves, the printer's record is taken.
    CDeviceCaps same = TestPrinter();
    // A value to recognise the record by: reading 7 back shows that the printer was taken over
    // even though the page size did not change.
    same.rasterCaps = 7;
    EXPECT_TRUE(MakePage(same)->SetMusicToPrinter());
    EXPECT_EQ(work.printer.rasterCaps, 7);
    EXPECT_FALSE(work.fontChanged);
    EXPECT_EQ(work.metrics.PageSize(), before.PageSize());
    EXPECT_EQ(work.metrics.StaveWidth(), before.StaveWidth());

    // Narrower than the stave: warning 58, nothing changes.
    CDeviceCaps narrow = TestPrinter(4800 * 7 / 10);
    EXPECT_FALSE(MakePage(narrow)->SetMusicToPrinter());
    CDeviceCaps shortPage = TestPrinter();
    shortPage.vertRes = 200;
    EXPECT_FALSE(MakePage(shortPage)->SetMusicToPrinter());
    // One warning for each refusal, in that order, and none from the accepted page before them.
    EXPECT_EQ(warnings, (std::vector<int> { CPpPgLayout::kTooNarrowWarning, CPpPgLayout::kTooShortWarning }));
    EXPECT_EQ(work.printer.horzRes, 4800);
    EXPECT_EQ(work.metrics.PageSize(), before.PageSize());

    // A wider, deeper page: the stave keeps its cells, the margins and the
    // systems per page follow.
    CDeviceCaps large = TestPrinter(6000);
    large.vertRes = 9000;
    EXPECT_TRUE(MakePage(large)->SetMusicToPrinter());
    const C2Vect cell = large.DefaultMusicFontCell(20);
    EXPECT_EQ(work.metrics.PageWidth(), 6000 / cell.x);
    EXPECT_EQ(work.metrics.PageDepth(), 9000 / cell.y);
    EXPECT_EQ(work.metrics.StaveWidth(), before.StaveWidth());
    // The left margin and the stave keep their cells, so the right margin takes whatever the wider
    // page adds.
    EXPECT_EQ(work.metrics.RightMargin(),
        work.metrics.PageWidth() - work.metrics.LeftMargin() - before.StaveWidth());
    EXPECT_GT(work.metrics.SystemsPerPage(1), before.SystemsPerPage(1));
    EXPECT_EQ(work.printer.horzRes, 6000);
}

} // namespace
