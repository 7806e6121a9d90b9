// The score view's selection and navigation commands: the block's scope
// (Select all staves, F9, and the one-part / all-parts pair of the edit-modes
// tool bar), Select whole piece and Go to bar... (Ctrl+G); and the lines'
// justification (Justify full / Justify left). They change the view's state
// only: no undo step is taken (justification marks the document modified).
#include "notation/shell/sxw_view.h"

#include "notation/commands/edit_executor.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/move_flags.h"
#include "notation/dialogs/bar_page_part_dialogs.h"
#include "notation/score/score.h"
#include "notation/model/app_services.h"
#include "notation/model/cell_tests.h"
#include "notation/model/display_options.h"
#include "notation/render/score_drawer.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/printer_page_layout.h"
#include "platform/ui/message_box.h"

namespace {

// The caret movement codes the whole-piece selection sends.
constexpr int kSelectionToStart = 19; // Ctrl+Home
constexpr int kSelectionExtendToEnd = 52; // Ctrl+Shift+End

void SelectionCommonUpdate(CCmdUI& ui)
{
    AppServices* services = InstalledAppServices();
    if (CMainFrame* frame = services != nullptr ? services->MainFrame() : nullptr)
        frame->ShowMenuShortcut(ui);
}

} // namespace

bool CSxwView::CaretOneStrandBlocks() const
{
    return (drawer_->Options().musicWindowOptions & 1u) != 0;
}

bool CSxwView::BlockActsOnOneStrand() const
{
    // A block acts on what it was made with (a drag over one stave keeps to
    // that stave in either scope); without one, the next block follows the
    // scope chosen.
    if (IsBlockSelected())
        return (selection_.Flags() & (BLOC::kScopeStrand | BLOC::kScopeStave)) != 0;
    return CaretOneStrandBlocks();
}

void CSxwView::RescopeBlock(bool onePart)
{
    if (!IsBlockSelected() || BlockActsOnOneStrand() == onePart)
        return;
    // The block keeps its extent; only the strands it acts on change.
    caret_.Hide();
    const std::uint32_t flags = selection_.Flags();
    caret_.EndBlock();
    caret_.BeginBlock((flags & 0x0C00u) | (onePart ? BLOC::kScopeStave : 0u));
    viewport()->update();
    caret_.Show();
}

void CSxwView::SetBlockScope(bool onePart)
{
    if (CaretOneStrandBlocks() != onePart) {
        DisplayOptions options = drawer_->Options();
        options.musicWindowOptions = static_cast<std::uint16_t>(options.musicWindowOptions ^ 1u);
        drawer_->SetOptions(options);
    }
    RescopeBlock(onePart);
}

void CSxwView::ToggleBlockScope()
{
    SetBlockScope(!BlockActsOnOneStrand());
}

void CSxwView::SelectWholePiece()
{
    caret_.Hide();
    CaretMove toStart;
    toStart.code = kSelectionToStart;
    toStart.amount = 1;
    caret_.Move(toStart);
    CaretMove toEnd;
    toEnd.code = kSelectionExtendToEnd;
    toEnd.amount = 1;
    toEnd.scroll = 1;
    caret_.Move(toEnd);
    RescopeBlock(false);
    viewport()->update();
    caret_.Show();
}

bool CSxwView::GoToBarCommand()
{
    ::Score* score = GetScore();
    if (score == nullptr)
        return false;
    const bool upbeat = drawer_->LeadInTime() != 0;
    const int strand = caret_.CurrentStrand();
    const Strand& cells = score->StrandAt(strand);
    // The cell where each bar starts: after its main bar line (the first bar
    // after the opening signatures).
    std::vector<int> starts { 1 };
    for (int k = 0; k < cells.Count(); ++k)
        if (CellHasMainBarline(&cells.CellAt(k)) != 0 && k + 1 < cells.Count())
            starts.push_back(k + 1);
    const int highest = static_cast<int>(starts.size()) - (upbeat ? 1 : 0);
    int bar = caret_.ShownBarNumber();
    if (RunGoToBarDialog(this, bar, highest) == 0)
        return true;
    const int target = upbeat ? bar : bar - 1;
    if (caret_.BarCounter() == target)
        return true;
    if (target < 0 || target >= static_cast<int>(starts.size()))
        return false;
    // An open syllable is written first and the editor follows the caret to
    // the new bar on its lyric line.
    const int lyricLine = IsTextEntryOpen() ? CaretEditorLyricLine() : -1;
    if (IsTextEntryOpen() && !CloseEditor())
        return false;
    caret_.Hide();
    caret_.EndBlock();
    CaretPosition at;
    at.strand = strand;
    at.cell = std::min(starts[static_cast<std::size_t>(target)], cells.Count() - 1);
    at.stepOffset = caret_.SavedPosition().stepOffset;
    caret_.GoTo(at);
    if (lyricLine >= 0)
        CaretEditLyricLine(lyricLine);
    ScrollInsertionIntoView();
    viewport()->update();
    caret_.Show();
    return caret_.BarCounter() == target;
}

