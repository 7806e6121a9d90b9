/*
 * Builds marker texts and reads the numbers in them back. ReadMarkerNumbers steps over the tag by
 * its length without checking it, so callers have to recognise the tag first. The tags go to %s
 * through data(), which works because they view whole string literals that end in a zero.
 */
#include "midiimport/midi_markers.h"

#include <cctype>
#include <cstdio>

namespace midiimport {

std::string NoteMarkerText(std::uint8_t status, std::uint8_t key)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s %2x %02x", kMarkerEvent.data(), unsigned(status), unsigned(key));
    return buf;
}

std::string KeyMarkerText(int sharps, int minor)
{
    char buf[32];
    // Without the mask a negative count would print as eight digits; -3 becomes fd.
    std::snprintf(buf, sizeof buf, "%s %02x %02x %02x", kMarkerMeta.data(), 0x59u, unsigned(sharps & 0xFF),
        unsigned(minor & 0xFF));
    return buf;
}

std::string TimeMarkerText(int numerator, int power, int clocks, int n32)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s %02x %02x %02x %02x %02x", kMarkerMeta.data(), 0x58u,
        unsigned(numerator & 0xFF), unsigned(power & 0xFF), unsigned(clocks & 0xFF), unsigned(n32 & 0xFF));
    return buf;
}

int ReadMarkerNumbers(std::string_view text, unsigned* out, int max)
{
    for (int i = 0; i < max; ++i) {
        out[i] = 0;
    }
    // A text shorter than the tag fails the bounds tests below and yields no numbers.
    std::size_t p = 7;
    int count = 0;
    while (count < max) {
        while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) {
            ++p;
        }
        // The prefix is skipped only when a digit follows. Otherwise the 0 is read as a number and
        // reading stops at the x.
        if (p + 1 < text.size() && text[p] == '0' && (text[p + 1] == 'x' || text[p + 1] == 'X')
            && p + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[p + 2]))) {
            p += 2;
        }
        unsigned value = 0;
        bool any = false;
        while (p < text.size() && std::isxdigit(static_cast<unsigned char>(text[p]))) {
            char c = text[p];
            unsigned digit = c <= '9' ? unsigned(c - '0') : unsigned((c | 0x20) - 'a' + 10);
            value = value * 16 + digit; // wraps like sscanf's unsigned conversion
            any = true;
            ++p;
        }
        if (!any) {
            break;
        }
        out[count++] = value;
    }
    return count;
}

} // namespace midiimport
