#include "midiimport/item_description.h"

#include <cstdio>
#include <cstring>

namespace midiimport {

const char* NoteValueName(int code)
{
    static const char* const kNames[] = { "Breve", "Semibreve", "Minim", "Crotchet", "Quaver", "Semiquaver",
        "Demisemiquaver", "Hemidemisemiquaver" };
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

std::string ItemDescription(const IMPORTITEM& item)
{
    char buf[128];
    switch (item.type) {
    case SXI_UNKNOWN:
        return "Unknown item";
    case SXI_MIDINOTE:
    case SXI_NOTE:
        std::snprintf(
            buf, sizeof buf, "%s %s %x", DotWord(item.p2), NoteValueName(item.p2), unsigned(item.p1));
        return buf;
    case SXI_REST:
        std::snprintf(buf, sizeof buf, "%s %s rest", DotWord(item.p2), NoteValueName(item.p2));
        return buf;
    case SXI_BARLINE:
        return "Barline";
    case SXI_TIMESIG:
        std::snprintf(buf, sizeof buf, "Time signature: %d/%d", int(static_cast<std::int8_t>(item.p1)),
            item.p2 < 31 ? 1 << item.p2 : 0);
        return buf;
    case SXI_KEYSIG:
        std::snprintf(buf, sizeof buf, "Key signature: %d", int(static_cast<std::int8_t>(item.p1)));
        return buf;
    case SXI_TEMPO:
        std::snprintf(buf, sizeof buf, "%s %s = %d", DotWord(item.p1), NoteValueName(item.p1),
            int(item.p2) + 256 * int(item.p3));
        return buf;
    default:
        return "Totally unknown item";
    }
}

bool CopyItemDescription(const IMPORTITEM* item, char* buffer, unsigned size)
{
    if (!buffer || size == 0) {
        return true;
    }
    const std::string text = item ? ItemDescription(*item) : std::string("Unknown item");
    const std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return true;
}

} // namespace midiimport
