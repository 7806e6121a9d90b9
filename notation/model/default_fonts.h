// The two base LOGFONT records of the program's texts, from which the score's
// font table, the application's text fonts and the drawer's fonts start.
// Pure functions.
#pragma once

#include "platform/gdi/gdi_types.h"

// The serif base (Times New Roman, height -10, weight 400, TrueType output
// precision, draft quality, variable pitch, Roman family) when `serif` is
// set, else the sans-serif base (Arial, height -10, weight 400, stroke output
// and clip precision, draft quality, variable pitch, Swiss family). The face
// field is cleared before the face is copied in.
LOGFONT DefaultLogFont(bool serif);
// The default font of a text kind: the sans-serif base in bold with lfHeight
// 17 for kind 1 (titles), 13 for kinds 2 and 3, -10 for every other kind.
LOGFONT DefaultTextLogFont(int kind);
