/*
 * Cuts a text held in memory into words and converts them to numbers. The Read functions for
 * numbers take one word through Next and pass it to the static converters, which stop at the first
 * character that does not fit and report no error. All reads move one shared position, so fields
 * must be asked for in the order of the text. The character that ended the last read is kept as
 * well, because ReadRestOfLine needs it to know whether the line is already over.
 */
#include "notation/document/header_tokens.h"

#include <cctype>

namespace {
bool IsSpace(char c)
{
    // std::isspace is undefined for negative values other than EOF, and a char above 0x7F may be
    // negative, hence the cast.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

bool HeaderTokens::Next(std::string& token)
{
    token.clear();
    while (pos_ < text_.size() && IsSpace(text_[pos_]))
        ++pos_;
    if (pos_ >= text_.size()) {
        last_ = 0;
        return false;
    }
    while (pos_ < text_.size()) {
        const char c = text_[pos_++];
        if (IsSpace(c)) {
            last_ = c;
            return true;
        }
        if (token.size() == kMaxToken) {
            // The buffer is full: this character ends the token and is lost.
            last_ = c;
            return true;
        }
        token.push_back(c);
    }
    // A word that runs up to the end of the text still counts as a token; the next call is the one
    // that returns false.
    last_ = 0;
    return true;
}

std::int32_t HeaderTokens::ParseInt(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // The sum is unsigned so that too many digits wrap instead of overflowing a signed number:
    // "4294967297" gives 1.
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

std::uint32_t HeaderTokens::ParseHex(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    // The prefix is skipped only when both of its characters are there; "0x1F" gives 31, and "0x"
    // alone gives 0.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
        i += 2;
    std::uint32_t value = 0;
    for (; i < text.size() && HexDigit(text[i]) >= 0; ++i)
        value = (value << 4) | static_cast<std::uint32_t>(HexDigit(text[i]));
    return value;
}

bool HeaderTokens::ReadInt(std::int32_t& value)
{
    std::string token;
    if (!Next(token))
        return false;
    value = ParseInt(token);
    return true;
}

bool HeaderTokens::ReadHexByte(std::uint8_t& value)
{
    std::string token;
    if (!Next(token))
        return false;
    value = static_cast<std::uint8_t>(ParseHex(token) & 0xFFu);
    return true;
}

bool HeaderTokens::ReadHexWord(std::uint32_t& value)
{
    std::string token;
    if (!Next(token))
        return false;
    value = ParseHex(token);
    return true;
}

bool HeaderTokens::ReadRestOfLine(std::string& line)
{
    line.clear();
    // The line end was consumed together with the last token, so reading on would take the
    // following line.
    if (last_ == '\r' || last_ == '\n')
        return pos_ < text_.size();
    // The skipping stops at CR or LF; otherwise a blank rest of the line would run on into the
    // next line.
    while (pos_ < text_.size() && text_[pos_] != '\r' && text_[pos_] != '\n' && IsSpace(text_[pos_]))
        ++pos_;
    while (pos_ < text_.size()) {
        const char c = text_[pos_++];
        if (c == '\r' || c == '\n') {
            last_ = c;
            return true;
        }
        line.push_back(c);
    }
    // The text ended without a line end: line holds what was found even though the result is
    // false.
    last_ = 0;
    return false;
}
