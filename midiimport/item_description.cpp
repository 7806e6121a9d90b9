/*
 * Renders an import item as one line of English text. Describe picks the wording by item type and
 * writes into a fixed stack buffer, and the two public functions copy the result into a string or
 * into a caller's buffer.
 */
#include "midiimport/item_description.h"

#include <charconv>
#include <cstring>

namespace midiimport {

const char* NoteValueName(int code)
{
    static const char* const kNames[] = { "Breve", "Semibreve", "Minim", "Crotchet", "Quaver", "Semiquaver",
        "Demisemiquaver", "Hemidemisemiquaver" };
    // The mask ignores the dot bits and keeps the index inside the table for any code: 11 & 7 is
    // 3, "Crotchet".
    return kNames[code & 7];
}

namespace {
const char* DotWord(int code)
{
    switch (code & 24) {
    case 8:
        return "Dotted";
    case 24:
        return "Double dotted";
    default:
        return "";
    }
}
} // namespace

namespace {
// The text of an item written into a small buffer (lists of a hundred
// thousand items are described one by one: no printf, no allocation).
class Text {
public:
    Text& operator<<(const char* s)
    {
        // Text beyond the buffer is dropped. No terminator is written, so readers must use Size().
        while (*s && n_ < sizeof buf_) {
            buf_[n_++] = *s++;
        }
        return *this;
    }
    Text& operator<<(char c)
    {
        if (n_ < sizeof buf_) {
            buf_[n_++] = c;
        }
        return *this;
    }
    Text& Number(long value, int base = 10)
    {
        const auto r = std::to_chars(buf_ + n_, buf_ + sizeof buf_, value, base);
        // A number that does not fit is left out whole, since n_ stays where it was.
        if (r.ec == std::errc()) {
            n_ = static_cast<std::size_t>(r.ptr - buf_);
        }
        return *this;
    }
    Text& Value(int code) { return *this << DotWord(code) << ' ' << NoteValueName(code); }
    const char* Data() const { return buf_; }
    std::size_t Size() const { return n_; }

private:
    char buf_[96];
    std::size_t n_ = 0;
};

void Describe(const IMPORTITEM& item, Text& t)
{
    switch (item.type) {
    case SXI_UNKNOWN:
        t << "Unknown item";
        break;
    case SXI_MIDINOTE:
    case SXI_NOTE:
        t.Value(item.p2) << ' ';
        // The key is printed in hexadecimal: 60 gives "3c".
        t.Number(static_cast<long>(item.p1), 16);
        break;
    case SXI_REST:
        t.Value(item.p2) << " rest";
        break;
    case SXI_BARLINE:
        t << "Barline";
        break;
    case SXI_TIMESIG:
        t << "Time signature: ";
        t.Number(static_cast<std::int8_t>(item.p1)) << '/';
        // p2 is a power of two: 3 and 2 print "3/4". The bound avoids shifting past the width of a
        // 32-bit long.
        t.Number(item.p2 < 31 ? 1L << item.p2 : 0);
        break;
    case SXI_KEYSIG:
        t << "Key signature: ";
        // The byte carries a signed count: 253 prints as -3.
        t.Number(static_cast<std::int8_t>(item.p1));
        break;
    case SXI_TEMPO:
        t.Value(item.p1) << " = ";
        // p2 is the low byte and p3 the high one: 44 and 1 give 300.
        t.Number(int(item.p2) + 256 * int(item.p3));
        break;
    default:
        t << "Totally unknown item";
        break;
    }
}
} // namespace

std::string ItemDescription(const IMPORTITEM& item)
{
    Text t;
    Describe(item, t);
    return std::string(t.Data(), t.Size());
}

bool CopyItemDescription(const IMPORTITEM* item, char* buffer, unsigned size)
{
    if (!buffer || size == 0) {
        return true;
    }
    Text t;
    if (item) {
        Describe(*item, t);
    } else {
        t << "Unknown item";
    }
    // Size 0 has already returned, so size - 1 cannot wrap. With size 5, "Barline" becomes "Barl".
    const std::size_t n = t.Size() < size - 1 ? t.Size() : size - 1;
    std::memcpy(buffer, t.Data(), n);
    buffer[n] = 0;
    return true;
}

} // namespace midiimport
