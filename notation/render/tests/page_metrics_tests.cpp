#include "notation/score/score.h"
#include "notation/score/stave_entry.h"
#include "notation/render/page_metrics.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// A score of `staves` five-line staves.
std::unique_ptr<Score> MakeScore(int staves)
{
    auto score = std::make_unique<Score>();
    score->Structure().AssignStavesAndParts(ScoreStructure(staves));
    return score;
}

class PageMetricsTests : public ::testing::Test {
protected:
    // One five-line stave: depth 8, gap 6 + 6 + 2 x 2 = 16, pitch 24.
    std::unique_ptr<Score> single = MakeScore(1);
};

TEST_F(PageMetricsTests, DefaultPlanCentresFourFifthsOfThePage)
{
    // do
    const PageMetrics m(single.get(), 1000, 1000, 1, 1);

    // check
    EXPECT_EQ(m.StaveWidth(), 800);
    EXPECT_EQ(m.LeftMargin(), 100);
    EXPECT_EQ(m.RightEdge(), 900);
    EXPECT_EQ(m.RightMargin(), 100);
    EXPECT_EQ(m.ScoreDepth(), 8);
    EXPECT_EQ(m.ScoreGap(), 16);
    EXPECT_EQ(m.SystemsPerPage(0), 41);
    EXPECT_EQ(m.UsedDepth(1), 984);
    EXPECT_EQ(m.FreeDepth(1), 16);
    EXPECT_EQ(m.PageCount(), 1) << "a fresh score has one line";
    EXPECT_EQ(m.StaveWidthUnits(), 800);

    const PageMetrics divided(single.get(), 1000, 1000, 2, 3);
    EXPECT_EQ(divided.PageWidth(), 500);
    EXPECT_EQ(divided.PageDepth(), 333);
    const PageMetrics zero(single.get(), 1000, 1000, 0, 0);
    EXPECT_EQ(zero.PageWidth(), 1000) << "a zero divisor counts as one";

    PageMetrics compact(single.get(), 1000, 1000, 1, 1);
    compact.DefaultCompactPlan(1000, 1000, 1, 1);
    EXPECT_EQ(compact.Spacing(), [] {
        StaveSpacing s;
        s.SetStaveMargin(4);
        s.SetHalfScoreGap(4);
        s.SetChordStaveDepth(2);
        s.SetLyricLineDepth(2);
        return s;
    }());

    const PageMetrics cleared;
    EXPECT_EQ(cleared.Spacing().Word(0), 0);
    EXPECT_EQ(cleared.Spacing().Word(2), 0);
    EXPECT_EQ(cleared.Spacing().Word(3), 6);
    EXPECT_EQ(cleared.Spacing().Word(4), 6);
}

TEST_F(PageMetricsTests, PagePlanPerPageKind)
{
    const struct {
        int header, title, footer; // first page; following pages: header and footer only
        int systems0, used0, free0, systems1, used1, free1;
    } cases[] = {
        { 0, 0, 0, 41, 984, 16, 41, 984, 16 }, { 10, 20, 5, 40, 960, 5, 41, 984, 1 },
        { 0, 0, 990, 0, 0, 10, 0, 0, 10 },
        { 600, 0, 600, 0, 0, -200, 0, 0, -200 }, // top area and footer pass the page
    };
    for (const auto& c : cases) {
        // given
        PageMetrics m(single.get(), 1000, 1000, 1, 1);

        // do
        m.SetHeaderDepth(0, c.header);
        m.SetTitleDepth(c.title);
        m.SetFooterDepth(0, c.footer);
        m.SetHeaderDepth(1, c.header);
        m.SetFooterDepth(1, c.footer);

        // check
        EXPECT_EQ(m.TopArea(0), c.header + c.title);
        EXPECT_EQ(m.SystemsPerPage(0), c.systems0) << c.header << "/" << c.footer;
        EXPECT_EQ(m.UsedDepth(0), c.used0);
        EXPECT_EQ(m.FreeDepth(0), c.free0);
        EXPECT_EQ(m.SystemsPerPage(1), c.systems1);
        EXPECT_EQ(m.UsedDepth(1), c.used1);
        EXPECT_EQ(m.FreeDepth(1), c.free1);
    }
}

