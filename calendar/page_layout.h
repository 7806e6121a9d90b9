// Where the items of the two calendar page layouts lie on the A4 page.
#pragma once

#include "calendar/calendar_grid.h"
#include "platform/core/geometry.h"

#include <array>
#include <vector>

namespace lumidia {

// The page in page pixels (A4 portrait at 96 pixels per inch).
inline constexpr int kPageWidth = 794;
inline constexpr int kPageHeight = 1123;

// The two page layouts, by the radio group's item.
enum class CalendarReport {
    TCal = 0, // small photo, space in the day cells
    TCa = 1, // large photo, no space in the day cells
};

// Font sizes in page pixels.
inline constexpr int kTitlePixels = 32;
inline constexpr int kWeekdayPixels = 16;
inline constexpr int kDayNumberPixels = 21;
inline constexpr int kAnnotationPixels = 19;

// Every item's rectangle in page pixels (right and bottom exclusive).
struct PageLayout {
    CRect picture; // QRImage1, stretched
    CRect title; // Mes, centred
    std::array<CRect, kGridColumns> weekdays; // domingo ... sabado, centred
    std::array<CRect, kDayLabels> cells; // outlines, index = label - 1
    std::array<CRect, kDayLabels> dayNumbers; // D1 ... d42, right-aligned
    CRect annotations; // AnotImp
    std::vector<CRect> ruledLines; // the lines for notes
};

// The layout of a report; a fixed table, the same on every call.
const PageLayout& LayoutOf(CalendarReport report);

} // namespace lumidia
