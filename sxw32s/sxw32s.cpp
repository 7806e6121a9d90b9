/*
 * Turns warning numbers into texts, fills their inserts and passes the result to one process-wide
 * handler, or to standard error when there is none. The formatting functions use the same
 * Substitute pass as Warning1, while StringEllipsisAdd works on its own, on the caller's string.
 */
#include "sxw32s/sxw32s.h"

#include <atomic>
#include <cstdio>
#include <string_view>

namespace {

std::atomic<SxwsWarningHandler> g_handler { nullptr };

struct WarningEntry {
    int number;
    const char* text;
};

// The warnings the program passes by number.
constexpr WarningEntry kWarnings[] = {
    { 5, "The music cannot be played or saved as MIDI: the score has no music to start from." },
    { 17, "The file %1 cannot be opened for writing." },
    { 30, "There is not enough room to change the spacing by that amount." },
    { 31, "The page is too short to hold one system of this score." },
    { 58, "The page is too narrow for the stave width of this score." },
    { 60, "A template can hold at most %1 staves." },
    { 61, "The music does not fit the printer page even at the smallest music size." },
};

// Copies the format in one pass and does not scan inserted text again: "%1" with the insert "5%2"
// gives "5%2". Other uses of "%", such as "%3" or one at the end, are copied as they stand.
std::string Substitute(const char* format, const char* insert1, const char* insert2)
{
    if (format == nullptr)
        return std::string();
    const std::string_view one = insert1 != nullptr ? insert1 : "";
    const std::string_view two = insert2 != nullptr ? insert2 : "";
    std::string out;
    for (const char* p = format; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] == '1') {
            out.append(one);
            ++p;
        } else if (p[0] == '%' && p[1] == '2') {
            out.append(two);
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            out.push_back('%');
            ++p;
        } else {
            out.push_back(*p);
        }
    }
    return out;
}

void Show(const std::string& text)
{
    // The handler is loaded once, so another thread that clears it between the test and the call
    // cannot make this call null.
    if (SxwsWarningHandler handler = g_handler.load())
        handler(text.c_str());
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

} // namespace

SxwsWarningHandler SxwsSetWarningHandler(SxwsWarningHandler handler)
{
    return g_handler.exchange(handler);
}

std::string SxwsWarningText(int number)
{
    for (const WarningEntry& entry : kWarnings)
        if (entry.number == number)
            return entry.text;
    return "Warning " + std::to_string(number) + ".";
}

void Warning0(int number)
{
    Show(SxwsWarningText(number));
}

void Warning1(int number, const char* text)
{
    Show(Substitute(SxwsWarningText(number).c_str(), text, nullptr));
}

void StringEllipsisAdd(std::string& text, int length)
{
    // Must come before the cast, which would turn a negative length into a huge limit.
    if (length < 1) {
        text.clear();
        return;
    }
    const auto limit = static_cast<std::size_t>(length);
    if (text.size() <= limit)
        return;
    if (limit < 4) {
        text.resize(limit);
        return;
    }
    // For a limit of 16, 13 characters stay and the dots make 16; for 4, "abcdef" becomes "a...".
    text.resize(limit - 3);
    text.append("...");
}

std::string SxwsFormatString1(const char* format, const char* insert1)
{
    return Substitute(format, insert1, nullptr);
}

std::string SxwsFormatString2(const char* format, const char* insert1, const char* insert2)
{
    return Substitute(format, insert1, insert2);
}
