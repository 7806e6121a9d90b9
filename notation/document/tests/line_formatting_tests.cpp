// Line formatting and page fitting: lines laid out from the start or from a
// line, the first changed line, cancelling through the progress dialog, the
// page and line counts, and fitting the layout and stave width to the page.
#include "notation/cursor/state.h"
#include "notation/document/line_formatting.h"
#include "notation/score/score.h"
#include "notation/document/score_wide_operations.h"
#include "notation/document/tests/music_builder.h"
#include "notation/model/app_services.h"
#include "notation/model/progress_report.h"
#include "platform/core/message_target.h"
#include "platform/core/queue_message_dispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace music;

namespace {

// The bar numbers (1-based) whose bar lines end a line, in strand 0.
std::vector<int> BreakBars(const Score& score)
{
    std::vector<int> bars;
    int bar = 0;
    for (const LNK& cell : score.StrandAt(0)) {
        if (LNK::FindMainBarline(&cell) != 0) {
            ++bar;
            if (LNK::FindBarlineWithBreak(&cell) != 0)
                bars.push_back(bar);
        }
    }
    return bars;
}

// A one-part score of `bars` bars 64 wide on a page whose lines take
// `capacity` positions.
std::unique_ptr<Score> BarsScore(int bars, int capacity)
{
    auto score = std::make_unique<Score>();
    StrandBuilder(score->StrandAt(0)).Bars(bars).End();
    FakePageLayout& layout = InstallFakeLayout(*score);
    layout.capacity = capacity;
    layout.linesPerPage = 3;
    return score;
}

FakePageLayout& Layout(Score& score)
{
    return static_cast<FakePageLayout&>(*score.PageLayout());
}

} // namespace

TEST(LineFormattingTests, LinesEndAtTheLastBarThatFits)
{
    auto score = BarsScore(12, 200); // three bars of 64 fit
    int first = -1;
    EXPECT_TRUE(FormatLines(*score, nullptr, false, &first, false));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(BreakBars(*score), (std::vector<int> { 3, 6, 9 }));
    EXPECT_EQ(score->Lines().LineCount(), 4);
    EXPECT_EQ(score->Lines().FirstBar(1), 3);
    EXPECT_EQ(score->Bars().Count(), 14) << "0, twelve bar lines, the end";
    EXPECT_EQ(Layout(*score).lines, 4);
    EXPECT_EQ(Layout(*score).pages, 2);
    EXPECT_EQ(score->CountPages(), 2);

    first = -1;
    EXPECT_FALSE(FormatLines(*score, nullptr, false, &first, false)) << "nothing changes the second time";
    EXPECT_EQ(first, -1);
    EXPECT_EQ(BreakBars(*score), (std::vector<int> { 3, 6, 9 }));

    Layout(*score).capacity = 400; // six bars fit: the old breaks go
    EXPECT_TRUE(FormatFrom(*score, nullptr));
    EXPECT_EQ(BreakBars(*score), (std::vector<int> { 6 }));
    EXPECT_EQ(score->UpdateLineCount(), 2);
}

TEST(LineFormattingTests, FormattingFromALineStartsThereOrOneLineEarlier)
{
    auto laidOut = BarsScore(18, 200);
    FormatLines(*laidOut, nullptr, false, nullptr, false);
    ASSERT_EQ(BreakBars(*laidOut), (std::vector<int> { 3, 6, 9, 12, 15 }));

    for (const bool earlier : { false, true }) {
        Score score(*laidOut);
        Layout(score).capacity = 130; // two bars fit now
        STATE cursor(&score, 0);
        cursor.MoveToStart(0);
        ASSERT_TRUE(cursor.MoveToLine(5, 0));
        cursor.StepForward(0);
        int first = -1;
        EXPECT_TRUE(FormatLines(score, &cursor, earlier, &first, false));
        EXPECT_EQ(first, earlier ? 4 : 5);
        const std::vector<int> expected
            = earlier ? std::vector<int> { 3, 6, 9, 12, 14, 16 } : std::vector<int> { 3, 6, 9, 12, 15, 17 };
        EXPECT_EQ(BreakBars(score), expected) << "lines before the start keep their breaks";
    }
}