void CSxwView::SetJustification(UINT id)
{
    PrinterPageLayout* layout = PrinterLayoutOf(GetScore());
    CScoreDrawer* scoreDrawer = layout != nullptr ? &layout->Drawer() : nullptr;
    bool on = true;
    if (id == cmd::LayoutJustifyLeft)
        on = false;
    else if (id != cmd::LayoutJustifyFull)
        on = !(scoreDrawer != nullptr ? scoreDrawer->IsJustified() : drawer_->IsJustified());
    caret_.Hide();
    if (scoreDrawer != nullptr)
        scoreDrawer->SetJustified(on);
    drawer_->SetJustified(on);
    dirty_ = true; // the picture is drawn again with the lines' new widths
    viewport()->update();
    caret_.Show();
    SetModified();
}

void CSxwView::TogglePrintEmptyStaves()
{
    PrinterPageLayout* layout = PrinterLayoutOf(GetScore());
    if (layout == nullptr)
        return;
    CScoreDrawer& printer = layout->Drawer();
    printer.SetPrintsEmptyStaves(!printer.PrintsEmptyStaves());
    SetModified();
}

void CSxwView::BindSelectionCommands()
{
    CommandTable& t = commands_;
    for (const UINT id : { cmd::LayoutJustifyFull, cmd::LayoutJustifyLeft })
        t.On(
            id, [this](UINT which) { SetJustification(which); },
            [this, id](CCmdUI& ui) {
                ui.Enable(GetScore() != nullptr);
                ui.SetRadio(drawer_->IsJustified() == (id == cmd::LayoutJustifyFull));
                SelectionCommonUpdate(ui);
            });
    // Layout > Justify turns the justification over.
    t.On(
        cmd::LayoutJustifyToggle, [this](UINT which) { SetJustification(which); },
        [this](CCmdUI& ui) {
            ui.Enable(GetScore() != nullptr);
            ui.SetCheck(drawer_->IsJustified());
            SelectionCommonUpdate(ui);
        });
    // Layout > Print empty staves: whether the printed pages keep the staves
    // that have no music on a system (the screen always shows them).
    t.On(
        cmd::LayoutPrintEmptyStaves, [this](UINT) { TogglePrintEmptyStaves(); },
        [this](CCmdUI& ui) {
            PrinterPageLayout* layout = PrinterLayoutOf(GetScore());
            ui.Enable(layout != nullptr);
            ui.SetCheck(layout != nullptr && layout->Drawer().PrintsEmptyStaves());
            SelectionCommonUpdate(ui);
        });
    // Select all staves (F9) and the edit-modes pair: the scope of the
    // selected block, else of the next one; their check marks say which.
    t.On(
        cmd::EditSelectStaves, [this](UINT) { ToggleBlockScope(); },
        [this](CCmdUI& ui) {
            ui.Enable(GetScore() != nullptr && CanExecute(EnableFlag::kNotPlaying));
            ui.SetCheck(!BlockActsOnOneStrand());
            SelectionCommonUpdate(ui);
        });
    t.On(
        cmd::EditSelectOneStrand, [this](UINT) { SetBlockScope(true); },
        [this](CCmdUI& ui) {
            ui.Enable(GetScore() != nullptr && NotPlaying());
            ui.SetCheck(BlockActsOnOneStrand());
            SelectionCommonUpdate(ui);
        });
    t.On(
        cmd::EditSelectAllStrands, [this](UINT) { SetBlockScope(false); },
        [this](CCmdUI& ui) {
            ui.Enable(GetScore() != nullptr && NotPlaying());
            ui.SetCheck(!BlockActsOnOneStrand());
            SelectionCommonUpdate(ui);
        });
    t.On(
        cmd::EditSelectAll, [this](UINT) { SelectWholePiece(); },
        [this](CCmdUI& ui) {
            ui.Enable(GetScore() != nullptr && NotPlaying());
            SelectionCommonUpdate(ui);
        });
    t.On(
        cmd::MoveToBar,
        [this](UINT) {
            if (!GoToBarCommand())
                Beep();
        },
        [this](CCmdUI& ui) {
            ui.Enable(GetScore() != nullptr && CanExecute(EnableFlag::kNotPlaying));
            SelectionCommonUpdate(ui);
        });
}
