/*
 * Fills in the base font records for the program's texts. `DefaultTextLogFont` starts from the
 * sans-serif record and changes only weight and height.
 */
#include "notation/model/default_fonts.h"

#include <cstring>

namespace {
void DefaultFontFace(LOGFONT& font, const char* face)
{
    // Clearing the field and copying at most `LF_FACESIZE - 1` characters guarantees a closing
    // zero, which `strncpy` alone does not for a long name.
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
}
} // namespace

LOGFONT DefaultLogFont(bool serif)
{
    LOGFONT f;
    f.lfHeight = -10;
    f.lfWeight = FW_NORMAL;
    f.lfCharSet = ANSI_CHARSET;
    f.lfQuality = DRAFT_QUALITY;
    if (serif) {
        f.lfOutPrecision = OUT_TT_PRECIS;
        f.lfClipPrecision = CLIP_DEFAULT_PRECIS;
        f.lfPitchAndFamily = VARIABLE_PITCH | FF_ROMAN;
        DefaultFontFace(f, "Times New Roman");
    } else {
        f.lfOutPrecision = OUT_STROKE_PRECIS;
        f.lfClipPrecision = CLIP_STROKE_PRECIS;
        f.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
        DefaultFontFace(f, "Arial");
    }
    return f;
}

// In a `LOGFONT` a positive height means the cell height and a negative one the character height,
// so 17 and -10 are not on the same scale.
LOGFONT DefaultTextLogFont(int kind)
{
    LOGFONT f = DefaultLogFont(false);
    f.lfWeight = FW_BOLD;
    switch (kind) {
    case 1:
        f.lfHeight = 17;
        break;
    case 2:
    case 3:
        f.lfHeight = 13;
        break;
    default:
        f.lfHeight = -10;
        break;
    }
    return f;
}
