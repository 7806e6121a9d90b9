// The score view's command table: view commands (refresh, caret modes and
// moves, zoom), the document's save commands, undo and redo, the status
// panes, printing, and the editing commands, which run through
// ViewEditRegistry and are disabled while no handler is registered.
#include "notation/shell/sxw_view.h"

#include "notation/model/app_services.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/view_edit_commands.h"
#include "platform/ui/message_box.h"
#include "platform/ui/virtual_keys.h"

namespace {
constexpr std::uint32_t kTabForward = 33033;
constexpr std::uint32_t kTabBack = 33034;
constexpr std::uint32_t kQueryPerformance = 32986;

// The last step of every update handler: the frame's shortcut text.
void CommonUpdate(CCmdUI& ui)
{
    AppServices* services = InstalledAppServices();
    if (CMainFrame* frame = services != nullptr ? services->MainFrame() : nullptr)
        frame->ShowMenuShortcut(ui);
}
} // namespace

void CSxwView::BindCommands()
{
    CommandTable& t = commands_;
    const auto update = [](std::function<void(CCmdUI&)> inner) -> CommandTable::UpdateHandler {
        return [inner = std::move(inner)](CCmdUI& ui) {
            if (inner)
                inner(ui);
            CommonUpdate(ui);
        };
    };
    const auto flagsUpdate = [this, update](std::uint32_t flags) {
        return update([this, flags](CCmdUI& ui) { ui.Enable(CanExecute(flags)); });
    };

    // ---- View commands -------------------------------------------------------------------
    t.On(
        cmd::ViewRefresh, [this](UINT) { Refresh(); }, update({}));
    t.On(
        kHighlightToggle, [this](UINT) { caret_.ToggleHighlight(); }, update({}));
    t.On(
        cmd::CaretModeSimple, [this](UINT) { caret_.SetHighlightItems(); },
        update([this](CCmdUI& ui) { ui.SetRadio(caret_.HighlightsItems()); }));
    t.On(
        cmd::CaretModeCompound, [this](UINT) { caret_.SetHighlightGroups(); },
        update([this](CCmdUI& ui) { ui.SetRadio(caret_.HighlightsGroups()); }));
    t.On(
        kTabForward, [this](UINT) { OnKeyDownNavigate(VK_TAB, 0); }, flagsUpdate(enable::kNotPlaying));
    t.On(
        kTabBack, [this](UINT) { OnKeyDownNavigate(VK_TAB, 1); }, flagsUpdate(enable::kNotPlaying));
    const struct {
        std::uint32_t id;
        unsigned key;
    } moves[] = { { cmd::PlayBack1, VK_HOME }, { cmd::PlayBack2, VK_LEFT }, { cmd::PlayBack4, VK_RIGHT },
        { cmd::PlayBack5, VK_END } };
    for (const auto& m : moves)
        t.On(
            m.id,
            [this, key = m.key](UINT) {
                caret_.Hide();
                caret_.KeyMove(key, 2, 1);
                caret_.Show();
            },
            flagsUpdate(enable::kNotPlaying | enable::kEditorClosed));
    t.On(
        kEscape,
        [this](UINT) {
            caret_.Hide();
            caret_.EndBlock();
            caret_.Show();
        },
        update({}));
    t.On(
        cmd::ViewZoomIn,
        [this](UINT) {
            if (!ZoomStep(1))
                Beep();
        },
        update({}));
    t.On(
        cmd::ViewZoomOut,
        [this](UINT) {
            if (!ZoomStep(-1))
                Beep();
        },
        update({}));

    // ---- The document: save, undo, redo ----------------------------------------------------
    t.On(
        cmd::FileSave, [this](UINT) { document_.Save(); }, update({}));
    t.On(
        cmd::FileSaveAs, [this](UINT) { document_.SaveAs(); }, update({}));
    t.On(
        cmd::EditUndo, [this](UINT) { Undo(); }, update([this](CCmdUI& ui) {
            const ScoreDocument& d = document_.Document();
            ui.Enable(NotPlaying() && d.IsCommandEnabled(cmd::EditUndo));
            const std::string text = d.MenuText(cmd::EditUndo);
            if (!text.empty())
                ui.SetText(text);
        }));
    t.On(
        cmd::EditRedo, [this](UINT) { Redo(); }, update([this](CCmdUI& ui) {
            const ScoreDocument& d = document_.Document();
            ui.Enable(NotPlaying() && d.IsCommandEnabled(cmd::EditRedo));
            const std::string text = d.MenuText(cmd::EditRedo);
            if (!text.empty())
                ui.SetText(text);
        }));

    t.On(
        kQueryPerformance, [this](UINT) { SxMessageBox(this, TimingReport(), kMbOkButton); }, update({}));

    // ---- Status panes ---------------------------------------------------------------------------
    t.OnUpdateRange(cmd::IndicatorBar, cmd::IndicatorPage, update([this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetText(PaneText(ui.Id()));
    }));

    // ---- Commands whose parts are not here yet: present and disabled ---------------------------
    const auto disabled = update([](CCmdUI& ui) { ui.Enable(false); });
    t.On(
        kContextMenuAtCaret, [](UINT) {}, disabled);

    BindPrintCommands();
    BindEditCommands();
}

void CSxwView::BindEditCommands()
{
    for (const ViewEditCommand& c : ViewEditCommands()) {
        const std::uint32_t id = c.id;
        commands_.On(
            id,
            [this, id](UINT) {
                const ViewEditCommand* command = FindViewEditCommand(id);
                const ViewEditHandler* handler = ViewEditRegistry::Find(id);
                if (command == nullptr || handler == nullptr)
                    return;
                ExecuteEditCommand(handler->run, handler->undoLabel, command->waitCursor);
            },
            [this, id](CCmdUI& ui) {
                const ViewEditCommand* command = FindViewEditCommand(id);
                const ViewEditHandler* handler = ViewEditRegistry::Find(id);
                bool on = command != nullptr && handler != nullptr && GetScore() != nullptr
                    && CanExecute(command->flags);
                if (on && handler->enabled)
                    on = handler->enabled(*this);
                ui.Enable(on);
                CommonUpdate(ui);
            });
    }
}
