/*
 * Small helpers that classify and tidy C strings, such as lyric-style dashes and underscores, and
 * append text to a byte buffer. Those that take a pointer accept null and treat it as no text.
 */
#include "notation/model/text_utilities.h"

#include <cstring>

namespace {
bool IsWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
} // namespace

std::string CStringFromInt(long n)
{
    return std::to_string(n);
}

bool StringIsBlank(const char* text)
{
    if (text == nullptr)
        return true;
    for (; *text != '\0'; ++text) {
        if (!IsWhite(*text))
            return false;
    }
    return true;
}

// White space may surround the underscores, but at least one is required, so blank text is not an
// extender.
bool IsExtenderText(const char* text)
{
    if (text == nullptr)
        return false;
    bool underscore = false;
    for (; *text != '\0'; ++text) {
        if (*text == '_')
            underscore = true;
        else if (!IsWhite(*text))
            return false;
    }
    return underscore;
}

bool StartsWithDash(const char* text)
{
    return text != nullptr && text[0] == '-';
}

void CollapseLeadingDashes(std::string& text)
{
    std::size_t run = 0;
    while (run < text.size() && text[run] == '-')
        ++run;
    // Erases all but one dash: "---la" becomes "-la", and a single dash stays.
    if (run >= 2)
        text.erase(0, run - 1);
}

// Strips dashes and underscores at both ends and keeps inner ones: "_a-b--" becomes "a-b".
std::string TrimDashes(const char* text)
{
    if (text == nullptr)
        return std::string();
    std::string s(text);
    const auto isDash = [](char c) { return c == '-' || c == '_'; };
    while (!s.empty() && isDash(s.back()))
        s.pop_back();
    std::size_t start = 0;
    while (start < s.size() && isDash(s[start]))
        ++start;
    return s.substr(start);
}

std::string SingleLine(const char* text)
{
    if (text == nullptr)
        return std::string();
    std::string s(text);
    for (char& c : s) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    const std::size_t first = s.find_first_not_of(' ');
    // Text of spaces alone must leave here, since substr throws when it starts at npos.
    if (first == std::string::npos)
        return std::string();
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Appends the characters alone, without a terminating zero or a length.
void FileWriteString(std::vector<std::uint8_t>& file, const char* text)
{
    if (text == nullptr)
        return;
    file.insert(file.end(), text, text + std::strlen(text));
}
