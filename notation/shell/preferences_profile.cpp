#include "notation/shell/preferences_profile.h"

#include "notation/model/app_settings.h"
#include "notation/model/display_options.h"
#include "platform/profile/profile.h"

#include <cstdio>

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

bool ReadPreferences(AppSettings& settings)
{
    settings.SetShowOptions(static_cast<std::uint32_t>(GetProfileInt(kSection, "ShowOptions", 0)));
    char current[64];
    std::snprintf(current, sizeof current, "%d %d %d", settings.MusicFontId(),
        static_cast<int>(settings.MusicFontScale().x), static_cast<int>(settings.MusicFontScale().y));
    const std::string font = GetProfileString(kSection, "ShowMusicFont", current);
    int id = 0;
    int sx = 0;
    int sy = 0;
    if (std::sscanf(font.c_str(), "%d %d %d", &id, &sx, &sy) == 3) {
        settings.SetMusicFontId(id);
        settings.SetMusicFontScale(CPoint(sx, sy));
    }
    settings.SetChordStyle(static_cast<std::uint32_t>(
        GetProfileInt(kSection, "ChordSymbolStyle", static_cast<int>(AppSettings::kDefaultChordStyle))));
    settings.SetDefaultMidiChannel(
        static_cast<std::int16_t>(GetProfileInt(kSection, "DefaultMidiChannel", 0)));
    settings.SetDefaultMidiVolume(
        static_cast<std::int16_t>(GetProfileInt(kSection, "DefaultMidiVolume", 127)));
    settings.SetMetronomeClick(static_cast<std::uint32_t>(
        GetProfileInt(kSection, "MetronomeMidiTock", static_cast<int>(AppSettings::kDefaultMetronomeClick))));
    settings.SetOptionalWarnings(static_cast<std::uint32_t>(GetProfileInt(kSection, "OptionalWarnings", -1)));
    settings.SetMeasurementUnits(GetProfileInt(kSection, "MeasurementUnits", 0));
    return true;
}

bool WritePreferences(const AppSettings& settings)
{
    char font[64];
    std::snprintf(font, sizeof font, "%d %d %d", settings.MusicFontId(),
        static_cast<int>(settings.MusicFontScale().x), static_cast<int>(settings.MusicFontScale().y));
    bool ok = WriteProfileString(kSection, "ShowMusicFont", font);
    ok = WriteProfileInt(kSection, "ChordSymbolStyle", static_cast<int>(settings.ChordStyle())) && ok;
    ok = WriteProfileInt(kSection, "ShowOptions", static_cast<int>(settings.ShowOptions())) && ok;
    ok = WriteProfileInt(kSection, "DefaultMidiChannel", settings.DefaultMidiChannel()) && ok;
    ok = WriteProfileInt(kSection, "DefaultMidiVolume", settings.DefaultMidiVolume()) && ok;
    ok = WriteProfileInt(kSection, "MetronomeMidiTock", static_cast<int>(settings.MetronomeClick())) && ok;
    ok = WriteProfileInt(kSection, "OptionalWarnings", static_cast<int>(settings.OptionalWarnings())) && ok;
    ok = WriteProfileInt(kSection, "MeasurementUnits", settings.MeasurementUnits()) && ok;
    return ok;
}

bool ReadPreferences(DisplayOptions& options)
{
    const DisplayOptions defaults;
    options.delineation
        = static_cast<std::uint16_t>(GetProfileInt(kSection, "Delineation", defaults.delineation));
    for (const ByteKey& b : kBytes)
        options.*b.member = static_cast<std::uint8_t>(GetProfileInt(kSection, b.key, defaults.*b.member));
    options.musicWindowOptions = static_cast<std::uint16_t>(GetProfileInt(kSection, "MusicWindowOptions", 0));
    return true;
}

bool WritePreferences(const DisplayOptions& options)
{
    bool ok = WriteProfileInt(kSection, "Delineation", options.delineation);
    for (const ByteKey& b : kBytes)
        ok = WriteProfileInt(kSection, b.key, options.*b.member) && ok;
    ok = WriteProfileInt(kSection, "MusicWindowOptions", options.musicWindowOptions) && ok;
    return ok;
}
