// The main frame: creation, messages, activation and closing.
#include "notation/shell/main_frame.h"

#include "notation/commands/command_table.h"
#include "notation/model/app_services.h"
#include "notation/render/colour_tables.h"
#include "notation/res/command_ids.h"
#include "notation/res/menus.h"
#include "notation/res/notation_strings.h"
#include "notation/shell/frame_imports.h"
#include "notation/shell/frame_play_in.h"
#include "notation/shell/help_pages.h"
#include "notation/shell/midi_devices_dialog.h"
#include "notation/shell/preferences_profile.h"
#include "notation/shell/score_doc_template.h"
#include "notation/shell/shell_messages.h"
#include "notation/shell/sxw_app.h"
#include "notation/shell/sxw_status_bar.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/command_actions.h"
#include "platform/ui/control_id.h"
#include "platform/ui/help_window.h"
#include "platform/ui/key_translation.h"
#include "platform/ui/menu_definition.h"
#include "platform/ui/message_box.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>

// A null port is replaced by a BasicMidiPort, so midi_ is never null. It is declared before the
// import and play-in helpers and therefore outlives them on destruction. Menus, bars and the MDI
// area do not exist until Create.
CMainFrame::CMainFrame(CSxwApp& app, std::unique_ptr<FrameMidiPort> midi)
    : app_(app)
    , midi_(midi ? std::move(midi) : std::make_unique<BasicMidiPort>())
    , imports_(std::make_unique<FrameImports>(app, *this))
    , playIn_(std::make_unique<FramePlayIn>(app, *this))
{
    setObjectName(QStringLiteral("CMainFrame"));
    setWindowTitle(QStringLiteral("Scorix"));
    midiOutputPresent_ = midi_->HasOutputDevice();
    // The page is built from the shortcut table whenever it is asked for, so edited shortcuts show
    // up. The lambda holds this frame, which is why the destructor clears the source.
    SetHelpPageSource("commands.html", [this] { return EditingCommandsPage(shortcuts_); });
}

CMainFrame::~CMainFrame()
{
    // The MDI area outlives this part of the frame (QWidget deletes it later)
    // and activates its remaining windows as they go: nothing of it may call
    // back into the frame any more.
    if (mdi_)
        QObject::disconnect(mdi_, nullptr, this, nullptr);
    DetachMessages();
    // The help goes with the program's main window.
    HelpWindow::CloseAll();
    SetHelpPageSource("commands.html", {});
    // Create put the filter on the application; it is removed here, while the frame's members
    // still exist, so no key event reaches a half-destroyed frame.
    QCoreApplication::instance()->removeEventFilter(this);
    if (ProgressWindow() == static_cast<MessageTarget*>(this))
        SetProgressWindow(nullptr);
}

bool CMainFrame::Create()
{
    // The frame's window and the accessors' record of it.
    mdi_ = new QMdiArea(this);
    mdi_->setViewMode(QMdiArea::SubWindowView);
    setCentralWidget(mdi_);
    menus_ = BuildMenus(MainFrameMenu(), app_.Actions(), this);
    WatchMenus(menus_);
    ShowMenus(menus_);
    // The signal carries null when no score window is active, which brings the frame's own menus
    // back.
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        ShowMenus(w != nullptr && !app_.ScoreMenus().empty() ? app_.ScoreMenus() : menus_);
    });
    SetProgressWindow(static_cast<MessageTarget*>(this));

    // Preferences and display options, the screen colour scheme, then the bars.
    ReadPreferences(app_.Settings());
    ReadPreferences(app_.Display());
    LoadColourScheme(0);
    if (!CreateBars())
        return false;
    DockBars();
    // Unlike a failure to create the bars, an unreadable layout only warns, and the start goes on.
    if (!LoadBarState())
        SxMessageBox(this, NotationStrings().Text(12002), kMbOkButton | kMbWarningIcon);

    // MIDI: chords are posted to the frame; input and output as allowed; thru.
    midi_->SetNotifyTarget(this, WM_SX_MIDICHORD);
    // The port keeps the address of the atomic flag that eventFilter updates. Like the notify
    // target, it is set before the connection is opened, so the first chord played already finds
    // both in place.
    midi_->SetShiftState(&shiftHeld_);
    ApplyMidiDeviceChoice();
    ConnectMidiAsAllowed(true);
    midi_->SetThruOff(app_.Settings().HasShowOption(AppSettings::kMidiThruOff));

    shortcuts_.ReadKeyboardFile(KeyboardFilePath());
    if (!app_.Settings().HasShowOption(AppSettings::kAutoSaveOff))
        StartAutoSave();

    BindCommands();
    // Filtering on the application object shows the frame each key before the widget it is meant
    // for, which lets shortcuts win over the focused control.
    QCoreApplication::instance()->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
        [this](Qt::ApplicationState state) { OnActivateApp(state == Qt::ApplicationActive); });
    return true;
}

