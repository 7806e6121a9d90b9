/*
 * Keeps the program's default fonts and preferences, and moves the preferences to and from the
 * profile section. Seven text kinds share four stored fonts: TextFont and SetTextFont both map a
 * kind to its slot, so a change to one mapping must be matched in the other. ReadPreferences and
 * WritePreferences must likewise agree on entry names and formats. The text fonts are set up by
 * the constructor and take no part in either.
 */
#include "notation/shell/app_settings.h"

#include "platform/profile/profile.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr char kSection[] = "preferences";

void SetFace(LOGFONT& font, const char* face)
{
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    // strncpy writes no terminator when the name fills the whole count, so the last place is
    // closed by hand.
    font.lfFaceName[LF_FACESIZE - 1] = '\0';
}

// The default font of texts: Arial, height -10, normal weight, stroke output,
// stroke clipping, draft quality, variable pitch, Swiss family.
LOGFONT PlainTextFont()
{
    LOGFONT f;
    f.lfHeight = -10;
    f.lfWeight = FW_NORMAL;
    f.lfOutPrecision = OUT_STROKE_PRECIS;
    f.lfClipPrecision = CLIP_STROKE_PRECIS;
    f.lfQuality = DRAFT_QUALITY;
    f.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    SetFace(f, "Arial");
    return f;
}
} // namespace

AppSettings::AppSettings()
{
    fonts_[0] = PlainTextFont(); // titles
    fonts_[0].lfHeight = 17;
    fonts_[0].lfWeight = FW_BOLD;
    fonts_[1] = PlainTextFont(); // headers and footers
    fonts_[1].lfWeight = FW_BOLD;
    fonts_[2] = PlainTextFont(); // other texts
    // Starts from an empty LOGFONT rather than the plain text font, so the stroke output and
    // clipping settings are not carried over.
    fonts_[3] = LOGFONT {}; // lyrics
    fonts_[3].lfHeight = 10;
    fonts_[3].lfWeight = FW_NORMAL;
    fonts_[3].lfOutPrecision = OUT_TT_PRECIS;
    fonts_[3].lfQuality = DRAFT_QUALITY;
    fonts_[3].lfPitchAndFamily = VARIABLE_PITCH | FF_ROMAN;
    SetFace(fonts_[3], "Times New Roman");
}

void AppSettings::SetShowOption(std::uint32_t mask, bool on)
{
    if (on)
        showOptions_ |= mask;
    else
        showOptions_ &= ~mask;
}

int AppSettings::MetronomeMode() const
{
    const bool bar = HasShowOption(kMetronomeBarOnly);
    const bool beat = HasShowOption(kMetronomeBeatOnly);
    // Both bits together give 0, the beat bit alone gives 2, and the bar bit alone or neither
    // gives 1.
    if (bar && beat)
        return 0;
    if (beat)
        return 2;
    return 1;
}

LOGFONT AppSettings::TextFont(int kind) const
{
    switch (kind) {
    case 1:
        return fonts_[0];
    case 2:
    case 3: {
        LOGFONT f = fonts_[0];
        // Kinds 2 and 3 have no font of their own: they take the title font at three quarters of
        // its height, in integer arithmetic, so the default 17 gives 51 / 4 = 12.
        f.lfHeight = f.lfHeight * 3 / 4;
        return f;
    }
    case 4:
    case 5:
        return fonts_[1];
    case 7:
        return fonts_[3];
    default:
        return fonts_[2];
    }
}

void AppSettings::SetTextFont(int kind, const LOGFONT& font)
{
    // Kinds 1 to 3 share slot 0, and 4 and 5 share slot 1, so setting one changes its whole group.
    // A kind outside 1 to 7 is ignored here, though TextFont answers it with slot 2.
    switch (kind) {
    case 1:
    case 2:
    case 3:
        fonts_[0] = font;
        break;
    case 4:
    case 5:
        fonts_[1] = font;
        break;
    case 6:
        fonts_[2] = font;
        break;
    case 7:
        fonts_[3] = font;
        break;
    default:
        break;
    }
}

bool AppSettings::ReadPreferences()
{
    showOptions_ = static_cast<std::uint32_t>(GetProfileInt(kSection, "ShowOptions", 0));
    char current[64];
    // The present values serve as the default text, so a missing entry reads back as what is
    // already set; the other entries fall back to fixed defaults instead.
    std::snprintf(current, sizeof current, "%d %d %d", musicFontId_, musicFontScale_.x, musicFontScale_.y);
    const std::string font = GetProfileString(kSection, "ShowMusicFont", current);
    int id = 0;
    int sx = 0;
    int sy = 0;
    // The numbers go into locals first and count only if all three are read: "2 5" changes
    // nothing.
    if (std::sscanf(font.c_str(), "%d %d %d", &id, &sx, &sy) == 3) {
        musicFontId_ = id;
        musicFontScale_ = C2Vect(sx, sy);
    }
    chordStyle_ = static_cast<std::uint32_t>(
        GetProfileInt(kSection, "ChordSymbolStyle", static_cast<int>(kDefaultChordStyle)));
    midiChannel_ = static_cast<std::int16_t>(GetProfileInt(kSection, "DefaultMidiChannel", 0));
    midiVolume_ = static_cast<std::int16_t>(GetProfileInt(kSection, "DefaultMidiVolume", 127));
    metronomeClick_ = static_cast<std::uint32_t>(
        GetProfileInt(kSection, "MetronomeMidiTock", static_cast<int>(kDefaultMetronomeClick)));
    // The default -1 becomes 0xFFFFFFFF, so without an entry every warning bit is on.
    optionalWarnings_ = static_cast<std::uint32_t>(GetProfileInt(kSection, "OptionalWarnings", -1));
    measurementUnits_ = GetProfileInt(kSection, "MeasurementUnits", 0);
    return true;
}

bool AppSettings::WritePreferences() const
{
    char font[64];
    std::snprintf(font, sizeof font, "%d %d %d", musicFontId_, musicFontScale_.x, musicFontScale_.y);
    bool ok = WriteProfileString(kSection, "ShowMusicFont", font);
    // The write stands before "&& ok" so that it runs even after an earlier one failed; the other
    // way round, the first failure would skip all later entries. The result is true only if each
    // write succeeded.
    ok = WriteProfileInt(kSection, "ChordSymbolStyle", static_cast<int>(chordStyle_)) && ok;
    ok = WriteProfileInt(kSection, "ShowOptions", static_cast<int>(showOptions_)) && ok;
    ok = WriteProfileInt(kSection, "DefaultMidiChannel", midiChannel_) && ok;
    ok = WriteProfileInt(kSection, "DefaultMidiVolume", midiVolume_) && ok;
    ok = WriteProfileInt(kSection, "MetronomeMidiTock", static_cast<int>(metronomeClick_)) && ok;
    ok = WriteProfileInt(kSection, "OptionalWarnings", static_cast<int>(optionalWarnings_)) && ok;
    ok = WriteProfileInt(kSection, "MeasurementUnits", measurementUnits_) && ok;
    return ok;
}