TEST_F(PageMetricsTests, ScaledCopiesKeepAPageThatChangesByLessThanOneFactor)
{
    // given: a layout plan 101 x 151 units and a device page of 305 x 607 pixels
    PageMetrics layout(single.get(), 101, 151, 1, 1);
    PageMetrics device;
    device.SetPageSize(305, 607);

    // do: two copies with factors (3, 4)
    ASSERT_TRUE(device.ScaledCopy(layout, 3, 4));
    const int leftAfterFirst = device.LeftMargin();
    ASSERT_TRUE(device.ScaledCopy(layout, 3, 4));

    // check: 303 and 604 lose less than one factor, so the page stays
    EXPECT_EQ(device.PageWidth(), 305);
    EXPECT_EQ(device.PageDepth(), 607);
    EXPECT_EQ(device.KeptWidth(), 2);
    EXPECT_EQ(device.LeftMargin(), layout.LeftMargin() * 3 + 2)
        << "the difference moves into the left margin";
    EXPECT_EQ(device.LeftMargin(), leftAfterFirst);
    EXPECT_EQ(device.ScoreDepth(), 32);
    EXPECT_EQ(device.UnitX(), 3);
    EXPECT_EQ(device.StaveLineGap(), 8);

    PageMetrics wider;
    wider.SetPageSize(306, 608);
    wider.ScaledCopy(layout, 3, 4);
    EXPECT_EQ(wider.PageWidth(), 303) << "a whole factor less is a new size";
    EXPECT_EQ(wider.PageDepth(), 604);
    EXPECT_EQ(wider.KeptWidth(), 0);

    PageMetrics zeroed;
    EXPECT_FALSE(zeroed.ScaledBy(layout, 0, 2)) << "a zero factor is reported";
    EXPECT_EQ(zeroed.UnitX(), 1);
    EXPECT_EQ(zeroed.PageWidth(), 101);
}

TEST_F(PageMetricsTests, GapSettersKeepStaveGapAtMostScoreGap)
{
    PageMetrics m(single.get(), 1000, 1000, 1, 1);
    m.SetStaveGap(10);
    EXPECT_EQ(m.Spacing().StaveMargin(), 10);
    EXPECT_EQ(m.Spacing().HalfScoreGap(), 10) << "raised with the stave gap";
    EXPECT_EQ(m.ScoreGap(), 20) << "two half gaps, no edge gap left";

    m.SetScoreGap(4);
    EXPECT_EQ(m.Spacing().HalfScoreGap(), 4);
    EXPECT_EQ(m.Spacing().StaveMargin(), 4) << "lowered with the score gap";

    m.SetStaveAndScoreGap(7);
    EXPECT_EQ(m.Spacing().HalfScoreGap(), 7);
    EXPECT_EQ(m.Spacing().StaveMargin(), 7);

    m.SetChordStaveDepth(3);
    m.SetLyricLineDepth(5);
    EXPECT_EQ(m.Spacing().ChordStaveDepth(), 4) << "odd depths round up to even";
    EXPECT_EQ(m.Spacing().LyricLineDepth(), 6);

    PageMetrics device;
    device.ScaledBy(m, 2, 3);
    device.SetChordStaveDepth(1);
    EXPECT_EQ(device.Spacing().ChordStaveDepth(), 4) << "1 x 3 = 3, rounded up";
}

