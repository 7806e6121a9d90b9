/*
 * Runs two view commands, each through a dialog, and binds them in the command table, whose
 * callbacks drop the returned bool. The inspector hands the caret and its current strand straight
 * to its dialog. Duplicating carries one request through its steps: the dialog works on the
 * request's structure, the in-place editor is closed, a score is made from the request, and the
 * application opens a document from that score.
 */
#include "notation/shell/probe_duplicate_commands.h"

#include "notation/dialogs/bar_page_part_dialogs.h"
#include "notation/dialogs/item_probe_dialog.h"
#include "notation/score/score.h"
#include "notation/document/score_copies.h"
#include "notation/model/app_services.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/sxw_app.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/command_table.h"

#include <algorithm>

namespace {

void InspectDuplicateMenuUpdate(CCmdUI& ui)
{
    // Without services or a main frame the shortcut text is left alone; the caller has already set
    // the enabled state.
    AppServices* services = InstalledAppServices();
    if (CMainFrame* frame = services != nullptr ? services->MainFrame() : nullptr)
        frame->ShowMenuShortcut(ui);
}

} // namespace

bool RunItemInspectorAtCaret(CSxwView& view)
{
    if (view.GetScore() == nullptr)
        return false;
    // The item index never falls below 0: a display word of -1 gives item 0, the same as a caret
    // that highlights nothing.
    CR& caret = view.Caret();
    // The caret's item: the one it highlights, else its cell's head.
    const int item = caret.HighlightsItems() ? std::max(0, caret.DisplayWord()) : 0;
    return RunItemInspector(caret, caret.CurrentStrand(), item, std::string(), &view);
}

bool DuplicateParts(CSxwView& view)
{
    ::Score* score = view.GetScore();
    if (score == nullptr)
        return false;
    DuplicateSettings request;
    request.structure = score->Structure();
    // The dialog receives the structure with label hiding off, whatever the score's own setting.
    request.structure.SetHideStaveLabels(false);
    std::string templatePath;
    bool removeSpaces = false;
    CSxwApp* app = CSxwApp::Instance();
    QWidget* parent = app != nullptr && app->MainFrame() != nullptr ? static_cast<QWidget*>(app->MainFrame())
                                                                     : static_cast<QWidget*>(&view);
    const std::string templates = app != nullptr ? app->FolderPath(2) : std::string();
    // The in-place editor stays as it is while the dialog is open; on OK its
    // text goes into the score first, so the copy holds it.
    if (RunExtractPartsDialog(request.structure, templatePath, removeSpaces, parent, templates) != 1)
        return false;
    // An editor that does not close ends the command without a duplicate, although the dialog was
    // confirmed.
    if (!view.CloseEditor())
        return false;
    request.templateName = templatePath;
    request.respace = removeSpaces ? 1 : 0;
    std::unique_ptr<::Score> duplicate = MakeDuplicateScore(*score, request);
    if (duplicate == nullptr || app == nullptr)
        return false;
    // The new document copies the score; this one goes when the copy is made.
    app->NewFromScore(duplicate.get());
    return true;
}

void BindInspectAndDuplicateCommands(CSxwView& view, CommandTable& table)
{
    // The lambdas hold the view by reference, so it must outlive its entries in the table.
    table.On(
        kItemInspectorCommand, [&view](UINT) { RunItemInspectorAtCaret(view); },
        [&view](CCmdUI& ui) {
            // The score is tested first, so the caret is not asked for a cell without one.
            ui.Enable(view.GetScore() != nullptr && view.Caret().Cell() != nullptr);
            InspectDuplicateMenuUpdate(ui);
        });
    table.On(
        kDuplicatePartsCommand, [&view](UINT) { DuplicateParts(view); },
        [&view](CCmdUI& ui) {
            ui.Enable(view.GetScore() != nullptr);
            InspectDuplicateMenuUpdate(ui);
        });
}
