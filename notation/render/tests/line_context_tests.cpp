/*
 * Checks how x is stretched within a justified line, and the hit testing that rests on it: from a
 * point to its page zone, line, stave, step and position, and back to a point. LineContext is
 * tried alone with plain numbers first; the other tests share a fixture that lays out a tiny score
 * and scales it by two, so that the expected pixels can be worked out by hand. The drawer keeps
 * state between calls, namely its current line, its area and whether empty staves are drawn, so
 * the order of the checks within a test matters.
 */
#include "notation/score/score.h"
#include "notation/render/line_context.h"
#include "notation/render/score_drawer.h"
#include "render_test_support.h"

#include <gtest/gtest.h>

namespace {
using namespace rendertest;

TEST(LineContextTests, MappingsStretchOnlyRightOfTheOrigin)
{
    LineContext c;
    // Origin 100, 300 available, 150 natural: 160 lies 60 right of the origin and goes to 100 + 60
    // x 300 / 150 = 220, and back by the inverse ratio.
    c.Set(0, 0, 0, 0, 100, 300, 150, true);
    int x = 160;
    ASSERT_TRUE(c.ToJustified(x));
    EXPECT_EQ(x, 220);
    ASSERT_TRUE(c.ToNatural(x));
    EXPECT_EQ(x, 160);
    x = 90;
    c.ToJustified(x);
    EXPECT_EQ(x, 90) << "left of the origin";

    c.Set(0, 0, 0, 0, 100, 300, 300, true);
    x = 250;
    c.ToJustified(x);
    EXPECT_EQ(x, 250) << "natural = available is the identity";

    // With a natural width of 0 there is no ratio to apply: both mappings must refuse and leave x
    // as it was.
    c.Set(0, 0, 0, 0, 100, 0, 0, true);
    x = 250;
    EXPECT_FALSE(c.ToJustified(x));
    EXPECT_FALSE(c.ToNatural(x));
    EXPECT_EQ(x, 250);
}

// A one-stave score of two lines (positions 0..19 with margin 2 and 20..45
// with margin 1), drawn with factors 2 x 2 on a page 200 x 200: stave column
// 20..180, lines 48 high from y 0, the first stave's centre at 24.
class HitTestTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        score->Structure().AssignStavesAndParts(ScoreStructure(1));
        score->Lines().SetLine(0, { 1, 0, 0, 2, 0 });
        score->Lines().SetLine(1, { 5, 0, 20, 1, 0 });
        score->Lines().SetLine(2, { 9, 0, 45, 0, 0 });
        layout = PageMetrics(score.get(), 100, 100, 1, 1);
        drawer.Metrics().ScaledBy(layout, 2, 2);
        drawer.Metrics().SetPageCount(1);
        drawer.Metrics().SetLineCount(2);
        drawer.SetPage(0);
    }
    // Members are built in this order and destroyed in reverse, so the font scope and the score
    // outlive the metrics and the drawer that use them.
    SystemFontScope font;
    std::unique_ptr<Score> score = std::make_unique<Score>();
    PageMetrics layout;
    CScoreDrawer drawer;
};

TEST_F(HitTestTests, PageZones)
{
    // The low byte follows x (0 left of the page, 1 left margin, 2 stave column, 4 right margin, 5
    // from the page's right edge on), the high byte follows y.
    const struct {
        int x, y, zone;
    } cases[] = {
        { 20, 24, 0x4302 }, // exactly the left margin: the stave column, on the stave
        { 179, 24, 0x4302 }, { 180, 24, 0x4304 }, // the right edge belongs to the right margin
        { 200, 24, 0x4305 }, { 5, 24, 0x4301 }, { -1, 24, 0x4300 },
        { 60, 2, 0x1302 }, // above the stave's band
        { 60, 196, 0x0402 }, // the free depth
        { 60, -1, 0x0002 }, // above the first page
        { 60, 200, 0x0602 }, // below the last page
    };
    for (const auto& c : cases)
        EXPECT_EQ(drawer.PageZone(c.x, c.y, 0), c.zone) << c.x << "," << c.y;
}

