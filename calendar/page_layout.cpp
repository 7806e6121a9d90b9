/*
 * Turns a few anchor measures into the rectangles of a page. Build lays out the weekday row, day
 * cells, annotation box and ruled lines on column and line pitches common to both models, and
 * LayoutOf keeps one finished table per model.
 */
#include "calendar/page_layout.h"

namespace lumidia {

namespace {

// Filled by position in LayoutOf, so a change in the order of the fields needs the same change
// there.
struct Geometry {
    CRect picture;
    CRect title;
    int left; // x of the first column
    int weekdayTop; // y of the weekday labels
    int cellTop; // y of the first row of cells
    int cellHeight;
    int rowPitch;
    int annotationTop;
    int firstRuleTop;
    int rules;
};

constexpr int kColumnPitch = 96;
constexpr int kCellWidth = 81;
constexpr int kWeekdayHeight = 23;
constexpr int kNumberWidth = 73;
constexpr int kNumberHeight = 24;
constexpr int kRuleLeft = 56;
constexpr int kRuleWidth = 680;
constexpr int kRulePitch = 24;
constexpr int kLineHeight = 20;

PageLayout Build(const Geometry& g)
{
    PageLayout layout;
    layout.picture = g.picture;
    layout.title = g.title;
    for (int k = 0; k < kGridColumns; ++k) {
        const int x = g.left + kColumnPitch * k;
        layout.weekdays[static_cast<size_t>(k)]
            = CRect(x, g.weekdayTop, x + kCellWidth, g.weekdayTop + kWeekdayHeight);
    }
    // Label 9 of the small layout has n = 8, so row 1 and column 1: x = 64 + 96 = 160 and y = 232
    // + 92 = 324. Its number box then runs from x 161 to 234.
    for (int n = 0; n < kDayLabels; ++n) {
        const int row = n / kGridColumns, column = n % kGridColumns;
        const int x = g.left + kColumnPitch * column;
        const int y = g.cellTop + g.rowPitch * row;
        layout.cells[static_cast<size_t>(n)] = CRect(x, y, x + kCellWidth, y + g.cellHeight);
        // The number ends 7 pixels inside the cell's right edge, 2 below its top.
        const int right = x + kCellWidth - 7;
        layout.dayNumbers[static_cast<size_t>(n)]
            = CRect(right - kNumberWidth, y + 2, right, y + 2 + kNumberHeight);
    }
    layout.annotations
        = CRect(kRuleLeft, g.annotationTop, kRuleLeft + kRuleWidth, g.annotationTop + kNumberHeight);
    // The last line ends at 1068 in both layouts: 832 + 24 * 9 + 20 and 1000 + 24 * 2 + 20.
    for (int i = 0; i < g.rules; ++i) {
        const int y = g.firstRuleTop + kRulePitch * i;
        layout.ruledLines.push_back(CRect(kRuleLeft, y, kRuleLeft + kRuleWidth, y + kLineHeight));
    }
    return layout;
}

} // namespace

const PageLayout& LayoutOf(CalendarReport report)
{
    // Built on the first call and kept until exit, so the returned reference stays valid.
    static const PageLayout small = Build({ CRect(64, 48, 64 + 150, 48 + 150),
        CRect(248, 96, 248 + 469, 96 + 37), 64, 205, 232, 89, 92, 800, 832, 10 });
    static const PageLayout large = Build({ CRect(72, 48, 72 + 657, 48 + 580),
        CRect(72, 640, 72 + 657, 640 + 37), 72, 709, 736, 29, 36, 968, 1000, 3 });
    return report == CalendarReport::TCal ? small : large;
}

} // namespace lumidia
