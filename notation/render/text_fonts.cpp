/*
 * Builds each default font by adjusting a base record, or an empty one for labels, and passes the
 * user's font choice through the installed render services. The builders share no state.
 */
#include "notation/render/text_fonts.h"

#include "notation/render/render_services.h"

#include <cstring>

namespace {
// Clearing first and copying at most LF_FACESIZE - 1 characters keeps the name terminated, cutting
// a longer one.
void SetFace(LOGFONT& font, const char* face)
{
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
}
} // namespace

LOGFONT DefaultStaveNameLogFont()
{
    LOGFONT f = DefaultLogFont(false);
    f.lfHeight = -9;
    return f;
}

LOGFONT DefaultScoreTextLogFont()
{
    LOGFONT f = DefaultLogFont(true);
    f.lfHeight = 10;
    return f;
}

LOGFONT DefaultLabelLogFont()
{
    LOGFONT f;
    f.lfHeight = 8;
    f.lfWeight = FW_BOLD;
    SetFace(f, "Helv");
    return f;
}

LOGFONT DefaultChordLogFont()
{
    LOGFONT f = DefaultLogFont(true);
    f.lfHeight = -4;
    f.lfWeight = FW_BOLD;
    f.lfItalic = 1;
    return f;
}

LOGFONT DefaultNumberLogFont()
{
    LOGFONT f = DefaultLogFont(false);
    f.lfHeight = -16;
    return f;
}

int ChooseTextFont(void* owner, LOGFONT& font, bool effects, int& pointSize10)
{
    RenderServices* services = InstalledRenderServices();
    if (services == nullptr)
        return 0;
    // The dialog works on copies, so anything it writes before Cancel never reaches the caller.
    LOGFONT chosen = font;
    int size = pointSize10;
    if (!services->ChooseFont(owner, chosen, effects, size))
        return 0;
    font = chosen;
    pointSize10 = size;
    return 1;
}
