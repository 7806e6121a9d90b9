// The main frame's commands, the entry note, the common update step and the
// shortcut layer.
#include "notation/shell/main_frame.h"

#include "notation/model/app_services.h"
#include "notation/model/item_edits.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/render/colour_tables.h"
#include "notation/res/command_ids.h"
#include "notation/shell/frame_imports.h"
#include "notation/shell/frame_play_in.h"
#include "notation/shell/midi_devices_dialog.h"
#include "notation/shell/score_doc_template.h"
#include "notation/shell/preferences_profile.h"
#include "notation/shell/shortcut_editor_rules.h"
#include "notation/shell/sxw_view.h"
#include "notation/dialogs/command_list_dialog.h"
#include "notation/dialogs/global_preferences.h"
#include "notation/shell/shell_messages.h"
#include "notation/shell/structure_sizes_dialog.h"
#include "notation/shell/sxw_app.h"
#include "platform/ui/key_translation.h"
#include "platform/ui/message_box.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>

namespace {
// Connects the frame's commands to their handlers, keeps the entry note, and turns key presses
// into commands. BindCommands fills the command table and wraps its update handlers in
// WithShortcut, so that menu texts show the keys currently assigned. A key press goes through
// TranslateShortcut to RunShortcutCommand, which looks it up in the same shortcuts_ table and
// carries out the command as WM_COMMAND. The shortcut editor changes that table, so menus and keys
// follow it together. The import and play-in helpers must exist before BindCommands runs, as it
// lets them add their own entries.
constexpr unsigned kDefaultBeep = 0x00;
// Flattening and lengthening refuse with this sound, sharpening and shortening with the default
// one, so the two directions can be told apart by ear.
constexpr unsigned kWarningBeep = 0x30;
} // namespace

void CMainFrame::OnColourScheme()
{
    if (!EditColourScheme(static_cast<QWidget*>(this)))
        return;
    // The in-place text editors take the new highlight colour.
    const auto highlight = static_cast<LPARAM>(SchemeColour(kColourHighlight, 0));
    // Without a document template the loop runs over an empty list, so the new colours can be
    // chosen with no template set up.
    for (ScoreViewLink* view : app_.DocTemplate() ? app_.DocTemplate()->Views() : std::vector<ScoreViewLink*> {})
        view->ViewMessage(WM_SX_EDITCOLOUR, 0, highlight);
    // Hint 9: the colours changed; every score view repaints.
    app_.UpdateAllScoreViews(9, nullptr);
}

void CMainFrame::OnKeyboardShortcuts()
{
    // The editor works on a copy of the rows, so any answer but 1 leaves both the table and the
    // keyboard file as they were.
    std::vector<ShortcutRecord> rows = ShortcutRecordsOf(shortcuts_);
    const TableShortcutRules rules;
    if (RunShortcutsEditor(this, rows, rules) != 1)
        return;
    // The table takes the edited rows before the file is written, since the file is written from
    // the table.
    AssignShortcutRecords(shortcuts_, rows);
    shortcuts_.WriteKeyboardFile(KeyboardFilePath());
}

void CMainFrame::OnGlobalPreferences()
{
    // These values go to the dialog when no score view is active; otherwise the active view's
    // music font and scale factors replace them.
    int fontId = -1;
    POINT scale { 6, 2 };
    if (auto* view = dynamic_cast<CSxwView*>(ActiveScoreView())) {
        fontId = view->Drawer().MusicFontId();
        const CSize factors = view->Drawer().Metrics().ScaleFactors();
        scale = POINT { factors.cx, factors.cy };
    }
    GlobalPreferencesHooks hooks;
    hooks.writePreferences = [](const AppSettings& settings) { WritePreferences(settings); };
    // Starts the note at once and ends it from a timer, so the dialog stays responsive while it
    // sounds. With the frame as the timer's context, the pending note-off is dropped if the frame
    // is destroyed first.
    hooks.playTimedNote = [this](std::uint32_t message, int milliseconds) {
        midi_->NoteOn(message);
        QTimer::singleShot(milliseconds, this, [this, message] { midi_->NoteOff(message); });
    };
    hooks.autoSaveFolder = app_.FolderPath(7);
    EditPreferences(app_.Settings(), fontId, scale, this, hooks);
    // Whatever the answer, the connections and the timer follow the settings.
    midi_->SetThruOff(app_.Settings().HasShowOption(AppSettings::kMidiThruOff));
    ConnectMidiAsAllowed(true);
    if (app_.Settings().HasShowOption(AppSettings::kAutoSaveOff))
        StopAutoSave();
    else
        StartAutoSave();
}

