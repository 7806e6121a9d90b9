// Fitting a newly built score's music to the printer page: when not even
// one system fits a page at the printer's music size, the score takes the
// largest size at which one does (the bitmap music font at the smallest
// sizes) and, when asked, its lines are laid out again.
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
    if (std::min(plan.SystemsOnPage(0), plan.SystemsOnPage(1)) >= 1) {
        score.UpdatePageCount();
        score.UpdateLineCount();
        return true;
    }
    const int size = layout->LargestFittingMusicSize();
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