void CMainFrame::ShowMenus(const std::vector<QMenu*>& menus)
{
    QMenuBar* bar = menuBar();
    bar->clear(); // the menus stay: their owners keep them
    for (QMenu* m : menus)
        bar->addMenu(m);
}

void CMainFrame::WatchMenus(const std::vector<QMenu*>& menus)
{
    for (QMenu* top : menus) {
        // The search is recursive, so submenus at any depth are watched. Call this once per menu
        // set: a second call would connect every handler twice.
        QList<QMenu*> all = top->findChildren<QMenu*>();
        all.prepend(top);
        for (QMenu* m : all) {
            // The item under the mouse puts its prompt in the message pane
            // (its command's status text; nothing for commands without one).
            connect(m, &QMenu::hovered, this, [this](QAction* item) {
                // Set at the first hover and reset when the top menu hides, so the message pane
                // widens only for a menu opened while items are already being browsed.
                menuSelect_ = true;
                status_->SetMessageText(CommandStatusText(static_cast<int>(CommandIdOf(item))));
            });
            connect(m, &QMenu::aboutToShow, this, [this] {
                if (menuSelect_)
                    status_->WidenMessagePane();
            });
        }
        connect(top, &QMenu::aboutToHide, this, [this] {
            status_->SetMessageText("");
            status_->RestoreMessagePane();
            menuSelect_ = false;
        });
        if (top->title() == QStringLiteral("&Window"))
            connect(top, &QMenu::aboutToShow, this, [this, top] { UpdateWindowList(top); });
    }
}

ScoreViewLink* CMainFrame::ActiveScoreView() const
{
    // The current window stays the score the frame's commands act on while
    // another window (a dialog that has just closed, a tool window) is the
    // active one: a chord chosen in the selector goes into that score, in
    // the key at its caret, and is not dropped without a word.
    return mdi_ != nullptr ? ScoreViewOf(mdi_->currentSubWindow()) : nullptr;
}

bool CMainFrame::RedrawActiveView()
{
    ScoreViewLink* view = ActiveScoreView();
    if (view == nullptr)
        return false;
    view->Redraw();
    return true;
}

int CMainFrame::ActiveCaretMode() const
{
    const auto* view = dynamic_cast<const CSxwView*>(ActiveScoreView());
    if (view == nullptr || view->GetScore() == nullptr)
        return -1;
    // 2 means the caret highlights items, 1 that it does not; a view without a score counts as no
    // view and gives -1.
    return view->Caret().HighlightsItems() ? 2 : 1;
}

bool CMainFrame::StartAutoSave()
{
    // Stopping first makes a restart clean: a running timer is killed and the documents get
    // AutoSaveAll(0) before AutoSaveAll(1). If the timer cannot be set, auto-save stays off.
    StopAutoSave();
    if (!SetTimer(this, kAutoSaveTimer, kAutoSaveMs))
        return false;
    autoSaveTimer_ = kAutoSaveTimer;
    app_.AutoSaveAll(1);
    return true;
}

void CMainFrame::StopAutoSave()
{
    if (autoSaveTimer_ == 0)
        return;
    KillTimer(this, autoSaveTimer_);
    autoSaveTimer_ = 0;
    app_.AutoSaveAll(0);
}

EditResult CMainFrame::StopPlayback()
{
    // The stop goes to every score view, not just the active one. It also cancels a close that was
    // waiting for the end of playback.
    for (ScoreViewLink* view :
        app_.DocTemplate() ? app_.DocTemplate()->Views() : std::vector<ScoreViewLink*> {})
        view->ViewMessage(WM_SX_STOPPLAY, 0, 0);
    playing_ = 0;
    closeAfterPlayback_ = false;
    return EditResult();
}

EditResult CMainFrame::PlaybackEnded()
{
    playing_ = 0;
    if (closeAfterPlayback_) {
        // Posted rather than called, so the close runs after this handler has returned; the MIDI
        // output is reopened only when the program stays open.
        PostMessage(this, WM_CLOSE, 0, 0);
        return EditResult();
    }
    return midi_->OpenOutput();
}

bool CMainFrame::TakePreviewMark()
{
    // Reading clears the mark, so a second call returns false. A mark of 1, a preview without text
    // state, also returns false.
    const bool hadText = previewMark_ == 2;
    previewMark_ = 0;
    return hadText;
}

EditResult CMainFrame::ConnectMidiAsAllowed(bool active)
{
    const AppSettings& s = app_.Settings();
    // The options are "off" switches, hence the negation. With only the input switched off, an
    // active program connects (false, true); an inactive one closes both.
    const bool input = active && !s.HasShowOption(AppSettings::kMidiInputOff);
    const bool output = active && !s.HasShowOption(AppSettings::kMidiOutputOff);
    return midi_->Connect(input, output);
}