TEST(LineFormattingTests, TheLastLinesShareTheirBarsEvenly)
{
    struct Case {
        int bars;
        int capacity;
        std::vector<int> breaks;
        const char* why;
    };
    const Case cases[] = {
        { 7, 200, { 3, 5 }, "3 + 3 + 1 becomes 3 + 2 + 2" },
        { 9, 270, { 3, 6 }, "4 + 4 + 1 becomes 3 + 3 + 3" },
        { 10, 200, { 3, 6, 8 }, "3 + 3 + 3 + 1 becomes 3 + 3 + 2 + 2" },
        { 4, 200, { 2 }, "3 + 1 becomes 2 + 2" },
        { 3, 200, {}, "one line stays one line" },
        { 19, 200, { 3, 6, 9, 12, 15, 17 }, "only the last four lines move: 3 + 3 + 3 + 1 becomes 3 + 3 + 2 + 2" },
        { 8, 200, { 3, 6 }, "a last line half as wide as the others stays: 3 + 3 + 2" },
    };
    for (const Case& c : cases) {
        auto score = BarsScore(c.bars, c.capacity);
        EXPECT_EQ(FormatLines(*score, nullptr, false, nullptr, false), !c.breaks.empty()) << c.why;
        EXPECT_EQ(BreakBars(*score), c.breaks) << c.why;
        EXPECT_EQ(score->Lines().LineCount(), static_cast<int>(c.breaks.size()) + 1) << c.why;
        int first = -1;
        EXPECT_FALSE(FormatLines(*score, nullptr, false, &first, false)) << c.why << ": nothing changes again";
        EXPECT_EQ(first, -1) << c.why;
        EXPECT_EQ(BreakBars(*score), c.breaks) << c.why;
    }

    // Laid out again from a line, the last lines are shared again.
    auto score = BarsScore(12, 400);
    FormatLines(*score, nullptr, false, nullptr, false);
    ASSERT_EQ(BreakBars(*score), (std::vector<int> { 6 }));
    Layout(*score).capacity = 330; // five bars fit now
    STATE cursor(score.get(), 0);
    cursor.MoveToStart(0);
    ASSERT_TRUE(cursor.MoveToLine(1, 0));
    cursor.StepForward(0);
    int first = -1;
    EXPECT_TRUE(FormatLines(*score, &cursor, false, &first, false));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(BreakBars(*score), (std::vector<int> { 6, 9 })) << "5 + 1 becomes 3 + 3";
}

namespace {
class CancellingProgressWindow : public MessageTarget {
public:
    LRESULT HandleMessage(UINT, WPARAM, LPARAM lp) override
    {
        const auto* record = reinterpret_cast<const ProgressRecord*>(lp);
        texts.push_back(record->text ? record->text : "");
        steps.push_back({ record->checkItem, record->checkState });
        return record->level == 1 ? 1 : 0;
    }
    std::vector<std::string> texts;
    std::vector<std::pair<int, int>> steps;
};
} // namespace

TEST(LineFormattingTests, CancellingStopsWithTheStatusBit)
{
    QueueMessageDispatcher dispatcher;
    CancellingProgressWindow window;
    SetProgressWindow(&window);
    auto score = BarsScore(6, 200);
    EXPECT_FALSE(FormatLines(*score, nullptr, false, nullptr, true));
    SetProgressWindow(nullptr);
    EXPECT_NE(score->Status() & ScoreLayout::kStatusCancelled, 0u);
    ASSERT_EQ(window.texts.size(), 2u);
    EXPECT_EQ(window.steps[0], std::make_pair(kFormattingChecklistItem, 2));
    EXPECT_EQ(window.texts[1], "Formatting line 0");
}

TEST(LineFormattingTests, TheMusicSizeShrinksToFitButNotBelowTheReadableSize)
{
    struct Case {
        int drawerSize, largestFitting, smallestReadable;
        bool changed;
        int sizeAfter;
    };
    const Case cases[] = {
        { 20, 12, 0, true, 12 },
        { 20, 12, 15, true, 15 }, // deeper than the page even then: printed in parts
        { 20, 22, 15, false, 20 }, // it fits already
        { 14, 10, 15, false, 14 }, // never made larger
    };
    for (const Case& c : cases) {
        Score score;
        FakePageLayout& layout = InstallFakeLayout(score);
        layout.figures.drawerSize = c.drawerSize;
        layout.figures.musicFontId = 1;
        layout.largestSize = c.largestFitting;
        layout.smallestReadable = c.smallestReadable;
        EXPECT_EQ(score.FitMusicSizeToPage(), c.changed) << c.drawerSize << " " << c.largestFitting;
        EXPECT_EQ(layout.figures.drawerSize, c.sizeAfter) << c.drawerSize << " " << c.largestFitting;
    }
}

TEST(LineFormattingTests, FittingTheLayoutToThePage)
{
    Score score;
    FakePageLayout& layout = InstallFakeLayout(score);
    layout.figures.pageWidth = 1000;
    layout.figures.leftMargin = 120;
    layout.figures.labelWidth = 40;
    layout.figures.pageDepth = 1000;
    layout.figures.scoreDepth = 90;
    layout.figures.spacingGap = 10;
    layout.figures.drawerSize = 20;
    layout.figures.musicFontId = 1;
    layout.largestSize = 12;

    score.FitLayoutToPage();
    EXPECT_EQ(layout.fontsApplied, (std::vector<std::pair<int, int>> { { 1, 12 } }));
    EXPECT_EQ(layout.labelParts, std::make_pair(115, 35)) << "d = 80, m = 150";
    EXPECT_EQ(layout.extraSpace, 30);
    EXPECT_EQ(layout.rederived, 1);

    // One line per page with 20 left over: the extra space shrinks to it;
    // hidden labels count no width; a size of 2 takes the default font.
    layout.figures.pageDepth = 120;
    layout.largestSize = 2;
    score.Structure().SetHideStaveLabels(true);
    score.FitLayoutToPage();
    EXPECT_EQ(layout.fontsApplied.back(), std::make_pair(7, 2));
    EXPECT_EQ(layout.labelParts, std::make_pair(135, 15)) << "d = 120, m = 150";
    EXPECT_EQ(layout.extraSpace, 20);

    layout.figures.drawerSize = 20;
    layout.figures.screenPixelsPerInchY = 96;
    score.PageSettings().printer.logPixelsY = 600;
    int height = 300;
    score.ScreenToPrinterHeight(height);
    EXPECT_EQ(height, 480);
    score.PrinterToScreenHeight(height);
    EXPECT_EQ(height, 300);
    EXPECT_EQ(score.DrawerSizeInEighthPoints(), 19);
    score.PageSettings().printer.logPixelsY = 0;
    score.ScreenToPrinterHeight(height);
    EXPECT_EQ(height, 300) << "no printer: unchanged";

    EXPECT_TRUE(score.SetStaveLabelSize(14, 3));
    EXPECT_EQ(layout.labelColumn, std::make_pair(14, 3));
    EXPECT_EQ(score.PageSettings().nameColumnWidth, 14);
}

