/*
 * Works out which day falls in each cell of a Sunday-first month grid and builds the page's texts.
 * DayLabelTexts goes through the cells with DayInCell, which shifts a cell's position by
 * FirstWeekday and cuts it off at DaysInMonth. No state is kept, and a month or year out of range
 * gives 0 or empty labels.
 */
#include "calendar/calendar_grid.h"

#include <charconv>

namespace lumidia {

const std::array<const char*, 12> kMonthNames = { "Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
    "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro" };

const std::array<const char*, 7> kWeekdayNames
    = { "Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado" };

namespace {
bool Valid(int year, int month)
{
    return year >= kMinYear && year <= kMaxYear && month >= 1 && month <= 12;
}
} // namespace

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (!Valid(year, month))
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int FirstWeekday(int year, int month)
{
    // Zeller-style count of days (Sakamoto's method), proleptic Gregorian.
    static constexpr int kOffsets[] = { 0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4 };
    if (!Valid(year, month))
        return 0;
    // January and February count with the year before, which puts the leap day last: February 2024
    // gives (2023 + 505 - 20 + 5 + 3 + 1) % 7 = 4, Thursday.
    const int y = month < 3 ? year - 1 : year;
    return (y + y / 4 - y / 100 + y / 400 + kOffsets[month - 1] + 1) % 7;
}

int DayInCell(int year, int month, int row, int column)
{
    if (!Valid(year, month) || row < 1 || row > kGridRows || column < 0 || column >= kGridColumns)
        return 0;
    // February 2024 starts in column 4, so row 1, column 4 gives 1, while row 5, column 5 gives 30
    // and becomes 0.
    const int day = 7 * (row - 1) + column + 1 - FirstWeekday(year, month);
    return day >= 1 && day <= DaysInMonth(year, month) ? day : 0;
}

std::array<std::string, kDayLabels> DayLabelTexts(int year, int month)
{
    std::array<std::string, kDayLabels> texts;
    for (int n = 1; n <= kDayLabels; ++n) {
        const int day = DayInCell(year, month, (n - 1) / 7 + 1, (n - 1) % 7);
        if (day != 0)
            texts[static_cast<size_t>(n - 1)] = std::to_string(day);
    }
    return texts;
}

std::optional<int> ParseYear(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    // from_chars accepts a minus but no plus, so the plus is taken off first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses leftovers such as "2024a"; a number too big for int arrives as an
    // error code.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    if (value < kMinYear || value > kMaxYear)
        return std::nullopt;
    return value;
}

std::string MonthTitle(std::string_view monthText, std::string_view yearText)
{
    std::string title(monthText);
    title += '/';
    title += yearText;
    return title;
}

std::string ReportTitle(int month, int year)
{
    return "Zezoruv Ozudede - Calendário de " + std::to_string(month) + "/" + std::to_string(year);
}

} // namespace lumidia
