/*
 * Cuts, trims and compares text held in string views. Splitting and trimming return views into the
 * caller's characters, so that buffer must outlive the results; blank removal builds a new string
 * instead.
 */
#include "notation/document/internal/text_fields.h"

#include <cctype>

namespace text_fields {
namespace {
bool IsSpace(char c)
{
    // A plain char may be negative, and std::isspace is undefined for negative values other than
    // EOF, hence the cast.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
} // namespace

std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // For "a,,b" the starts are 0, 2 and 3: the empty field at 2 is dropped, the missing last
    // comma counts as position 4, and the next start, 5, ends the loop.
    while (start <= line.size()) {
        std::size_t comma = line.find(',', start);
        if (comma == std::string_view::npos)
            comma = line.size();
        if (comma > start)
            fields.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
    return fields;
}

std::string_view TrimLeft(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    return text;
}

std::string_view Trim(std::string_view text)
{
    text = TrimLeft(text);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string RemoveBlanks(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (!IsSpace(c))
            out.push_back(c);
    }
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

} // namespace text_fields

namespace text_fields {
bool MatchesLabelPattern(std::string_view text, std::string_view label)
{
    text = Trim(text);
    if (text.empty())
        return false;
    auto skippable
        = [](char c) { return (c >= '0' && c <= '9') || std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::size_t i = 0;
    std::size_t j = 0;
    for (;;) {
        while (i < text.size() && skippable(text[i]))
            ++i;
        while (j < label.size() && skippable(label[j]))
            ++j;
        // Running out of either side counts as a match, so "Vio" matches "Violin", and a text of
        // digits alone matches every label.
        if (i >= text.size() || j >= label.size())
            return true;
        if (text[i] != label[j])
            return false;
        ++i;
        ++j;
    }
}
} // namespace text_fields
