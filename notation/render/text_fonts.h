// The default LOGFONT records of the score's texts (titles, headers, footers,
// lyrics, stave names, bar and page numbers, chord symbols, text items) and
// the choice of a TrueType font by the user. The score and the application
// settings start their font records from these. Pure functions except
// ChooseTextFont (user-interface thread).
#pragma once

#include "notation/model/default_fonts.h" // DefaultLogFont, DefaultTextLogFont
#include "platform/gdi/gdi_types.h"

// The sans-serif base with lfHeight -9: the font of stave names.
LOGFONT DefaultStaveNameLogFont();
// The serif base with lfHeight 10: the score's default text font.
LOGFONT DefaultScoreTextLogFont();
// Height 8, weight 700, face "Helv", every other field 0: the small bold
// font of symbol pictures and list controls.
LOGFONT DefaultLabelLogFont();
// The serif base with lfHeight -4, weight 700, italic: chord symbols.
LOGFONT DefaultChordLogFont();
// The sans-serif base with lfHeight -16: bar and page numbers.
LOGFONT DefaultNumberLogFont();

// Runs the font dialog of the installed render services (TrueType screen
// fonts only, with underline and strike-out when `effects` is set) on `font`
// and `pointSize10` (tenths of a point). Non-zero on OK with both updated;
// 0 on Cancel or without services, both unchanged.
int ChooseTextFont(void* owner, LOGFONT& font, bool effects, int& pointSize10);
