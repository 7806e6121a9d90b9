/*
 * Holds the display settings of the score windows, moves them to and from the profile, and works
 * out the show byte for a kind of item. One table pairs profile keys with byte members, and
 * clearing, reading and writing all walk it, so a byte added there takes part in all three.
 */
#include "notation/shell/display_options.h"

#include "notation/model/app_services.h"
#include "platform/profile/profile.h"

namespace {
constexpr char kSection[] = "preferences";

struct ByteKey {
    const char* key;
    std::uint8_t DisplayOptions::*member;
};
// The show bytes in their profile order.
constexpr ByteKey kBytes[] = {
    { "ShowGhost", &DisplayOptions::showGhost },
    { "ShowBarline", &DisplayOptions::showBarline },
    { "ShowText", &DisplayOptions::showText },
    { "ShowOther", &DisplayOptions::showOther },
    { "ShowEnd", &DisplayOptions::showEnd },
    { "ShowStart", &DisplayOptions::showStart },
    { "ShowControlBrackets", &DisplayOptions::showControlBrackets },
    { "ShowLinefeed", &DisplayOptions::showLinefeed },
    { "ShowOverride", &DisplayOptions::showOverride },
};
} // namespace

DisplayOptions::DisplayOptions(bool fromApplication)
{
    // Without a template the member initialisers stand; SetDefaults and ReadPreferences rely on
    // this when they build a plain object.
    const DisplayOptions* app = fromApplication ? AppDisplayOptions() : nullptr;
    if (app != nullptr)
        *this = *app;
}

void DisplayOptions::SetDefaults()
{
    *this = DisplayOptions();
}

void DisplayOptions::Clear()
{
    delineation = 0;
    musicWindowOptions = 0;
    for (const ByteKey& b : kBytes)
        this->*b.member = 0;
}

bool DisplayOptions::ReadPreferences()
{
    // Missing keys fall back to a fresh object's values, not to what this one held before.
    const DisplayOptions defaults;
    delineation = static_cast<std::uint16_t>(GetProfileInt(kSection, "Delineation", defaults.delineation));
    for (const ByteKey& b : kBytes)
        this->*b.member = static_cast<std::uint8_t>(GetProfileInt(kSection, b.key, defaults.*b.member));
    musicWindowOptions = static_cast<std::uint16_t>(GetProfileInt(kSection, "MusicWindowOptions", 0));
    return true;
}

bool DisplayOptions::WritePreferences() const
{
    bool ok = WriteProfileInt(kSection, "Delineation", delineation);
    // The write stands before the && so that an earlier failure does not skip the remaining keys.
    for (const ByteKey& b : kBytes)
        ok = WriteProfileInt(kSection, b.key, this->*b.member) && ok;
    ok = WriteProfileInt(kSection, "MusicWindowOptions", musicWindowOptions) && ok;
    return ok;
}

std::uint8_t DisplayOptions::ShowMask(int kind) const
{
    std::uint8_t byte = 0;
    switch (kind) {
    case End:
        byte = showEnd;
        break;
    case Start:
        byte = showStart;
        break;
    case Ghost:
        byte = showGhost;
        break;
    case Barline:
        byte = showBarline;
        break;
    case ControlBrackets:
        byte = showControlBrackets;
        break;
    case Text:
        byte = showText;
        break;
    default:
        byte = showOther;
        break;
    }
    // The override has the last word: with showBarline at 6, override 0 gives 0, 2 gives 0xFF, and
    // any other value gives 6.
    if (showOverride == 0)
        return 0;
    if (showOverride == 2)
        return 0xFF;
    return byte;
}
