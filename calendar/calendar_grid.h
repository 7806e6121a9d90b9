// The month grid of the calendar page and the page's texts.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace lumidia {

inline constexpr int kMinYear = 1;
inline constexpr int kMaxYear = 9999;
inline constexpr int kGridRows = 6;
inline constexpr int kGridColumns = 7;
inline constexpr int kDayLabels = kGridRows * kGridColumns; // D1, d2 ... d42

// Month names "Janeiro" ... "Dezembro" (UTF-8), index month - 1.
extern const std::array<const char*, 12> kMonthNames;
// Weekday captions "Domingo" ... "Sábado" (UTF-8), Sunday first.
extern const std::array<const char*, 7> kWeekdayNames;

// Gregorian calendar helpers; month 1..12, year 1..9999.
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// Weekday of the month's first day, 0 = Sunday.
int FirstWeekday(int year, int month);

// The day shown in the grid cell of row 1..6 and column 0..6 (Sunday first):
// 7 * (row - 1) + column + 1 - FirstWeekday, or 0 when that is not a day of
// the month (or the arguments are out of range).
int DayInCell(int year, int month, int row, int column);

// The texts of the 42 day-number labels (index n - 1 for label n, which lies
// in row (n - 1) / 7 + 1 and column (n - 1) % 7); empty for cells without a day.
std::array<std::string, kDayLabels> DayLabelTexts(int year, int month);

// The year as the year edit holds it: a decimal integer (optional sign,
// surrounding blanks allowed) within kMinYear..kMaxYear; nullopt otherwise.
std::optional<int> ParseYear(std::string_view text);

// The month title on the page: month text + "/" + year text.
std::string MonthTitle(std::string_view monthText, std::string_view yearText);

// The report title: "Zezoruv Ozudede - Calendário de " + month + "/" + year.
std::string ReportTitle(int month, int year);

} // namespace lumidia
