/*
 * Converts text between Windows-1252 and UTF-8 one character at a time, with a Unicode code point
 * as the step between. Going out, Cp1252ToUnicode looks up the byte and AppendUtf8 encodes the
 * result; coming back, Utf8ToCp1252 decodes and checks a sequence, then Cp1252FromUnicode finds
 * its byte. Both directions share kHigh.
 */
#include "platform/core/cp1252.h"

namespace {
// Code points of bytes 0x80-0x9F; undefined bytes keep their C1 value.
constexpr char16_t kHigh[32] = { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
    0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178 };

// Spreads the code point over one to four bytes, six bits per continuation byte. The euro sign
// 0x20AC takes the three-byte branch: 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C give E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
} // namespace

char32_t Cp1252ToUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kHigh[byte - 0x80];
    return byte;
}

char Cp1252FromUnicode(char32_t c, char replacement)
{
    if (c < 0x80 || (c >= 0xA0 && c < 0x100))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return static_cast<char>(0x80 + i);
    return replacement;
}

std::string Cp1252ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (unsigned char b : text)
        AppendUtf8(out, Cp1252ToUnicode(b));
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8, char replacement)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        int extra = 0;
        char32_t c = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            c = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            c = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            c = b & 0x07;
        } else {
            out += replacement;
            ++i;
            continue;
        }
        // i + extra is the index of the last byte needed; when it lies past the end, the loop
        // below reads nothing.
        bool ok = i + static_cast<std::size_t>(extra) < utf8.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const unsigned char cb = static_cast<unsigned char>(utf8[i + k]);
            if ((cb & 0xC0) != 0x80)
                ok = false;
            else
                c = (c << 6) | (cb & 0x3F);
        }
        // Overlong forms and surrogates are malformed too.
        static constexpr char32_t kMin[4] = { 0, 0x80, 0x800, 0x10000 };
        // kMin holds the smallest value that needs each length: C0 80 decodes to 0 with extra = 1,
        // below 0x80, and is rejected.
        if (ok && (c < kMin[extra] || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF))
            ok = false;
        if (!ok) {
            out += replacement;
            // Only one byte is skipped, so decoding resumes at the very next one: a text ending in
            // E2 82 yields two replacements.
            ++i;
            continue;
        }
        out += Cp1252FromUnicode(c, replacement);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}