TEST_F(PageMetricsTests, StaveColumnSettersRefuseImpossibleWidths)
{
    PageMetrics m(single.get(), 1000, 1000, 1, 1);
    m.SetPageCount(3);
    EXPECT_EQ(m.SetStaveWidth(9), 0) << "narrower than 10 units";
    EXPECT_EQ(m.SetStaveWidth(1001), 0) << "wider than the page";
    EXPECT_EQ(m.StaveWidth(), 800);
    EXPECT_EQ(m.PageCount(), 3);

    EXPECT_EQ(m.SetMargins(50, 150), 1);
    EXPECT_EQ(m.StaveWidth(), 800);
    EXPECT_EQ(m.LeftMargin(), 50);
    EXPECT_EQ(m.RightMargin(), 150);
    EXPECT_EQ(m.PageCount(), 0);
    EXPECT_EQ(m.SetMargins(600, 395), 0);

    // A right margin that would be negative comes out of the left margin...
    m.SetLeftMargin(250);
    EXPECT_EQ(m.LeftMargin(), 200);
    EXPECT_EQ(m.RightMargin(), 0);
    EXPECT_EQ(m.RightEdge(), 1000);
    // ...only when the left margin can take all of it.
    m.SetLeftMargin(20);
    m.SetStaveWidthUnits(1100);
    EXPECT_EQ(m.LeftMargin(), 20);
    EXPECT_EQ(m.RightMargin(), -120);
}

TEST_F(PageMetricsTests, NameColumnMovesTheStavesRight)
{
    const struct {
        int nameWidth;
        int left;
        int result;
    } cases[] = { { 40, 80, 1 }, { 150, 175, 1 }, { 200, 0, 1 }, { 160, 180, 1 } };
    for (const auto& c : cases) {
        PageMetrics m(single.get(), 1000, 1000, 1, 1); // free width 200
        m.SetNameColumn(c.nameWidth, 5);
        EXPECT_EQ(m.FitNameColumn(false), c.result) << c.nameWidth;
        EXPECT_EQ(m.LeftMargin(), c.left) << c.nameWidth;
        EXPECT_EQ(m.FitNameColumn(false), 0) << "nothing changes a second time";
        EXPECT_EQ(m.FitNameColumn(true), 0);
        EXPECT_EQ(m.LeftMargin(), 100) << "centred";
    }
    PageMetrics device;
    PageMetrics layout(single.get(), 1000, 1000, 1, 1);
    layout.SetNameColumn(10, 2);
    device.ScaledBy(layout, 3, 2);
    EXPECT_EQ(device.NameColumn(), CSize(30, 4));
    EXPECT_EQ(device.NameColumnX(), 300 - 30 - 1 - 4);
}

