#include "notation/shell/page_format_command.h"

#include "notation/dialogs/property_sheet.h"
#include "notation/dialogs/sheets/horizontal_margins_page.h"
#include "notation/dialogs/sheets/music_font_page.h"
#include "notation/dialogs/sheets/page_format_work.h"
#include "notation/dialogs/sheets/page_size_page.h"
#include "notation/dialogs/sheets/vertical_spacing_page.h"
#include "notation/document/line_formatting.h"
#include "notation/score/score.h"
#include "notation/render/page_metrics.h"
#include "notation/render/render_services.h"
#include "notation/shell/printer_page_layout.h"
#include "notation/shell/sxw_view.h"
#include "notation/shell/unit_formatter.h"
#include "notation/shell/view_update_hint.h"
#include "platform/ui/message_box.h"
#include "sxw32s/sxw32s.h"

#include <memory>

namespace {
constexpr int kPageFormatCommand = 32872;
constexpr int kAdjustMarginsCommand = 33009;
constexpr int kSpacingFirstPageCommand = 33007;
constexpr int kSpacingLaterPagesCommand = 33008;
constexpr int kMusicFontCommand = 32875;

// The sheet's pages, in tab order.
enum FormatSheetPage {
    kFormatSheetPageSize = 0,
    kFormatSheetFirstVertical = 1,
    kFormatSheetLaterVertical = 2,
    kFormatSheetHorizontal = 3,
    kFormatSheetFont = 4
};

int FormatSheetStartPage(int command)
{
    switch (command) {
    case kSpacingFirstPageCommand:
        return kFormatSheetFirstVertical;
    case kSpacingLaterPagesCommand:
        return kFormatSheetLaterVertical;
    case kMusicFontCommand:
        return kFormatSheetFont;
    case kAdjustMarginsCommand:
        return kFormatSheetHorizontal;
    default: // Page format...
        return kFormatSheetPageSize;
    }
}

// Whether the plan at music size `size` (points) prints: one whole system
// fits both page kinds, or, at no more than the smallest readable size, the
// system is printed in parts (it cannot stand whole at a size a musician
// reads). A larger size the user chose is not split: it is asked about.
bool FormatPlanFits(const ::Score& score, const PageMetrics& plan, int size)
{
    PageMetrics checked;
    checked.CopyFor(plan, &score);
    if (checked.WholeSystemFits())
        return true;
    return checked.SystemParts() > 1 && size <= PrinterPageLayout::kSmallestReadableMusicSize;
}

// The largest music size below the working copy's at which the plan prints
// (above); 0 when not even the smallest does.
int LargestFittingFormatSize(const ::Score& score, const PageFormatWork& work)
{
    for (int size = work.FontSize() - 1; size >= PageFormatWork::kSmallestSize; --size) {
        PageFormatWork smaller = work;
        smaller.SetFontSize(size);
        if (FormatPlanFits(score, smaller.metrics, size))
            return size;
    }
    return 0;
}

bool ChooseLyricFont(CSxwView* view, LOGFONT& font, int& pointSize10)
{
    RenderServices* services = InstalledRenderServices();
    return services != nullptr && services->ChooseFont(view, font, false, pointSize10);
}

EditResult RunPageFormatSheet(EditView& editView, int command)
{
    auto* view = dynamic_cast<CSxwView*>(&editView);
    ::Score* score = view != nullptr ? view->GetScore() : nullptr;
    PrinterPageLayout* layout = PrinterLayoutOf(score);
    if (layout == nullptr)
        return EditResult(false);
    PageFormatWork work(layout->Metrics(), layout->Printer(), layout->MusicSize(), ScalableMusicFontOffered());
    work.metrics.CopyFor(layout->Metrics(), score);
    score->LyricLogFont(work.lyricFont, false, false);
    const CDeviceCaps* app = AppDeviceCaps(1);
    const CDeviceCaps defaultPrinter
        = app != nullptr && app->valid != 0 && app->horzRes > 0 && app->vertRes > 0 ? *app
                                                                                    : layout->Printer();
    // One formatter for the music page and one for the default printer's;
    // a layout unit is the cell of the music size the sheet holds now.
    const C2Vect cell = work.CellOf(work.FontSize());
    auto units = std::make_shared<UnitFormatter>(layout->Printer(), cell);
    auto printerUnits = std::make_shared<UnitFormatter>(defaultPrinter, cell);
    PageFormatWork* shown = &work;
    const auto formatX = [units, shown](int v) {
        units->SetLayoutUnit(shown->CellOf(shown->FontSize()));
        return QString::fromStdString(units->HorizontalText(v, 0));
    };
    const auto formatY = [units, shown](int v) {
        units->SetLayoutUnit(shown->CellOf(shown->FontSize()));
        return QString::fromStdString(units->VerticalText(v, 0));
    };
    const auto pageText = [units, printerUnits, shown](const CDeviceCaps& device, bool vertical) {
        UnitFormatter& on = device == printerUnits->Device() ? *printerUnits : *units;
        on.SetLayoutUnit(shown->CellOf(shown->FontSize()));
        return QString::fromStdString(vertical ? on.PageHeightText() : on.PageWidthText());
    };

    // Every page's units list works the one formatter: the unit is one for
    // the program, so a choice on one page holds on all and is stored.
    const UnitsChoice unitsChoice{ [units](QComboBox* list) { units->AttachUnitList(list); },
        [units] { return units->OnUnitChosen(); } };
    PropertySheet sheet(QStringLiteral("Page and score format"), view);
    auto* sizePage = new CPpPgLayout(work, defaultPrinter, pageText, [](int number) { Warning0(number); });
    auto* firstVertical = new CPpVrtLayout(work.metrics, 0, formatY);
    auto* laterVertical = new CPpVrtLayout(work.metrics, 1, formatY);
    auto* horizontal = new CPpHrzLayout(work.metrics, formatX);
    sizePage->SetUnitsChoice(unitsChoice);
    firstVertical->SetUnitsChoice(unitsChoice);
    laterVertical->SetUnitsChoice(unitsChoice);
    horizontal->SetUnitsChoice(unitsChoice);
    sheet.AddPage(sizePage, QStringLiteral("Page format"));
    sheet.AddPage(firstVertical, QStringLiteral("Pg 1 vert."));
    sheet.AddPage(laterVertical, QStringLiteral("Pg 2 vert."));
    sheet.AddPage(horizontal, QStringLiteral("Horiz."));
    sheet.AddPage(new CPpPrnFont(work,
                      [view](LOGFONT& font, int& points10) { return ChooseLyricFont(view, font, points10); }),
        QStringLiteral("Font"));
    sheet.Start(FormatSheetStartPage(command));
    if (RunModal(sheet) != QDialog::Accepted)
        return EditResult(true); // cancelled: nothing changes
    EditResult applied = ApplyPageFormat(*view, work);
    // A new page plan cannot be taken back step by step: the history goes.
    if (applied.IsOk())
        applied.SetClearUndo(true);
    return applied;
}
} // namespace

