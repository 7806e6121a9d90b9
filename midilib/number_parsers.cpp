/*
 * Converts the number at the start of a text into an integer of fixed width. The exported
 * functions deal with a null text themselves, then pass the rest to shared helpers that skip white
 * space and accumulate digits. Accumulation is in unsigned 32-bit arithmetic, so an overlong
 * number wraps without undefined behaviour, and the 16-bit variants keep the low half.
 */
#include "midilib/number_parsers.h"

namespace {
const char* SkipSpace(const char* p)
{
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')
        ++p;
    return p;
}

std::uint32_t Decimal(const char* p)
{
    std::uint32_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = value * 10 + static_cast<std::uint32_t>(*p - '0');
    return value;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Not a digit; this also ends the loop in Hexadecimal at the terminator.
    return -1;
}

std::uint32_t Hexadecimal(const char* p)
{
    p = SkipSpace(p);
    // p[1] is read only after a '0', so never beyond the terminator. A bare "0x" gives 0.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        p += 2;
    std::uint32_t value = 0;
    for (int d; (d = HexDigit(*p)) >= 0; ++p)
        value = (value << 4) | static_cast<std::uint32_t>(d);
    return value;
}

// Optional sign (then optional white space again when `spaceAfterSign`), then digits.
std::int32_t Signed(const char* text, bool spaceAfterSign)
{
    const char* p = SkipSpace(text);
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
        if (spaceAfterSign)
            p = SkipSpace(p);
    }
    const std::uint32_t magnitude = Decimal(p);
    // Negating as unsigned lets "-2147483648" through without signed overflow.
    return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}
} // namespace

int _latoi(const char* text)
{
    // No white space may follow the sign here: "- 5" gives 0, but -5 in _latol.
    return text == nullptr ? 0 : Signed(text, false);
}
long _latol(const char* text)
{
    return text == nullptr ? 0 : Signed(text, true);
}
std::uint16_t _latow(const char* text)
{
    return text == nullptr ? 0 : static_cast<std::uint16_t>(Decimal(SkipSpace(text)));
}
std::uint32_t _latodw(const char* text)
{
    return text == nullptr ? 0 : Decimal(SkipSpace(text));
}
std::uint16_t _latox(const char* text)
{
    return text == nullptr ? 0 : static_cast<std::uint16_t>(Hexadecimal(text));
}
std::uint32_t _latodx(const char* text)
{
    return text == nullptr ? 0 : Hexadecimal(text);
}
