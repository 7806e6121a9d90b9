// The horizontal margins page: scroll bar ranges, the margins following the
// stave width, "&Centre" and the leave hook.
#include "notation/dialogs/sheets/horizontal_margins_page.h"
#include "notation/render/page_metrics.h"
#include "platform/ui/control_id.h"
#include "platform/ui/testing/qt_test_app.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

class HorizontalMarginsTests : private QtAppFirst, public ::testing::Test {
protected:
    // A 100-unit page without a score: stave 80, margins 10 and 10.
    PageMetrics metrics { nullptr, 100, 200, 1, 1 };
    int leaves = 0;
    CPpHrzLayout page { metrics, [](int v) { return QStringLiteral("<%1>").arg(v); }, [this] { ++leaves; } };

    QScrollBar* Bar(int id) { return qobject_cast<QScrollBar*>(FindControl(&page, id)); }
    QString TextOf(int id) { return qobject_cast<QLabel*>(FindControl(&page, id))->text(); }
};

TEST_F(HorizontalMarginsTests, ScrollBarsMoveMarginsAndRanges)
{
    page.OnSetActive();
    EXPECT_EQ(TextOf(CPpHrzLayout::kPageWidthValue), QStringLiteral("<100>"));
    EXPECT_EQ(Bar(CPpHrzLayout::kStaveBar)->minimum(), 10);
    EXPECT_EQ(Bar(CPpHrzLayout::kStaveBar)->maximum(), 100);
    EXPECT_EQ(Bar(CPpHrzLayout::kLeftBar)->maximum(), 20);

    Bar(CPpHrzLayout::kLeftBar)->setValue(15); // as dragging does
    EXPECT_EQ(metrics.LeftMargin(), 15);
    EXPECT_EQ(metrics.RightMargin(), 5);
    EXPECT_EQ(TextOf(CPpHrzLayout::kRightValue), QStringLiteral("<5>"));

    // Widening the stave past the right margin moves the left margin left.
    Bar(CPpHrzLayout::kStaveBar)->setValue(90);
    EXPECT_EQ(metrics.StaveWidthUnits(), 90);
    EXPECT_EQ(metrics.LeftMargin(), 10);
    EXPECT_EQ(metrics.RightMargin(), 0);
    EXPECT_EQ(Bar(CPpHrzLayout::kLeftBar)->maximum(), 10);
    EXPECT_EQ(Bar(CPpHrzLayout::kLeftBar)->value(), 10);

    // The stave as wide as the page leaves no margin at all.
    Bar(CPpHrzLayout::kStaveBar)->setValue(100);
    EXPECT_EQ(metrics.LeftMargin(), 0);
    EXPECT_EQ(metrics.RightMargin(), 0);
    EXPECT_EQ(TextOf(CPpHrzLayout::kLeftValue), QStringLiteral("<0>"));
    EXPECT_EQ(Bar(CPpHrzLayout::kLeftBar)->maximum(), 0);

    // Out-of-range requests are held to the ranges.
    page.SetStaveWidth(3);
    EXPECT_EQ(metrics.StaveWidthUnits(), 10);
    page.SetLeftMargin(95);
    EXPECT_EQ(metrics.LeftMargin(), 90);
    EXPECT_EQ(metrics.RightMargin(), 0);
}

TEST_F(HorizontalMarginsTests, CentreGivesTheLeftMarginTheLargerHalf)
{
    page.OnSetActive();
    page.SetStaveWidth(93);
    page.SetLeftMargin(3);
    ASSERT_EQ(metrics.RightMargin(), 4);
    qobject_cast<QPushButton*>(FindControl(&page, CPpHrzLayout::kCentre))->click();
    EXPECT_EQ(metrics.LeftMargin(), 4);
    EXPECT_EQ(metrics.RightMargin(), 3);
    EXPECT_EQ(Bar(CPpHrzLayout::kLeftBar)->value(), 4);

    EXPECT_EQ(leaves, 0);
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_EQ(leaves, 1);
}

} // namespace