void CMainFrame::OnCommandList()
{
    // Key names are looked up in the live table when the dialog asks for them, so it lists the
    // current assignments.
    CommandListDlg dialog([this](int id) { return shortcuts_.KeyNamesFor(static_cast<std::uint32_t>(id)); },
        [this](std::uint32_t data, int command) { app_.WinHelp(data, static_cast<unsigned>(command)); }, this);
    RunModal(dialog);
}

CommandTable::UpdateHandler CMainFrame::WithShortcut(CommandTable::UpdateHandler inner) const
{
    // The inner handler runs first because it may set the item's text, and the key name must be
    // added to the final text. An empty inner handler leaves just the key name step.
    return [this, inner = std::move(inner)](CCmdUI& ui) {
        if (inner)
            inner(ui);
        ShowMenuShortcut(ui);
    };
}

void CMainFrame::ShowMenuShortcut(CCmdUI& ui) const
{
    // Only menu items with an id and a text get a key name; buttons and status panes pass through
    // here unchanged.
    if (!ui.IsMenuItem() || ui.Id() == 0 || ui.Text().empty())
        return;
    const KEYSHORTCUT* row = shortcuts_.FirstRowFor(ui.Id());
    // Cuts off the key name left by an earlier update, or names would pile up: "Undo" plus a tab
    // and a key becomes "Undo" again. A text without a tab is kept whole. A command that has lost
    // its shortcut thereby loses the old key name too.
    std::string text = ui.Text().substr(0, ui.Text().find('\t'));
    if (row != nullptr)
        text += "\t" + row->KeyName();
    ui.SetText(text);
}

void CMainFrame::BindCommands()
{
    CommandTable& t = commands_;
    const auto plain = WithShortcut();
    t.On(
        cmd::EntryShorter, [this](UINT) { EntryShorter(true); }, plain);
    t.On(
        cmd::EntryLonger, [this](UINT) { EntryLonger(true); }, plain);
    t.On(
        cmd::EntryFlatten, [this](UINT) { EntryFlatten(true); }, plain);
    t.On(
        cmd::EntrySharpen, [this](UINT) { EntrySharpen(true); }, plain);
    t.OnRange(
        cmd::EntryBreve, cmd::EntryHemidemisemiquaver,
        [this](UINT id) {
            NOTE note = entryNote_;
            // The distance from the first id is the note value: EntryBreve gives 0, the next id 1.
            // The ids in this range must therefore stay consecutive and run from long to short.
            ItemSetValue(&note, static_cast<int>(id - cmd::EntryBreve));
            entryNote_ = note;
        },
        plain);
    BindChordCommands();
    // The command itself does nothing here; the entries give these ids an update step with their
    // key name.
    for (const UINT id : { cmd::NoteBarButton1, cmd::NoteBarButton2, cmd::PianoControl1, cmd::PianoControl2 })
        t.On(
            id, [](UINT) {}, plain);

    // The caret-mode buttons when no score view takes them: disabled, the
    // single-item mode marked.
    for (const UINT id : { cmd::CaretModeCompound, cmd::CaretModeSimple })
        t.On(
            id, [](UINT) {}, WithShortcut([this](CCmdUI& ui) {
                const int mode = ActiveCaretMode();
                ui.Enable(mode != -1);
                // Bit 2 of the mode picks the button: set marks the single-item one, clear the
                // compound one. A mode of -1 has every bit set, so the single-item button is
                // marked while both are disabled.
                ui.SetRadio(((mode & 2) != 0) == (ui.Id() == cmd::CaretModeSimple));
            }));

    // Play and stop when no view takes them.
    const auto playUpdate = WithShortcut([this](CCmdUI& ui) {
        const bool playing = playing_ != 0;
        // Enabled only during playback with an output present, which fits the handlers below: at
        // frame level both play commands stop and neither starts.
        ui.Enable(midiOutputPresent_ && playing);
        ui.SetCheck(playing ? 1 : 0);
    });
    t.On(
        cmd::MidiPlay, [this](UINT) { StopPlayback(); }, playUpdate);
    t.On(
        cmd::MidiPlayAndTrack, [this](UINT) { StopPlayback(); }, playUpdate);

    // Windows.
    t.On(
        cmd::WindowTile, [this](UINT) { mdi_->tileSubWindows(); },
        WithShortcut([this](CCmdUI& ui) { ui.Enable(!mdi_->subWindowList().isEmpty()); }));
    t.On(
        cmd::WindowNext, [this](UINT) { mdi_->activateNextSubWindow(); }, plain);
    t.On(
        cmd::WindowPrevious, [this](UINT) { mdi_->activatePreviousSubWindow(); }, plain);
    t.On(
        cmd::WindowCloseAll, [this](UINT) { OnCloseAll(); }, plain);
    // File > Close closes the active score window (which asks to save a
    // modified score first).
    t.On(
        cmd::FileClose,
        [this](UINT) {
            if (QMdiSubWindow* active = mdi_->activeSubWindow())
                active->close();
        },
        WithShortcut([this](CCmdUI& ui) { ui.Enable(mdi_->activeSubWindow() != nullptr); }));
    t.On(
        cmd::ViewToolbars, [this](UINT) { OnToolBarsDialog(); }, plain);
    t.On(
        cmd::ViewColourScheme, [this](UINT) { OnColourScheme(); }, plain);
    t.On(
        cmd::ViewKeyboardShortcuts, [this](UINT) { OnKeyboardShortcuts(); }, plain);
    t.On(
        cmd::ViewGlobalPreferences, [this](UINT) { OnGlobalPreferences(); }, plain);
    t.On(
        cmd::HelpCommandList, [this](UINT) { OnCommandList(); }, plain);

    // MIDI connections.
    t.On(
        cmd::MidiConnectionIn, [this](UINT) { OnMidiConnection(true); }, WithShortcut([this](CCmdUI& ui) {
            // The setting is kept as an "off" option, so it is negated here. A connection that is
            // open but not allowed shows no check mark, and nothing can be switched during
            // playback.
            const bool allowed = !app_.Settings().HasShowOption(AppSettings::kMidiInputOff);
            ui.SetCheck(allowed && midi_->IsInputOpen() ? 1 : 0);
            ui.Enable(allowed && playing_ == 0);
        }));
    t.On(
        cmd::MidiConnectionOut, [this](UINT) { OnMidiConnection(false); }, WithShortcut([this](CCmdUI& ui) {
            const bool allowed = !app_.Settings().HasShowOption(AppSettings::kMidiOutputOff);
            ui.SetCheck(allowed && midi_->IsOutputOpen() ? 1 : 0);
            ui.Enable(allowed && playing_ == 0);
        }));

    t.On(
        cmd::StructureSizes, [this](UINT) { RunStructureSizesDialog(this); }, plain);
    imports_->BindCommands(t);
    playIn_->BindCommands(t);
    BindMidiDevicesCommand(t, *this);

    // Status panes without a score view.
    const std::pair<UINT, const char*> panes[]
        = { { cmd::IndicatorBar, "Bar" }, { cmd::IndicatorPart, "Part" }, { cmd::IndicatorStave, "Stave" },
              { cmd::IndicatorLine, "Line" }, { cmd::IndicatorPage, "Page" } };
    // (A structured binding is not captured: clang before 16 refuses it.)
    for (const auto& pane : panes) {
        // The handler outlives the local array, so it captures the pointer itself; the string
        // literal behind it lasts as long as the program.
        const char* text = pane.second;
        t.OnUpdate(pane.first, [text](CCmdUI& ui) {
            ui.Enable(true);
            ui.SetText(text);
        });
    }
}

