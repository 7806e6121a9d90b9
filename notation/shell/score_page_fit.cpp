// Fitting a newly built score's music to the printer page: when not even
// one system fits a page at the printer's music size, the score takes the
// largest size at which one does, but no smaller than the smallest readable
// size (a system still deeper is printed in parts), and, when asked, its
// lines are laid out again.
#include "notation/document/line_formatting.h"
#include "notation/score/score.h"
#include "notation/shell/printer_page_layout.h"
#include "notation/shell/shell_score_services.h"
#include "platform/ui/message_box.h"

#include <algorithm>

bool ShellScoreServices::FitScoreToPage(Score& score, bool reformat) const
{
    PrinterPageLayout* layout = PrinterLayoutOf(&score);
    if (layout == nullptr)
        return true;
    // The layout's plan predates the score's staves: planned again for them.
    layout->RederiveDrawer();
    const PageMetrics& plan = layout->Metrics();
    if (plan.WholeSystemFits()) {
        score.UpdatePageCount();
        score.UpdateLineCount();
        return true;
    }
    // Never smaller than a musician reads: a system deeper than the page at
    // that size is printed in parts.
    const int size = std::max(layout->LargestFittingMusicSize(), layout->SmallestReadableMusicSize());
    if (size < 1) {
        SxMessageBox(nullptr,
            "This score is too deep for the printer page even at the smallest music size.\n\n"
            "Use fewer staves, less stave spacing or a larger page.",
            kMbOkButton | kMbWarningIcon);
        return false;
    }
    const PageFigures before = layout->Figures();
    layout->ApplyMusicFont(size <= 2 ? layout->DefaultMusicFontId() : before.musicFontId, size);
    score.FitStaveLabels();
    if (reformat)
        FormatFrom(score, nullptr);
    score.UpdatePageCount();
    score.UpdateLineCount();
    return true;
}
