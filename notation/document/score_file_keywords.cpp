/*
 * Holds the header keywords as text and finds the section id of a token by comparing it with each
 * entry from the front; the position of the match is the id. The entries must stay in the order of
 * the HeaderSection enumerators, because this lookup and Keyword() both rely on position.
 */
#include "notation/document/score_file_keywords.h"

// A list shorter than the array would still compile; the empty entries at its end would then match
// an empty token.
const std::array<std::string_view, kHeaderSectionCount> kScoreFileKeywords {
    "QSKSX:",
    "KEY--SIG:",
    "TIME-SIG:",
    "STAVES:",
    "SCOREKEY:",
    "STAVE:",
    "PARTS:",
    "PART:",
    "BARS:",
    "BARS_AT:",
    "LAYOUT_1:",
    "LAYOUT_2:",
    "ED_MODE:",
    "HEADTEXT:",
    "FOOTTEXT:",
    "TITLE:",
    "CREDIT:",
    "INDEX:",
    "STRINGS:",
    "LOGFONTS:",
    "PRINTER:",
    "CELL:",
    "CARET:",
    "GFRAME:",
    "PRINTFONT:",
    "TEMPO:",
    "SWING:",
    "PATCH:",
    "LAYOUT_3",
    "LAYOUT_4",
    "SCORESTYLE:",
    "VOLUME:",
    "PAN:",
    "DYNAMICS:",
    "TUNEFLAGS:",
    "VIEWFONT:",
    "COPYRIGHT:",
    "//",
    "SAVED_BY:",
    "RPOPTIONS:",
    "PART_2:",
    "CHORDSTYLE:",
    "PERCUSSION:",
    "OBJECTS:",
    "LAYOUT_5:",
    "LYRICFONT:",
    "LYRICMAP:",
    "NUMBERING:",
};

int ScoreFileKeywordIndex(std::string_view token)
{
    for (std::size_t i = 0; i < kScoreFileKeywords.size(); ++i) {
        if (kScoreFileKeywords[i] == token)
            return static_cast<int>(i);
    }
    return -1;
}
