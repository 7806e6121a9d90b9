// Fitting a newly built score's music to the printer page: when not even
// one system fits a page at the printer's music size, the score takes the
// music size ScoreLayout::FitMusicSizeToPage chooses and, when asked, its
// lines are laid out again.
#include "notation/document/line_formatting.h"
#include "notation/score/score.h"
#include "notation/shell/printer_page_layout.h"
#include "notation/shell/shell_score_services.h"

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
    score.FitMusicSizeToPage();
    score.FitStaveLabels();
    if (reformat)
        FormatFrom(score, nullptr);
    score.UpdatePageCount();
    score.UpdateLineCount();
    return true;
}
