// Scores built from other scores: the selection score that the copy command
// puts on the clipboard, the duplicate of chosen parts, and the tidying of a
// score before it goes to the clipboard or into a template. Each new score
// gets its own text store: texts, fonts and lyric objects are copied from
// the source, which is only read (its range's cursors are moved and put
// back).
//
// They walk the music with the score cursor and live in the score
// operations library above the cursors. User-interface thread.
#pragma once

#include "notation/score/score_structure.h"

#include <cstdint>
#include <memory>
#include <string>

class BLOC;
class Score;

// What the duplicate dialog fills: the parts chosen (as a structure), a
// template whose layout the duplicate takes (may be empty), a value the
// build does not read, and the respace option.
struct DuplicateSettings {
    ScoreStructure structure;
    std::string templateName;
    std::int32_t unused = 0;
    std::int32_t respace = 0;
};

// The score of a selection: the parts in the range's scope (the current
// strand, the current stave or all), each holding the selected cells
// framed by a start and an end cell carrying the context at the range's
// ends; the start settings in force at the range's start. Null when the
// score cannot be made. The range's current strand is restored.
std::unique_ptr<Score> MakeSelectionScore(Score& source, BLOC& range);
// Strand i of the target := the selected cells of the source's part p,
// framed and tidied at both ends; false when a cell cannot be appended.
bool CopyPartSelection(Score& target, int i, int p, Score& source, BLOC& range);
// Before a score goes to the clipboard: staves renumbered, a single part's
// multi-bar rest markers removed, first ties cleared, redundant extra bar
// lines and unpaired hairpins removed, end changes stripped.
void TidyForClipboard(Score& score);
// The duplicate of the chosen parts of a score with all their music, laid
// out after the template when one is named. Null when it cannot be made.
std::unique_ptr<Score> MakeDuplicateScore(Score& source, const DuplicateSettings& settings);
// Before a copy is written as a template: every strand completed to the end
// and aligned, the bars checked, the bar index and line table rebuilt.
void TidyForTemplate(Score& score);
