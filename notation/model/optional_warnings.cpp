/*
 * Maps optional message ids to preference bits, and bits back to message text.
 */
#include "notation/model/optional_warnings.h"

#include "notation/res/notation_strings.h"

// The bits 0x02 and 0x04 are never returned here; only OptionalWarningText handles them.
std::uint32_t OptionalWarningBit(std::int32_t messageId)
{
    switch (messageId) {
    case 12001:
        return 0x01;
    case 10002:
        return 0x08;
    case 15036:
        return 0x10;
    case 12010:
        return 0x20;
    case 15037:
        return 0x40;
    case 15039:
        return 0x80;
    default:
        return 0;
    }
}

// Expects a single bit: the switch compares the whole value, so a combined mask such as 0x09
// matches no case and gives an empty string.
std::string OptionalWarningText(std::uint32_t bit)
{
    std::string text;
    switch (bit) {
    case 0x01:
        NotationStrings().Load(12001, text);
        break;
    case 0x02:
        NotationStrings().Format1(12008, "not available.", text);
        break;
    case 0x04:
        NotationStrings().Format1(12009, "not available.", text);
        break;
    case 0x08:
        NotationStrings().Load(10002, text);
        break;
    case 0x10:
        NotationStrings().Load(15036, text);
        break;
    case 0x20:
        NotationStrings().Load(12010, text);
        break;
    case 0x40:
        NotationStrings().Load(15037, text);
        break;
    case 0x80:
        NotationStrings().Load(15039, text);
        break;
    default:
        break;
    }
    return text;
}
