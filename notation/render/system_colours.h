// The system colours the drawing uses (the user's desktop colours), by the
// index numbers the colour tables and pictures name them with. They are
// asked of the installed render services at every call, so a change of the
// desktop colours shows at the next drawing. Thread-safe as the installed
// services are (the shell's: user-interface thread).
#pragma once

#include "platform/core/geometry.h"

inline constexpr int COLOR_WINDOW = 5; // background of windows with text
inline constexpr int COLOR_WINDOWTEXT = 8; // text in windows
inline constexpr int COLOR_BTNFACE = 15; // face of buttons and dialogs
inline constexpr int COLOR_BTNTEXT = 18; // text on buttons

// The colour of a system colour index: the installed services' answer, or
// without services the fixed defaults (window white, window text black,
// button face 0xC0C0C0, button text black; black for any other index).
COLORREF SystemColour(int index);
// The fixed default of an index (what SystemColour answers without services).
COLORREF DefaultSystemColour(int index);