TEST_F(PageMetricsTests, StructureThroughThePlan)
{
    // given: a stave with one lyric line above and two below, then a chord
    // stave of double depth
    auto score = MakeScore(2);
    score->Structure().StaveEntryAt(0)->SetLyricWord(1 | (2 << 3));
    score->Structure().StaveEntryAt(1)->MakeChordStave(true);
    const PageMetrics m(score.get(), 1000, 200, 1, 1);

    // check
    EXPECT_EQ(m.StaveDepth(0), 8);
    EXPECT_EQ(m.StaveDepth(1), 12);
    EXPECT_EQ(m.StaveSpace(0, 0), 6 + 12);
    EXPECT_EQ(m.StaveSpace(0, 1), 6 + 6);
    EXPECT_EQ(m.StaveSpace(0, 2), 12 + 18);
    EXPECT_EQ(m.StaveSpace(0, 3), 6);
    EXPECT_EQ(m.StaveSpace(1, 1), 0) << "a chord stave has no spaces";
    EXPECT_EQ(m.StructureDepth(), 8 + 18 + 12);
    EXPECT_EQ(m.LineSpace(0), 2);
    EXPECT_EQ(m.LineSpace(1), 14);
    EXPECT_EQ(m.LineSpace(2), 16);
    EXPECT_EQ(m.PlanStaveOffset(0), 0);
    EXPECT_EQ(m.PlanStaveOffset(1), 26);
    EXPECT_EQ(m.PlanStaveOffset(2), 0) << "past the staves";
    EXPECT_EQ(m.TextLineOffset(0, 1), 10);
    EXPECT_EQ(m.TextLineOffset(0, 2), 16);
    EXPECT_EQ(m.TextLineOffset(0, -1), -16);
    EXPECT_EQ(m.TextLineOffset(0, -2), -22);
    EXPECT_EQ(m.StaveReach(0), CPoint(8, 22));
    EXPECT_EQ(m.FirstPartOfStave(1), 1);
    EXPECT_EQ(m.StaveStrandAt(0, 3), 0);
    EXPECT_EQ(m.StaveStrandAt(5, 0), -1);

    // Lines: pitch 38 + 16 = 54, three per page of 200.
    EXPECT_EQ(m.SystemsPerPage(0), 3);
    EXPECT_EQ(m.LineY(0, 0), 14);
    EXPECT_EQ(m.LineY(2, 0), 122);
    EXPECT_EQ(m.LineY(3, 1), 14);
    EXPECT_EQ(m.LineY(3, 0), 214) << "seen from the page above";
    EXPECT_EQ(m.StaveCentreY(1, 1, 0), 68 + 26 + 6);
    EXPECT_EQ(m.PageOfLine(5), 1);
    EXPECT_EQ(m.FirstLineOfPage(2), 6);
    EXPECT_EQ(m.LinesOfPage(1), std::make_pair(3, 5));
    EXPECT_EQ(m.IndexOnPage(4), 1);
    EXPECT_EQ(m.DepthForLines(2, 1), 108);

    // Line slots 0..54, 54..108, 108..162 (music bands end 2 below the staves).
    EXPECT_EQ(m.LinesInRect(0, 0, 60, 100), std::make_pair(1, 1));
    EXPECT_EQ(m.LinesInRect(0, 0, 0, 300), std::make_pair(0, 2));
    const auto none = m.LinesInRect(0, 0, 170, 200);
    EXPECT_GT(none.first, none.second);

    // The opening line joins the staves that take bar lines: not the chord
    // stave at the bottom.
    int top = -1;
    int bottom = -1;
    ASSERT_TRUE(m.JoinedStaveExtent(0, top, bottom));
    EXPECT_EQ(top, 0);
    EXPECT_EQ(bottom, 8);
    EXPECT_FALSE(PageMetrics().JoinedStaveExtent(0, top, bottom)) << "no score, no staves";
}

// Staves moved apart inside one system move that line's staves and depth,
// and nothing on other lines or on a page not placed.
TEST_F(PageMetricsTests, StaveShiftsMoveTheStavesOfTheirLineOnly)
{
    auto score = MakeScore(3);
    PageMetrics m(score.get(), 1000, 400, 1, 1);
    const int perPage = m.SystemsPerPage(0);
    ASSERT_GE(perPage, 2);
    ASSERT_GE(m.SystemsPerPage(1), 2);
    m.SetLineShifts(0, { 0, 5 }, { {}, { 0, 3, 7 } });
    EXPECT_EQ(m.StaveOffset(1, 1), m.PlanStaveOffset(1) + 3);
    EXPECT_EQ(m.StaveOffset(1, 2), m.PlanStaveOffset(2) + 7);
    EXPECT_EQ(m.StaveCentreY(1, 1, 0), m.LineY(1, 0) + m.PlanStaveOffset(1) + 3 + m.StaveDepth(1) / 2);
    EXPECT_EQ(m.LineDepth(1), m.ScoreDepth() + 7);
    int top = -1;
    int bottom = -1;
    ASSERT_TRUE(m.JoinedStaveExtent(1, top, bottom));
    EXPECT_EQ(top, 0);
    EXPECT_EQ(bottom, m.PlanStaveOffset(2) + 7 + m.StaveDepth(2));
    EXPECT_EQ(m.StaveOffset(0, 2), m.PlanStaveOffset(2)) << "a line of the page without stave shifts";
    EXPECT_EQ(m.LineDepth(0), m.ScoreDepth());
    EXPECT_EQ(m.StaveOffset(perPage + 1, 2), m.PlanStaveOffset(2)) << "the same place on a page not placed";
    EXPECT_EQ(m.StaveShift(1, 3), 0) << "past the staves";
    m.ClearLineShifts();
    EXPECT_EQ(m.StaveOffset(1, 2), m.PlanStaveOffset(2));
}

