#include "notation/shell/shell_score_services.h"

#include "notation/shell/printer_page_layout.h"
#include "notation/shell/sxw_view.h"

std::unique_ptr<ScorePageLayout> ShellScoreServices::CreatePageLayout(ScoreLayout& score) const
{
    return std::make_unique<PrinterPageLayout>(score);
}

bool ShellScoreServices::BeginFileWrite(
    CaretPosition& caret, std::int32_t& fontId, std::int32_t& scaleX, std::int32_t& scaleY) const
{
    CSxwView* view = activeView_ ? activeView_() : nullptr;
    if (view == nullptr || view->GetScore() == nullptr)
        return false;
    // The caret is the view's; the view's font and scale stay the score's own.
    const ::Score* score = view->GetScore();
    caret = view->Caret().SavedPosition();
    fontId = score->ViewFontId();
    scaleX = score->ViewScaleX();
    scaleY = score->ViewScaleY();
    return true;
}
