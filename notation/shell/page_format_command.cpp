#include "notation/shell/page_format_command.h"

#include "notation/dialogs/property_sheet.h"
#include "notation/dialogs/sheets/horizontal_margins_page.h"
#include "notation/document/line_formatting.h"
#include "notation/document/score.h"
#include "notation/render/page_metrics.h"
#include "notation/shell/printer_page_layout.h"
#include "notation/shell/sxw_view.h"
#include "notation/shell/view_update_hint.h"
#include "platform/ui/message_box.h"

namespace {
constexpr int kPageFormatCommand = 32872;
constexpr int kAdjustMarginsCommand = 33009;

EditResult RunPageFormatSheet(EditView& editView)
{
    auto* view = dynamic_cast<CSxwView*>(&editView);
    ::Score* score = view != nullptr ? view->GetScore() : nullptr;
    PrinterPageLayout* layout = PrinterLayoutOf(score);
    if (layout == nullptr)
        return EditResult(false);
    PageMetrics working;
    working.CopyFor(layout->Metrics(), score);
    PropertySheet sheet(QStringLiteral("Page and score format"), view);
    sheet.AddPage(new CPpHrzLayout(working, [](int v) { return QString::number(v); }), QStringLiteral("Horiz."));
    sheet.Start(0);
    if (RunModal(sheet) != QDialog::Accepted)
        return EditResult(true); // cancelled: nothing changes
    view->HideCaret();
    const CaretPosition caret = view->CaretSavedPosition();
    const bool applied = ApplyPagePlan(*score, working);
    view->SendViewHint(static_cast<int>(ViewUpdateHint::kRelayout), 0, true);
    view->CaretGoTo(caret);
    view->ShowCaret();
    view->CaretScrollIntoView();
    if (!applied) {
        EditResult refused(false);
        refused.SetMessage(15033);
        return refused;
    }
    EditResult result(true);
    result.SetClearUndo(true);
    view->SetModified();
    return result;
}
} // namespace

bool ApplyPagePlan(::Score& score, const PageMetrics& plan)
{
    PrinterPageLayout* layout = PrinterLayoutOf(&score);
    if (layout == nullptr)
        return false;
    PageMetrics checked;
    checked.CopyFor(plan, &score);
    if (checked.SystemsOnPage(0) < 1 || checked.SystemsOnPage(1) < 1)
        return false;
    const bool widthChanged = checked.StaveWidth() != layout->Metrics().StaveWidth();
    layout->ApplyPlan(checked);
    if (widthChanged)
        FormatFrom(score, nullptr);
    score.UpdatePageCount();
    score.UpdateLineCount();
    return true;
}

EditCallback PageFormatCommandCallback(int id)
{
    if (id == kPageFormatCommand || id == kAdjustMarginsCommand)
        return RunPageFormatSheet;
    return {};
}