TEST_F(PageMetricsTests, PageOfLineFailsWhenFollowingPagesHoldNoSystem)
{
    PageMetrics m(single.get(), 1000, 1000, 1, 1);
    m.SetFooterDepth(1, 990); // following pages: room 10, less than one system
    EXPECT_EQ(m.SystemsPerPage(1), 0);
    EXPECT_EQ(m.PageOfLine(40), 0);
    EXPECT_EQ(m.PageOfLine(41), -1);
    EXPECT_EQ(m.PageOfLine(500), -1);
    m.SetFooterDepth(0, 990);
    EXPECT_EQ(m.PageOfLine(0), -1);
    EXPECT_EQ(m.ComputePageCount(), 0);
}

TEST_F(PageMetricsTests, LayoutPlanFromADevicePlan)
{
    PageMetrics device;
    device.SetPageSize(3000, 3000);
    device.SetScaleFactors(3, 3);
    device.SetStaveWidthUnits(800);
    device.SetLeftMargin(100); // 300 pixels either side

    PageMetrics kept(single.get(), 1000, 1000, 1, 1);
    kept.FromDevice(0, 3, 3, device);
    EXPECT_EQ(kept.PageWidth(), 1000);
    EXPECT_EQ(kept.StaveWidth(), 800);
    EXPECT_EQ(kept.LeftMargin(), 100);

    PageMetrics shared(single.get(), 1000, 1000, 1, 1);
    shared.SetMargins(100, 300); // old margins 1 : 3
    shared.FromDevice(600, 3, 3, device);
    EXPECT_EQ(shared.StaveWidth(), 600);
    EXPECT_EQ(shared.LeftMargin(), 1000 - 600 - 300 * 400 / 400) << "free width shared as the old margins";
    EXPECT_EQ(shared.PageDepth(), 1000);
}

TEST_F(PageMetricsTests, LineTableThroughThePlan)
{
    // given: two lines starting at positions 0 and 40 (margin 3, change room 2), music ending at 75
    single->Lines().SetLine(0, { 1, 0, 0, 5, 0 });
    single->Lines().SetLine(1, { 5, 2, 40, 3, 2 });
    single->Lines().SetLine(2, { 9, 2, 75, 0, 0 });
    PageMetrics layout(single.get(), 1000, 1000, 1, 1);
    PageMetrics m;
    m.ScaledBy(layout, 2, 2);

    // check
    EXPECT_EQ(m.LineTableCount(), 2);
    EXPECT_EQ(m.FirstPositionOfLine(1), 40);
    EXPECT_EQ(m.LastPositionOfLine(1), 75);
    EXPECT_EQ(m.LineOfPosition(39), 0);
    EXPECT_EQ(m.LineOfPosition(40), 1);
    EXPECT_EQ(m.LineOfPosition(-1), -1);
    EXPECT_EQ(m.LineMarginWidth(1), 6);
    EXPECT_EQ(m.LineEndWord(0), 0);
    EXPECT_EQ(m.LineEndWord(1), 2);
    // Positions are tenths of a note width: the line's 36 positions (the last
    // one its room) become 35 + a note width of room, x 2 / 10.
    EXPECT_EQ(m.LineNaturalWidth(1), 9);
    EXPECT_EQ(m.LineAvailableWidth(1), 1600 - 6);
    EXPECT_EQ(m.LineSlack(1), 1594 - 9);
    EXPECT_EQ(m.LineXRange(1), std::make_pair(8, 1594 + 8));
    EXPECT_EQ(m.PositionsToX(-5), -1) << "floored";
    EXPECT_EQ(m.XToPositions(3), 15);
    EXPECT_EQ(m.KeyOfLine(1), 2);
}
} // namespace

