// Small text helpers shared across the program: clean-up of lyric syllables
// and names, and the string writer of the score file's header lines. Texts
// are single-byte (Windows-1252) as the score keeps them; a null text is
// accepted wherever a text is taken. Pure functions; thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The decimal text of n.
std::string CStringFromInt(long n);
// Null, empty, or white space only.
bool StringIsBlank(const char* text);
// At least one underscore and otherwise only white space (a lyric extender).
bool IsExtenderText(const char* text);
// A non-empty text whose first character is '-'.
bool StartsWithDash(const char* text);
// In place: a run of two or more leading '-' becomes one.
void CollapseLeadingDashes(std::string& text);
// The text without its trailing, then its leading '-' and '_' characters.
std::string TrimDashes(const char* text);
// CR and LF become spaces, then leading and trailing spaces go.
std::string SingleLine(const char* text);
// Appends the characters of the text (no terminator) to the file image.
void FileWriteString(std::vector<std::uint8_t>& file, const char* text);