EditResult ApplyPageFormat(CSxwView& view, PageFormatWork& work)
{
    ::Score* score = view.GetScore();
    PrinterPageLayout* layout = PrinterLayoutOf(score);
    if (layout == nullptr)
        return EditResult(false);
    if (!FormatPlanFits(*score, work.metrics, work.FontSize())) {
        const int size = LargestFittingFormatSize(*score, work);
        if (size == 0) {
            EditResult refused(false);
            refused.SetMessage(15033);
            return refused;
        }
        if (!view.AskYesNo(16002))
            return EditResult(false); // the user keeps the score as it is
        work.SetFontSize(size);
    }
    view.HideCaret();
    const CaretPosition caret = view.CaretSavedPosition();
    const bool widthChanged = work.metrics.StaveWidth() != layout->Metrics().StaveWidth();
    const bool newPrinter = !(work.printer == layout->Printer());
    layout->ApplyPlanAtSize(work.metrics, work.FontSize(), newPrinter ? &work.printer : nullptr);
    if (work.lyricChanged)
        score->SetLyricFont(work.lyricFont);
    if (widthChanged)
        FormatFrom(*score, nullptr);
    score->UpdatePageCount();
    score->UpdateLineCount();
    view.SendViewHint(static_cast<int>(ViewUpdateHint::kRelayout), 0, true);
    if (work.lyricChanged)
        view.RefitLyrics();
    view.CaretGoTo(caret);
    view.ShowCaret();
    view.CaretScrollIntoView();
    view.SetModified();
    return EditResult(true);
}

EditResult CSxwView::WidenStaveRoom(::Score& score, int margin)
{
    PrinterPageLayout* layout = PrinterLayoutOf(&score);
    if (&score != GetScore() || layout == nullptr)
        return EditView::WidenStaveRoom(score, margin);
    if (margin <= 0)
        return EditResult(false);
    // The format sheet's working copy with only the stave room changed; the
    // margins stay where they are.
    PageFormatWork work(layout->Metrics(), layout->Printer(), layout->MusicSize(), ScalableMusicFontOffered());
    work.metrics.CopyFor(layout->Metrics(), &score);
    work.preserveAspect = false;
    work.metrics.SetStaveGap(margin);
    return ApplyPageFormat(*this, work);
}

EditCallback PageFormatCommandCallback(int id)
{
    switch (id) {
    case kPageFormatCommand:
    case kAdjustMarginsCommand:
    case kSpacingFirstPageCommand:
    case kSpacingLaterPagesCommand:
    case kMusicFontCommand:
        return [id](EditView& view) { return RunPageFormatSheet(view, id); };
    default:
        return {};
    }
}

bool ScalableMusicFontOffered()
{
    RenderServices* services = InstalledRenderServices();
    return services != nullptr && services->EmbeddedFontFlag() != 0;
}
