/*
 * Moves two sets of options between memory and the "preferences" section of the profile.
 * AppSettings values are handled key by key, while the byte members of DisplayOptions go through
 * one table shared by reading and writing. Reads supply a fallback for a missing key; writes try
 * each key even after a failure and return the combined result. A key name or number format
 * changed in a reader must be changed in its writer too, or stored values no longer come back.
 */
#include "notation/shell/preferences_profile.h"

#include "notation/model/app_settings.h"
#include "notation/model/display_options.h"
#include "platform/profile/profile.h"

#include <cstdio>

namespace {
constexpr char kPreferencesSection[] = "preferences";

// Pairs a profile key with a pointer to the member it fills, so one new row in the table adds a
// byte to both reading and writing.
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

bool ReadPreferences(AppSettings& settings)
{
    settings.SetShowOptions(static_cast<std::uint32_t>(GetProfileInt(kPreferencesSection, "ShowOptions", 0)));
    // The present font and scale, in the stored format, serve as the fallback text, so a missing
    // key parses back to the same values.
    char current[64];
    std::snprintf(current, sizeof current, "%d %d %d", settings.MusicFontId(),
        static_cast<int>(settings.MusicFontScale().x), static_cast<int>(settings.MusicFontScale().y));
    const std::string font = GetProfileString(kPreferencesSection, "ShowMusicFont", current);
    int id = 0;
    int sx = 0;
    int sy = 0;
    // The numbers are set only together: "5 100" yields two and changes nothing. Text after a
    // third number is ignored.
    if (std::sscanf(font.c_str(), "%d %d %d", &id, &sx, &sy) == 3) {
        settings.SetMusicFontId(id);
        settings.SetMusicFontScale(CPoint(sx, sy));
    }
    settings.SetChordStyle(static_cast<std::uint32_t>(
        GetProfileInt(kPreferencesSection, "ChordSymbolStyle", static_cast<int>(AppSettings::kDefaultChordStyle))));
    settings.SetDefaultMidiChannel(
        static_cast<std::int16_t>(GetProfileInt(kPreferencesSection, "DefaultMidiChannel", 0)));
    settings.SetDefaultMidiVolume(
        static_cast<std::int16_t>(GetProfileInt(kPreferencesSection, "DefaultMidiVolume", 127)));
    settings.SetMetronomeClick(static_cast<std::uint32_t>(
        GetProfileInt(kPreferencesSection, "MetronomeMidiTock", static_cast<int>(AppSettings::kDefaultMetronomeClick))));
    // The fallback -1 converts to 0xFFFFFFFF, so all bits are set until a value is stored.
    settings.SetOptionalWarnings(static_cast<std::uint32_t>(GetProfileInt(kPreferencesSection, "OptionalWarnings", -1)));
    settings.SetMeasurementUnits(GetProfileInt(kPreferencesSection, "MeasurementUnits", 0));
    return true;
}

bool WritePreferences(const AppSettings& settings)
{
    char font[64];
    std::snprintf(font, sizeof font, "%d %d %d", settings.MusicFontId(),
        static_cast<int>(settings.MusicFontScale().x), static_cast<int>(settings.MusicFontScale().y));
    bool ok = WriteProfileString(kPreferencesSection, "ShowMusicFont", font);
    // The write stands left of "&& ok" so that it still runs after an earlier failure; the other
    // way round, the first failure would skip the remaining keys.
    ok = WriteProfileInt(kPreferencesSection, "ChordSymbolStyle", static_cast<int>(settings.ChordStyle())) && ok;
    ok = WriteProfileInt(kPreferencesSection, "ShowOptions", static_cast<int>(settings.ShowOptions())) && ok;
    ok = WriteProfileInt(kPreferencesSection, "DefaultMidiChannel", settings.DefaultMidiChannel()) && ok;
    ok = WriteProfileInt(kPreferencesSection, "DefaultMidiVolume", settings.DefaultMidiVolume()) && ok;
    ok = WriteProfileInt(kPreferencesSection, "MetronomeMidiTock", static_cast<int>(settings.MetronomeClick())) && ok;
    ok = WriteProfileInt(kPreferencesSection, "OptionalWarnings", static_cast<int>(settings.OptionalWarnings())) && ok;
    ok = WriteProfileInt(kPreferencesSection, "MeasurementUnits", settings.MeasurementUnits()) && ok;
    return ok;
}

bool ReadPreferences(DisplayOptions& options)
{
    // A fresh object supplies the fallbacks, so a missing key resets its member instead of keeping
    // what the caller's options held.
    const DisplayOptions defaults;
    options.delineation
        = static_cast<std::uint16_t>(GetProfileInt(kPreferencesSection, "Delineation", defaults.delineation));
    // The cast keeps the low eight bits, so a stored 256 would read as 0.
    for (const ByteKey& b : kBytes)
        options.*b.member = static_cast<std::uint8_t>(GetProfileInt(kPreferencesSection, b.key, defaults.*b.member));
    options.musicWindowOptions = static_cast<std::uint16_t>(GetProfileInt(kPreferencesSection, "MusicWindowOptions", 0));
    return true;
}

bool WritePreferences(const DisplayOptions& options)
{
    bool ok = WriteProfileInt(kPreferencesSection, "Delineation", options.delineation);
    for (const ByteKey& b : kBytes)
        ok = WriteProfileInt(kPreferencesSection, b.key, options.*b.member) && ok;
    ok = WriteProfileInt(kPreferencesSection, "MusicWindowOptions", options.musicWindowOptions) && ok;
    return ok;
}