TEST_F(HitTestTests, PointToPositionAndBack)
{
    // given: line 0 is stretched (origin 24; its 20 positions up to the
    // closing bar line's cell = 4 pixels natural go over 156 available less
    // the 2 pixels of the bar line's note width, which are not stretched)
    CScoreDrawer::PointTarget t;

    // do / check
    ASSERT_TRUE(drawer.PointToPosition(101, 19, 0, t));
    EXPECT_EQ(t.line, 0);
    EXPECT_EQ(t.stave, 0);
    EXPECT_EQ(t.step, 2) << "5 pixels above the centre, 2 per step";
    EXPECT_EQ(t.position, 10) << "x 101 is natural 24 + 77 x 4 / 154 = 26: (26 - 20 - 4) x 10 / 2";
    ASSERT_TRUE(drawer.PointToPosition(178, 19, 0, t));
    EXPECT_EQ(t.position, 20) << "x 178, the stave's end less the bar line's 2 pixels, is the line's end: natural 28";
    EXPECT_EQ(t.strandEntry, 0);
    EXPECT_TRUE(drawer.Line().justified);

    ASSERT_TRUE(drawer.PointToPosition(30, 72, 0, t));
    EXPECT_EQ(t.line, 1);
    EXPECT_EQ(t.position, 20 + 40) << "the last line is not stretched: (30 - 20 - 2) x 10 / 2 = 40";
    EXPECT_FALSE(drawer.Line().justified);
    EXPECT_EQ(drawer.Line().naturalWidth, 1);

    EXPECT_FALSE(drawer.PointToPosition(5, 24, 0, t)) << "in the left margin";
    EXPECT_EQ(t.line, -1);

    const CPoint p = drawer.PositionToPoint(0, 25, 3);
    EXPECT_EQ(p, CPoint(20 + 1 * 2 + (25 - 20) * 2 / 10, 72 - 6));
    EXPECT_EQ(drawer.ContextLine(), 1);
    EXPECT_EQ(drawer.PositionToPoint(0, -5, 0), CPoint(0, 0));
}

TEST_F(HitTestTests, CaretTargetsOffTheStaves)
{
    CScoreDrawer::PointTarget t;
    ASSERT_TRUE(drawer.PointToCaretTarget(0, 60, 200, t)) << "below the last page, forwards";
    EXPECT_EQ(t.line, 1);
    EXPECT_EQ(t.position, 45);

    ASSERT_TRUE(drawer.PointToCaretTarget(0, 5, 72, t)) << "left of line 1 keeps the line";
    EXPECT_EQ(t.line, 1);
    EXPECT_EQ(t.position, 20);
    ASSERT_TRUE(drawer.PointToCaretTarget(256, 5, 72, t)) << "backwards takes the line before";
    EXPECT_EQ(t.line, 0);
    EXPECT_EQ(t.position, 20);
    EXPECT_FALSE(drawer.PointToCaretTarget(256, 60, -1, t)) << "backwards from above the first line";
    EXPECT_FALSE(drawer.PointToCaretTarget(0, 60, 2, t)) << "in the stave column off the staves";
}

TEST_F(HitTestTests, VisibleRangesAndGeometry)
{
    EXPECT_EQ(drawer.VisiblePages(), std::make_pair(0, 0));
    // The page depth of 200 holds four lines of 48, though only two are laid out.
    EXPECT_EQ(drawer.VisibleLinesOfPage(0), std::make_pair(0, 3)) << "empty staves drawn";
    drawer.SetPrintsEmptyStaves(false);
    EXPECT_EQ(drawer.VisibleLinesOfPage(0), std::make_pair(0, 1)) << "only the laid-out lines";
    drawer.Area().rect = CRect(0, 60, 200, 90);
    EXPECT_EQ(drawer.VisibleLines(), std::make_pair(1, 1));
    const auto none = drawer.VisibleStaves(0);
    EXPECT_GT(none.first, none.second) << "line 0 ends above the rectangle";
    EXPECT_EQ(drawer.VisibleStaves(1), std::make_pair(0, 0));

    EXPECT_EQ(drawer.LineRect(1), CRect(0, 48, 200, 96));
    EXPECT_EQ(drawer.StaveRect(0, 0), CRect(0, 4, 200, 44));
    EXPECT_EQ(drawer.PageOfY(-1), -1);
    // 450 / 200 = 2: the page is not limited to the one page that exists.
    EXPECT_EQ(drawer.PageOfY(450), 2);
    EXPECT_EQ(drawer.PageNumberOfY(10), 1);
    // Half the page width, and four lines of 48 = 192 below the top of page 1 at 200.
    EXPECT_EQ(drawer.AnchorPoint(0x0403, 1), CPoint(100, 192 + 200));
    EXPECT_EQ(drawer.AnchorPoint(0x0605, 0), CPoint(200, 200));
    EXPECT_EQ(drawer.LastLineWidth(1), 0) << "a screen drawer";
}
} // namespace
