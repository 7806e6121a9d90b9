/*
 * Checks the month grid, the year parser, the page titles and the row gradient against fixed
 * expected values. Day labels run in rows of seven with Sunday first, so day d of a month sits in
 * label FirstWeekday + d, and labels outside the month stay empty. The first two tests assert the
 * weekday they build on before they look at any label. No state is shared between the tests, so
 * they can run in any order.
 */
#include "calendar/calendar_grid.h"
#include "calendar/gradient.h"

#include <gtest/gtest.h>

using namespace lumidia;

TEST(CalendarGridTests, ThirtyOneDayMonthStartingOnSaturdayReachesLabel37)
{
    // January 2000 starts on a Saturday.
    ASSERT_EQ(FirstWeekday(2000, 1), 6);
    const auto labels = DayLabelTexts(2000, 1);

    EXPECT_EQ(labels[6], "1"); // label d7: row 1, Saturday
    EXPECT_EQ(labels[35], "30"); // label d36: row 6, Sunday
    EXPECT_EQ(labels[36], "31"); // label d37
    // Day 1 has label 6 + 1 = 7 and day 31 has label 6 + 31 = 37, so 6 and 38 are the blanks
    // directly beside the month.
    for (int n : { 1, 6, 38, 42 })
        EXPECT_EQ(labels[static_cast<size_t>(n - 1)], "") << "label " << n;
}

TEST(CalendarGridTests, NonLeapFebruaryStartingOnSundayFillsExactlyRowsOneToFour)
{
    ASSERT_EQ(FirstWeekday(2015, 2), 0);
    ASSERT_EQ(DaysInMonth(2015, 2), 28);
    const auto labels = DayLabelTexts(2015, 2);

    for (int n = 1; n <= 28; ++n)
        EXPECT_EQ(labels[static_cast<size_t>(n - 1)], std::to_string(n)) << "label " << n;
    for (int n = 29; n <= kDayLabels; ++n)
        EXPECT_EQ(labels[static_cast<size_t>(n - 1)], "") << "label " << n;
}

TEST(CalendarGridTests, CalendarArithmetic)
{
    struct Case {
        int year, month, firstWeekday, days;
    };
    const Case cases[] = {
        { 1, 1, 1, 31 }, // proleptic Gregorian: a Monday
        { 1900, 2, 4, 28 }, // a century that is no leap year
        { 2000, 2, 2, 29 }, // a fourth century that is one
        { 2001, 1, 1, 31 },
        { 2024, 9, 0, 30 },
        { 9999, 12, 3, 31 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FirstWeekday(c.year, c.month), c.firstWeekday) << c.year << "-" << c.month;
        EXPECT_EQ(DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
    }
    EXPECT_EQ(DayInCell(2001, 1, 1, 0), 0); // Sunday before the 1st
    EXPECT_EQ(DayInCell(2001, 1, 1, 1), 1);
    EXPECT_EQ(DayInCell(2001, 1, 0, 1), 0); // row 0 is the header
    // Month 13 and year 0 are out of range and give 0, the same value that marks an empty cell.
    EXPECT_EQ(DayInCell(2001, 13, 1, 1), 0);
    EXPECT_EQ(DaysInMonth(0, 1), 0);
}

TEST(CalendarGridTests, YearTextIsReadLikeTheYearEdit)
{
    const std::pair<const char*, std::optional<int>> cases[] = {
        { "2001", 2001 },
        { " 1999 ", 1999 },
        { "+12", 12 },
        { "9999", 9999 },
        { "abc", std::nullopt },
        { "", std::nullopt },
        { "12a", std::nullopt },
        { "0", std::nullopt },
        { "-5", std::nullopt },
        { "99999", std::nullopt },
    };
    for (const auto& [text, year] : cases)
        EXPECT_EQ(ParseYear(text), year) << '"' << text << '"';
}

TEST(CalendarGridTests, PageTitles)
{
    EXPECT_EQ(MonthTitle("Março", "2001"), "Março/2001");
    EXPECT_EQ(MonthTitle("Abril", ""), "Abril/");
    EXPECT_EQ(ReportTitle(3, 2001), "Zezoruv Ozudede - Calendário de 3/2001");
}

TEST(GradientTests, RunsFromBlueToWhiteAndSurvivesOneRowBoxes)
{
    EXPECT_EQ(GradientRowColor(0, 0, 168), RGB(0, 128, 255));
    EXPECT_EQ(GradientRowColor(168, 0, 168), RGB(255, 255, 255));
    // Halfway down, red is 255 * 84 / 168 = 127.5 and green 128 + 127 * 84 / 168 = 191.5; the
    // expected 127 and 191 have the fraction cut off.
    EXPECT_EQ(GradientRowColor(84, 0, 168), RGB(127, 191, 255));
    // Equal ends leave no height to divide by, and 5 to 2 runs backwards; both give the starting
    // blue.
    EXPECT_EQ(GradientRowColor(0, 0, 0), RGB(0, 128, 255));
    EXPECT_EQ(GradientRowColor(3, 5, 2), RGB(0, 128, 255));
}
