/*
 * Holds the display settings and answers which show byte applies to an item class. The override is
 * consulted before the individual bytes.
 */
#include "notation/model/display_options.h"

#include "notation/model/app_services.h"

// The member defaults are already in place here, so they remain when no application template is
// installed.
DisplayOptions::DisplayOptions(bool fromApplication)
{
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
    // With the override at 0, `ShowMask` returns 0 whatever the other bytes hold.
    delineation = 0;
    musicWindowOptions = 0;
    showGhost = 0;
    showBarline = 0;
    showText = 0;
    showOther = 0;
    showEnd = 0;
    showStart = 0;
    showControlBrackets = 0;
    showLinefeed = 0;
    showOverride = 0;
}

std::uint8_t DisplayOptions::ShowMask(int kind) const
{
    if (showOverride == 0)
        return 0;
    if (showOverride == 2)
        return 0xFF;
    switch (kind) {
    case End:
        return showEnd;
    case Start:
        return showStart;
    case Ghost:
        return showGhost;
    case Barline:
        return showBarline;
    case ControlBrackets:
        return showControlBrackets;
    case Text:
        return showText;
    // Takes `Other` and any unknown class; line feeds have no class here, so `showLinefeed` is not
    // reachable through this method.
    default:
        return showOther;
    }
}
