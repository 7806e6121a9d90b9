// Layout > Page format... (32872) and "Adjust margins..." (33009, the
// context menu of the margins): the "Page and score format" sheet on a
// working copy of the score's page plan, applied when confirmed. Of the
// sheet's pages only the horizontal one (left margin and stave width) is
// built so far; the vertical spacing, music font and text font pages and
// their commands (33007, 33008, 32875) are not.
// User-interface thread only.
#pragma once

#include "notation/commands/edit_executor.h"

class PageMetrics;
class Score;

// The callback of a page format command, or none for other ids.
EditCallback PageFormatCommandCallback(int id);

// Gives the score the page plan `plan` (layout units): the lines are laid out
// again when the stave width changed, else only the page and line counts are
// recomputed. False (nothing changed) when one system no longer fits a page.
bool ApplyPagePlan(Score& score, const PageMetrics& plan);