TEST(LineFormattingTests, TheStaveWidthGrowsToTheWidestBar)
{
    Score score;
    StrandBuilder(score.StrandAt(0)).Bars(1).Bars(1, 40).Bars(1).End();
    FakePageLayout& layout = InstallFakeLayout(score);
    layout.figures.pageWidth = 10;
    layout.figures.staveWidth = 5;
    layout.figures.drawerSize = 20;
    layout.figures.musicFontId = 1;

    // Positions count in tenths of a note width, the clef's width in note widths.
    const int widest = WidestBar(score);
    EXPECT_EQ(widest, 20 + 160 - 1) << "the clef's width, the bar, less 1";
    EXPECT_EQ(FitStaveWidthToMusic(score), 0);
    EXPECT_EQ(layout.figures.staveWidth, 18) << "179 tenths rounded up to whole note widths";
    EXPECT_EQ(layout.fontsApplied, (std::vector<std::pair<int, int>> { { 1, 20 * 6 / 18 } }));
    EXPECT_FALSE(layout.shortLabels);

    layout.fontsApplied.clear();
    EXPECT_EQ(FitStaveWidthToMusic(score), 0);
    EXPECT_TRUE(layout.fontsApplied.empty()) << "wide enough already";

    layout.figures.staveWidth = 1;
    layout.figures.pageWidth = 2;
    layout.figures.labelWidth = 5;
    FitStaveWidthToMusic(score);
    EXPECT_EQ(layout.fontsApplied.back(), std::make_pair(7, 2)) << "tiny sizes take the default font at 2";
    EXPECT_TRUE(layout.shortLabels) << "the page is narrower than ten label widths";
}

TEST(LineFormattingTests, TheFirstLineLeavesRoomForTheFullStaveNames)
{
    // given: three bars of 64 fit a line; the first line's names take 70
    auto score = BarsScore(12, 200);
    Layout(*score).firstLineIndent = 70;
    FormatLines(*score, nullptr, false, nullptr, false);
    // check: two bars on the first line, three on the later full ones (the
    // last two share their five bars)
    EXPECT_EQ(BreakBars(*score), (std::vector<int> { 2, 5, 8, 10 }));
}

// Line breaks made for a wider room (a file laid out under other margins,
// stave names added) overfill the lines once the first line is indented
// for the names: the overfull line is found and the lines are broken again
// by the line filling; a line of one bar wider than the room is left alone.
TEST(LineFormattingTests, LinesThatNoLongerFitAreBrokenAgain)
{
    // given: three bars of 64 on each line, laid out without names
    auto score = BarsScore(12, 200);
    FormatLines(*score, nullptr, false, nullptr, false);
    ASSERT_EQ(BreakBars(*score), (std::vector<int> { 3, 6, 9 }));
    EXPECT_EQ(FirstOverfullLine(*score), -1);
    EXPECT_FALSE(RebreakOverfullLines(*score)) << "lines that fit stay as they are";

    // do: the first line's names take 70
    Layout(*score).firstLineIndent = 70;
    // check: the first line is overfull, and is broken again
    EXPECT_EQ(FirstOverfullLine(*score), 0);
    EXPECT_TRUE(RebreakOverfullLines(*score));
    EXPECT_EQ(BreakBars(*score), (std::vector<int> { 2, 5, 8, 10 }));
    EXPECT_EQ(FirstOverfullLine(*score), -1);
    EXPECT_FALSE(RebreakOverfullLines(*score));

    // given: bars wider than a whole line, each on a line of its own; the
    // last keeps the end of the part on its line (no line of no music
    // after it)
    auto wide = BarsScore(4, 50);
    FormatLines(*wide, nullptr, false, nullptr, false);
    ASSERT_EQ(BreakBars(*wide), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ(wide->LineCount(), 4);
    // check: nothing a new break could mend
    EXPECT_EQ(FirstOverfullLine(*wide), -1);

    // check: without a page layout no line is overfull
    Score plain;
    StrandBuilder(plain.StrandAt(0)).Bars(3).End();
    EXPECT_EQ(FirstOverfullLine(plain), -1);
}