void CMainFrame::RequestReformat(int stringId)
{
    if (stringId != 0)
        SxMessageBox(this, NotationStrings().Text(static_cast<UINT>(stringId)), kMbOkButton);
    // Checked after the message box has closed, so the command is posted only if a score is still
    // there to be reformatted.
    if (ActiveScoreView() != nullptr)
        PostMessage(this, WM_COMMAND, cmd::LayoutReformat, 0);
}

void CMainFrame::EndSplash()
{
    // The pointer is a QPointer and turns null if the splash was destroyed elsewhere, so it is
    // never deleted twice.
    if (splash_)
        delete splash_.data();
    splash_ = nullptr;
}

LRESULT CMainFrame::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_COMMAND:
        app_.Router().Dispatch(LOWORD(wParam));
        return 0;
    case WM_CLOSE:
        close();
        return 0;
    case WM_TIMER:
        // The test of autoSaveTimer_ drops a tick that was still queued when auto-save stopped.
        // The option is read at each tick too.
        if (wParam == kAutoSaveTimer && autoSaveTimer_ != 0) {
            if (!app_.Settings().HasShowOption(AppSettings::kAutoSaveOff))
                app_.AutoSaveAll(2);
        } else if (wParam == kSplashTimer) {
            // Killing the timer makes it fire once.
            KillTimer(this, kSplashTimer);
            EndSplash();
        }
        return 0;
    case WM_SX_OPENSCORE:
        return imports_->OnOpenScore(wParam, lParam);
    case WM_SX_PROGRESS:
        return imports_->OnProgress(lParam);
    case WM_SX_UNCERTAINTIES:
        imports_->OnUncertainties(lParam);
        return 0;
    case WM_SX_IMPORTDONE:
        imports_->OnImportDone(lParam);
        return 1;
    case WM_SX_MIDICHORD:
        if (ScoreViewLink* view = ActiveScoreView())
            view->ViewMessage(msg, wParam, lParam);
        return 0;
    case WM_SX_MIDISHORT: {
        const auto message = static_cast<std::uint32_t>(wParam);
        // Play-in is offered the message first; what it does not take is passed to the port as a
        // note on or off.
        if (playIn_->HandleMidiShort(message))
            return 1;
        // The low four bits are the channel and are masked out: 0x93 is handled as note on, 0x90.
        switch (message & 0xF0) {
        case 0x90:
            return midi_->NoteOn(message).IsOk() ? 1 : 0;
        case 0x80:
            return midi_->NoteOff(message).IsOk() ? 1 : 0;
        default:
            return 0;
        }
    }
    default:
        return 0;
    }
}

void CMainFrame::OnActivateApp(bool active)
{
    // While closing, a save question can change the activation; without this test that would
    // reopen the MIDI ports closeEvent has just closed.
    if (closing_)
        return;
    ConnectMidiAsAllowed(active);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    closing_ = true;
    StopAutoSave();
    if (playing_ != 0)
        StopPlayback();
    // The bar layout is stored only if the placement was, so the two stay in step.
    if (SaveWindowPlacement())
        SaveBarState();
    midi_->Connect(false, false);
    ScoreDocTemplate* docs = app_.DocTemplate();
    if (docs != nullptr && !docs->SaveAllModified()) {
        // The user kept the program open: what closing stopped runs again.
        closing_ = false;
        ConnectMidiAsAllowed(true);
        if (!app_.Settings().HasShowOption(AppSettings::kAutoSaveOff))
            StartAutoSave();
        event->ignore();
        return;
    }
    // Imports are cancelled only once the save question has been answered, so a refused close
    // leaves them running. They must end before the score windows go.
    imports_->CancelAndWait();
    mdi_->closeAllSubWindows();
    event->accept();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Whether Shift is held, for the MIDI input thread (a chord played with
    // Shift held enters a rest).
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // For Shift itself the event type decides, as the modifiers are unreliable for the
        // modifier's own key. Any other key corrects the flag from its modifiers, for instance
        // after Shift was released in another program.
        shiftHeld_ = key->key() == Qt::Key_Shift ? event->type() == QEvent::KeyPress
                                                 : (key->modifiers() & Qt::ShiftModifier) != 0;
    }
    if (event->type() == QEvent::KeyPress) {
        // Qt also sends a key event through the native window object, which is no QWidget; the
        // cast skips it, so a shortcut does not run twice for one press.
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only the keys of this window (its views and bars), not of dialogs.
        if (widget != nullptr && widget->window() == this
            && TranslateShortcut(TranslateKeyPress(*static_cast<QKeyEvent*>(event))))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    // Files are opened one by one and addresses that are not local are skipped: two files and a
    // web link lead to two open calls.
    for (const QUrl& url : event->mimeData()->urls()) {
        if (!url.isLocalFile())
            continue;
        app_.SetNewDocumentMode(CSxwApp::kNewFromFile);
        app_.OpenDocumentFile(url.toLocalFile().toStdString());
    }
    event->acceptProposedAction();
}
