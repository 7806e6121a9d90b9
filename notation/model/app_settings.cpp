/*
 * Supplies the default text fonts and maps text kinds onto the four stored fonts. The constructor
 * fills the fonts, while the other fields take their defaults from the class. Kinds 1 to 3 share
 * one font in both TextFont and SetTextFont, so changing any of them changes all three.
 */
#include "notation/model/app_settings.h"

#include <cstring>

namespace {
void SetFace(LOGFONT& font, const char* face)
{
    // Clearing first guarantees a terminator, because strncpy adds none when the name fills all
    // the characters it may copy.
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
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
        // Integer division drops the fraction towards zero: the default 17 gives 51 / 4 = 12, and
        // a height of -10 gives -7.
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
    switch (kind) {
    case 1:
    case 2:
    case 3:
        // The font is stored unscaled even for kinds 2 and 3, so a height of 20 set through kind 2
        // reads back as 15 there and as 20 for kind 1.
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