void CMainFrame::UpdateWindowList(QMenu* menu)
{
    // The list of open windows below the Window menu's commands: "&1 title",
    // the active one checked; choosing one activates it.
    for (QAction* action : menu->actions())
        if (action->property("sxWindowEntry").toBool())
            delete action;
    // Creation order keeps a window's number steady while the user switches between windows; it
    // changes only when an earlier one closes.
    const QList<QMdiSubWindow*> windows = mdi_->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    QAction* separator = menu->addSeparator();
    // The separator carries the mark as well, so the next rebuild removes it along with the window
    // entries.
    separator->setProperty("sxWindowEntry", true);
    int number = 0;
    for (QMdiSubWindow* window : windows) {
        ++number;
        QString title = window->widget() != nullptr ? window->widget()->windowTitle() : window->windowTitle();
        // A doubled ampersand is shown as one, so a title containing it does not gain a second
        // access key.
        title.replace('&', QStringLiteral("&&"));
        // Only windows 1 to 9 get their digit as access key; the tenth reads "10 title" without
        // one. The title is put in last, so that a percent sequence in it is not taken for a place
        // marker.
        const QString text = number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(title)
                                         : QStringLiteral("%1 %2").arg(number).arg(title);
        QAction* action = menu->addAction(text);
        action->setProperty("sxWindowEntry", true);
        action->setCheckable(true);
        action->setChecked(window == mdi_->activeSubWindow());
        // The entry can outlast its window until the list is rebuilt. The guarded pointer turns
        // null when the window is deleted, and choosing the entry then does nothing.
        QPointer<QMdiSubWindow> target(window);
        connect(action, &QAction::triggered, this, [this, target] {
            if (target != nullptr) {
                if (target->isMinimized())
                    target->showNormal();
                mdi_->setActiveSubWindow(target);
            }
        });
    }
}

