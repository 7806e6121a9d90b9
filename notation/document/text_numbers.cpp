/*
 * Converts the digits at the start of a text to 32-bit or 16-bit integers. The parsers gather
 * digits in an unsigned 32-bit value, whose overflow wraps by definition, and stop at the first
 * character that does not fit. The 16-bit versions call the 32-bit ones and keep the low half.
 */
#include "notation/document/text_numbers.h"

#include <cctype>
#include <cstddef>

namespace {
std::size_t SkipSpace(std::string_view text)
{
    std::size_t i = 0;
    // The cast matters: isspace is undefined for negative values, which a plain char above 127 may
    // be.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0)
        ++i;
    return i;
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

std::uint32_t Decimal(std::string_view text, std::size_t i)
{
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    return value;
}
} // namespace

std::int32_t TextToInt(std::string_view text)
{
    std::size_t i = SkipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::uint32_t value = Decimal(text, i);
    // The sign is applied in unsigned arithmetic, so "-2147483648" converts without signed
    // overflow.
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

std::uint32_t TextToDword(std::string_view text)
{
    return Decimal(text, SkipSpace(text));
}

std::uint16_t TextToWord(std::string_view text)
{
    return static_cast<std::uint16_t>(TextToDword(text) & 0xFFFFu);
}

std::uint32_t TextToHexDword(std::string_view text)
{
    std::size_t i = SkipSpace(text);
    // A prefix without digits after it gives 0.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
        i += 2;
    std::uint32_t value = 0;
    // Each digit shifts the earlier ones up by four bits, so of nine digits the last eight remain.
    for (; i < text.size() && HexDigit(text[i]) >= 0; ++i)
        value = (value << 4) | static_cast<std::uint32_t>(HexDigit(text[i]));
    return value;
}

std::uint16_t TextToHexWord(std::string_view text)
{
    return static_cast<std::uint16_t>(TextToHexDword(text) & 0xFFFFu);
}
