// The horizontal margins page: scroll bar ranges, the margins following the
// stave width, "&Centre" and the leave hook.
#include "notation/dialogs/sheets/horizontal_margins_page.h"
#include "notation/render/page_metrics.h"
#include "platform/ui/control_id.h"
#include "platform/ui/testing/qt_test_app.h"

#include <QComboBox>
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

// The units list: bound when the page becomes active (filling it is no
// choice), a pick goes to the sheet's choice and the texts show again in
// the new unit, the margins themselves unchanged.
TEST(PageUnitsListTests, PickShowsTheTextsAgainAndKeepsTheValues)
{
    QtAppFirst app;
    PageMetrics plan { nullptr, 100, 200, 1, 1 };
    int unit = 0; // the "program's" unit: 0 as is, 1 tenfold
    int chosen = 0;
    CPpHrzLayout margins { plan, [&unit](int v) { return QString::number(unit == 1 ? v * 10 : v); } };
    margins.SetUnitsChoice(UnitsChoice {
        [&unit](QComboBox* list) {
            if (list->count() == 0)
                list->addItems({ QStringLiteral("standard"), QStringLiteral("tenths") });
            list->setCurrentIndex(unit);
        },
        [&] {
            ++chosen;
            unit = margins.UnitsList()->currentIndex();
            return true;
        } });
    QComboBox* list = margins.UnitsList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ControlId(list), UnitsCombo::kUnitsList);
    EXPECT_EQ(list->count(), 0) << "bound on activation";

    margins.OnSetActive();
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(chosen, 0) << "filling the list is no choice";
    const auto text = [&margins](int id) { return qobject_cast<QLabel*>(FindControl(&margins, id))->text(); };
    EXPECT_EQ(text(CPpHrzLayout::kStaveValue), QStringLiteral("80"));

    list->setCurrentIndex(1);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(text(CPpHrzLayout::kStaveValue), QStringLiteral("800"));
    EXPECT_EQ(text(CPpHrzLayout::kLeftValue), QStringLiteral("100"));
    EXPECT_EQ(text(CPpHrzLayout::kPageWidthValue), QStringLiteral("1000"));
    EXPECT_EQ(plan.StaveWidthUnits(), 80);
    EXPECT_EQ(plan.LeftMargin(), 10);
    EXPECT_EQ(plan.RightMargin(), 10);

    // Activated again (as after a pick on another page): the list follows
    // the unit without a new choice.
    unit = 0;
    margins.OnSetActive();
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(text(CPpHrzLayout::kStaveValue), QStringLiteral("80"));
}
