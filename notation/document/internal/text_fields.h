// Small text helpers of the data-file and header readers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace text_fields {

// The fields of a comma-separated line; empty fields are skipped (a run of
// commas is one separator, commas before the first field are ignored). A
// field that is only blanks is kept.
std::vector<std::string_view> SplitFields(std::string_view line);
// White space removed at both ends / at the start.
std::string_view Trim(std::string_view text);
std::string_view TrimLeft(std::string_view text);
// Every white-space character removed.
std::string RemoveBlanks(std::string_view text);
// Equal without regard to ASCII letter case.
bool EqualsNoCase(std::string_view a, std::string_view b);

} // namespace text_fields

namespace text_fields {
// Walks the trimmed text and the label side by side, skipping digits and
// white space in both, and compares the other characters; true when they
// match up to the end of either text. False for a text that is empty after
// trimming. (A default label with any number, or with blanks added, matches.)
bool MatchesLabelPattern(std::string_view text, std::string_view label);
} // namespace text_fields