// A system deeper than the page prints in parts, a part a page: each part
// the staves that fit the room between the paper's edge margins, as many as
// fit, a braced pair kept whole; the lines, pages and places follow, the
// same in a device's scaled copy.
TEST_F(PageMetricsTests, SystemsDeeperThanThePagePrintInParts)
{
    auto score = MakeScore(12);
    PageMetrics fits(score.get(), 1000, 2000, 1, 1);
    EXPECT_EQ(fits.SystemParts(), 1) << "a system that fits stands whole";

    PageMetrics m(score.get(), 1000, 150, 1, 1);
    const int parts = m.SystemParts();
    ASSERT_GT(parts, 1);
    const int room = m.PartRoomBottom(1) - m.PartRoomTop(1);
    EXPECT_EQ(room, 150 - 2 * 3) << "a fiftieth of the page off each edge";
    const auto depth = [&](int a, int b) {
        return m.PlanStaveOffset(b) + m.StaveDepth(b) - m.PlanStaveOffset(a) + m.ScoreGap();
    };
    EXPECT_EQ(m.PartFirstStave(0), 0);
    EXPECT_EQ(m.PartFirstStave(parts), 12);
    for (int j = 0; j < parts; ++j) {
        const int a = m.PartFirstStave(j);
        const int b = m.PartFirstStave(j + 1) - 1;
        ASSERT_LE(a, b) << "part " << j;
        EXPECT_LE(depth(a, b), room) << "part " << j;
        if (j + 1 < parts)
            EXPECT_GT(depth(a, b + 1), room) << "part " << j << " holds as many staves as fit";
    }
    EXPECT_EQ(m.SystemsOnPage(0), 1);
    EXPECT_EQ(m.SystemsOnPage(5), 1);
    EXPECT_EQ(m.ComputePageCount(), parts) << "one line";
    for (const int n : { 0, 3 }) {
        EXPECT_EQ(m.PageOfLine(n), n * parts);
        EXPECT_EQ(m.LastPageOfLine(n), n * parts + parts - 1);
        for (int j = 0; j < parts; ++j) {
            const int p = n * parts + j;
            EXPECT_EQ(m.FirstLineOfPage(p), n);
            EXPECT_EQ(m.LinesOfPage(p), std::make_pair(n, n));
            EXPECT_EQ(m.PartOfPage(p), j);
            // The part's first stave at the top of the page's room, its last
            // inside it, and the page's band between the neighbours' staves.
            const int y = m.LineY(n, p);
            const int first = m.PartFirstStave(j);
            const int last = m.PartFirstStave(j + 1) - 1;
            EXPECT_EQ(y + m.PlanStaveOffset(first), m.LineSpace(1) + m.PartRoomTop(p)) << "page " << p;
            EXPECT_LE(y + m.PlanStaveOffset(last) + m.StaveDepth(last) + m.LineSpace(0), m.PartRoomBottom(p));
            const auto [top, bottom] = m.PartBand(p, p);
            EXPECT_LE(top, y + m.PlanStaveOffset(first) - m.StaveSpace(first, 1));
            EXPECT_GE(bottom, y + m.PlanStaveOffset(last) + m.StaveDepth(last) + m.StaveSpace(last, 0));
            if (j > 0)
                EXPECT_GE(top, y + m.PlanStaveOffset(first - 1) + m.StaveDepth(first - 1)) << "page " << p;
            if (last + 1 < 12)
                EXPECT_LE(bottom, y + m.PlanStaveOffset(last + 1)) << "page " << p;
            // Seen from the page before, the page stands a page depth lower.
            EXPECT_EQ(m.PartBand(p, p - 1).first, top + 150);
        }
    }

    PageMetrics device;
    device.ScaledToPage(m, 3000, 150 * 5, 3, 5);
    ASSERT_EQ(device.SystemParts(), parts) << "the device's copy splits the same";
    for (int j = 0; j <= parts; ++j)
        EXPECT_EQ(device.PartFirstStave(j), m.PartFirstStave(j));

    // A braced pair the cut would part goes to the next page whole.
    const int cut = m.PartFirstStave(1);
    score->Structure().SetStaveFlags(cut - 1, kStaveJoinsNext | kStaveBrace | kStaveGroupContinues);
    score->Structure().SetStaveFlags(cut, kStaveJoinsNext | kStaveBrace);
    m.ComputePagePlan();
    EXPECT_EQ(m.PartFirstStave(1), cut - 1);
}