void CMainFrame::OnCloseAll()
{
    QMdiSubWindow* active = mdi_->activeSubWindow();
    if (active != nullptr && active->isMaximized())
        active->showNormal();
    // Each round closes the active window; a window that refuses (its save
    // question was cancelled) ends the command.
    while ((active = mdi_->activeSubWindow()) != nullptr) {
        // The count guards against a close that reports success but leaves the window in the list:
        // without it the loop would meet the same window again and never end.
        const int before = static_cast<int>(mdi_->subWindowList().size());
        if (!active->close() || static_cast<int>(mdi_->subWindowList().size()) >= before)
            break;
    }
}

void CMainFrame::OnMidiConnection(bool input)
{
    // The one side is toggled, the other stays as it is; the result is reported.
    const bool in = input ? !midi_->IsInputOpen() : midi_->IsInputOpen();
    // With both sides open, toggling the input gives in false and out true, so Connect closes the
    // input and keeps the output.
    const bool out = input ? midi_->IsOutputOpen() : !midi_->IsOutputOpen();
    midi_->Connect(in, out).Report();
}

bool CMainFrame::EntryFromNote(NOTE note, bool takeAccidental)
{
    if (ItemIsNote(&note)) {
        // Only pitch is taken over: step, octave and, if asked for, the accidental. The entry note
        // keeps its own value. An item that is no note changes nothing, and the answer is true in
        // either case.
        NOTE entry = entryNote_;
        ItemSetScaleStep(&entry, ItemScaleStep(&note));
        ItemSetOctave(&entry, ItemOctave(&note));
        if (takeAccidental)
            ItemSetAccidental(&entry, ItemAccidental(&note));
        entryNote_ = entry;
    }
    return true;
}

bool CMainFrame::EntrySharpen(bool beep)
{
    const bool changed = ItemSetAccidental(&entryNote_, 16);
    // The setter's result decides: false means the accidental was not changed, which is reported
    // to the caller and sounded only on request.
    if (!changed && beep)
        MessageBeep(kDefaultBeep);
    return changed;
}

bool CMainFrame::EntryFlatten(bool beep)
{
    const bool changed = ItemSetAccidental(&entryNote_, 32);
    if (!changed && beep)
        MessageBeep(kWarningBeep);
    return changed;
}

bool CMainFrame::EntryShorter(bool beep)
{
    // Values run from 0 to 7 and a higher one is shorter: 3 becomes 4, while 7 is the end and is
    // refused.
    const int value = ItemValue(&entryNote_);
    if (value >= 7) {
        if (beep)
            MessageBeep(kDefaultBeep);
        return false;
    }
    ItemSetValue(&entryNote_, value + 1);
    return true;
}

bool CMainFrame::EntryLonger(bool beep)
{
    // The mirror of EntryShorter: 3 becomes 2, and 0, the longest value, is refused.
    const int value = ItemValue(&entryNote_);
    if (value <= 0) {
        if (beep)
            MessageBeep(kWarningBeep);
        return false;
    }
    ItemSetValue(&entryNote_, value - 1);
    return true;
}

std::filesystem::path CMainFrame::KeyboardFilePath() const
{
    return app_.FolderFile(5, "keyboard.sxk");
}

bool CMainFrame::TranslateShortcut(const KeyTranslation& key)
{
    // False hands the key back for ordinary handling, so no shortcut runs while the preview mark
    // is set, nor while a view has a text entry open that needs the typed keys.
    if (previewMark_ != 0)
        return false;
    if (ScoreViewLink* view = ActiveScoreView(); view != nullptr && view->IsTextEntryOpen())
        return false;
    // The key itself is tried before its characters, and a match ends the search, so one key press
    // cannot run two commands.
    if (key.key != 0 && RunShortcutCommand(key.key, false, key.modifiers))
        return true;
    // The character phase: characters typed with Alt alone belong to the menus.
    if (key.systemChars)
        return false;
    // Characters are tried in the order they arrived; the first with a shortcut wins and the rest
    // are not looked at.
    for (const unsigned ch : key.chars)
        if (RunShortcutCommand(ch, true, key.modifiers))
            return true;
    return false;
}

bool CMainFrame::RunShortcutCommand(UINT key, bool isChar, UINT modifiers)
{
    const std::uint32_t command = ShortcutCommandToPost(shortcuts_, key, isChar, modifiers);
    // Zero means that no shortcut fits, so the caller may go on to the next character or pass the
    // key on.
    if (command == 0)
        return false;
    // Carried out as the key arrives, like the keys that move the caret: a
    // command posted for later would run after the keys typed behind it
    // (a busy machine hands several keys over at once), so Space, Left,
    // Delete would delete before the note went in.
    HandleMessage(WM_COMMAND, command, 0);
    // The key counts as used once a shortcut was found, whatever the command did with it.
    return true;
}
