// The score view's command table: view commands (refresh, caret modes and
// moves, zoom), the document's save commands, undo and redo, the status
// panes, printing, and the editing commands of notation/commands' command
// table, run through the edit executor with the view as their EditView (a
// command whose operation is not built stays disabled); and the view's side
// of EditView.
#include "notation/shell/sxw_view.h"

#include "notation/commands/chord_name_commands.h"
#include "notation/commands/command_bindings.h"
#include "notation/commands/command_table.h"
#include "notation/commands/multiplet_style_commands.h"
#include "notation/score/score.h"
#include "notation/score/stave_kind.h"
#include "notation/model/instrument_transposition.h"
#include "notation/model/app_services.h"
#include "notation/model/app_settings.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_edits.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_words.h"
#include "notation/commands/bar_commands.h"
#include "notation/res/command_ids.h"
#include "notation/shell/beat_scope_commands.h"
#include "notation/shell/probe_duplicate_commands.h"
#include "notation/shell/chord_tool_bar.h"
#include "notation/shell/piano_entry_command.h"
#include "notation/shell/view_dialog_commands.h"
#include "notation/shell/lyric_line_commands.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/printer_page_layout.h"
#include "notation/shell/view_update_hint.h"
#include "notation/shell/visible_items_command.h"
#include "platform/ui/message_box.h"
#include "platform/ui/virtual_keys.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace {
// The two Tab ids share OnKeyDownNavigate with VK_TAB as the key; only the second argument
// differs, 0 for forward and 1 for back.
constexpr std::uint32_t kTabForward = 33033;
constexpr std::uint32_t kTabBack = 33034;
constexpr std::uint32_t kQueryPerformance = cmd::QueryPerformance;

// The last step of every update handler: the frame's shortcut text.
void CommonUpdate(CCmdUI& ui)
{
    // Neither the services nor the main frame need exist when an update runs; without them the
    // menu item keeps the text and state the handler gave it, and no shortcut is shown.
    AppServices* services = InstalledAppServices();
    if (CMainFrame* frame = services != nullptr ? services->MainFrame() : nullptr)
        frame->ShowMenuShortcut(ui);
}
// The accidental commands speak of sounds on a percussion stave, where a
// note's alteration picks a variant of its instrument.
const char* PercussionAwareMenuText(UINT id, bool percussion)
{
    // Each pair of texts keeps the same access letter: S for sharpen, F for flatten, A for the two
    // accidental items. The key pressed in an open menu therefore stays the same on both kinds of
    // stave. Other ids give null, which tells the caller to leave the menu text alone.
    switch (id) {
    case cmd::EntrySharpen:
        return percussion ? "Modify &sound (+)" : "&Sharpen";
    case cmd::EntryFlatten:
        return percussion ? "Modi&fy sound (-)" : "&Flatten";
    case cmd::NoteShowAccidental:
        return percussion ? "Modific&ation" : "&Accidental";
    case cmd::BarAccidentals:
        return percussion ? "Modific&ations" : "&Accidentals";
    default:
        return nullptr;
    }
}
} // namespace

// Fills commands_ with a run handler and an update handler per id. The handlers outlive this call,
// so they capture the view by pointer and loop values or flags by copy; a reference to a local
// here would dangle when a command is later run.
void CSxwView::BindCommands()
{
    CommandTable& t = commands_;
    const auto update = [](std::function<void(CCmdUI&)> inner) -> CommandTable::UpdateHandler {
        // An empty inner function is allowed: update({}) leaves the enabled state untouched and
        // adds only the shortcut text. With an inner function the shortcut step still comes last,
        // after enabling and text are settled.
        return [inner = std::move(inner)](CCmdUI& ui) {
            if (inner)
                inner(ui);
            CommonUpdate(ui);
        };
    };
    const auto flagsUpdate = [this, update](std::uint32_t flags) {
        // CanExecute is asked each time the item is updated, not while binding, so the answer
        // follows playback and the text editor as they change. Only the flags are fixed at binding
        // time.
        return update([this, flags](CCmdUI& ui) { ui.Enable(CanExecute(flags)); });
    };
    using namespace EnableFlag;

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
        kTabForward, [this](UINT) { OnKeyDownNavigate(VK_TAB, 0); }, flagsUpdate(kNotPlaying));
    t.On(
        kTabBack, [this](UINT) { OnKeyDownNavigate(VK_TAB, 1); }, flagsUpdate(kNotPlaying));
    const struct {
        std::uint32_t id;
        unsigned key;
    } moves[] = { { cmd::PlayBack1, VK_HOME }, { cmd::PlayBack2, VK_LEFT }, { cmd::PlayBack4, VK_RIGHT },
        { cmd::PlayBack5, VK_END } };
    // One binding per row of the table. The key is copied into the handler because the array is
    // gone once binding returns.
    for (const auto& m : moves)
        t.On(
            m.id,
            [this, key = m.key](UINT) {
                // The caret is taken off the screen before it moves and shown again afterwards, so
                // it is not left drawn at its old place. The block-ending and go-to code keep the
                // same order.
                caret_.Hide();
                caret_.KeyMove(key, 2, 1);
                caret_.Show();
            },
            flagsUpdate(kNotPlaying | kTextEditorClosed));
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
    t.On(
        cmd::ViewMusicFont, [this](UINT) { MusicFontOnScreen(); }, update({}));
    t.On(
        cmd::EditImageCopy,
        [this](UINT) {
            if (!CopyWindowImage())
                Beep();
        },
        flagsUpdate(kNotPlaying));

    // ---- The document: save, undo, redo ----------------------------------------------------
    t.On(
        cmd::FileSave, [this](UINT) { document_.Save(); }, update({}));
    t.On(
        cmd::FileSaveAs, [this](UINT) { document_.SaveAs(); }, update({}));
    t.On(
        cmd::EditUndo, [this](UINT) { Undo(); }, update([this](CCmdUI& ui) {
            // Whether undo is possible and how its item reads both come from the document. An
            // empty text leaves the menu's own wording in place; playback disables the item
            // whatever the document says. Redo follows the same pattern.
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
        // One handler serves the whole range of pane ids, so the text is chosen by the id of the
        // pane being updated. The panes are enabled unconditionally.
        ui.Enable(true);
        ui.SetText(PaneText(ui.Id()));
    }));

    // ---- The context menu at the caret (Apps key) -------------------------------------------------
    t.On(
        kContextMenuAtCaret, [this](UINT) { ShowContextMenu(CPoint(), false); },
        flagsUpdate(kTextEditorClosed));

    BindPrintCommands();
    BindSelectionCommands();
    BindEditCommands();
    BindDirectEditCommands();
    BindTextEntryCommands();
    BindFileInfoCommands();
    BindInspectAndDuplicateCommands(*this, t);
    BindVisibleItemsCommand(*this, t);
}

// Asks each command area in turn and returns the first callback that is not empty, so the order of
// the list decides if two areas answer the same id. An empty result means no area has the
// operation, which BindEditCommands turns into a disabled item.
EditCallback ScoreViewEditCallback(int id)
{
    for (EditCallback (*area)(int) :
        { EditCommandCallback, ViewDialogCommandCallback, BeatScopeCommandCallback, PianoEntryCommandCallback,
            LyricLineCommandCallback }) {
        if (EditCallback cb = area(id))
            return cb;
    }
    return {};
}

// Binds the table's commands to handlers that first offer the id to the open text editor, then act
// on the score. The callback is looked up once here, while the score, the caret and the table
// entry are looked up again at each run or update.
void CSxwView::BindEditCommands()
{
    // Every command of the table is bound, so the router finds the view's
    // answer (disabled) for those whose operation is not built.
    for (const EditCommandEntry& entry : EditCommandTable()) {
        const int id = entry.id;
        EditCallback callback = ScoreViewEditCallback(id);
        const bool built = static_cast<bool>(callback);
        commands_.On(
            static_cast<UINT>(id),
            [this, id, callback](UINT) {
                // The text editor comes before the score tests, so a clipboard command it takes
                // works on the text being typed and never reaches the edit executor.
                if (EditorTakesClipboardCommand(static_cast<UINT>(id))) {
                    RunEditorClipboardCommand(static_cast<UINT>(id));
                    return;
                }
                // The run handler repeats the basic tests instead of relying on the item having
                // been disabled: with no table entry, no operation or no score it returns without
                // doing anything.
                const EditCommandEntry* e = FindEditCommand(id);
                if (e == nullptr || !callback || GetScore() == nullptr)
                    return;
                ::ExecuteEditCommand(*this, callback, e->undoLabel, e->waitCursor ? 1u : 0u);
            },
            [this, id, built](CCmdUI& ui) {
                // The update handler must make the same choice as the run handler, so that the
                // enabled state belongs to the target that would receive the command.
                if (EditorTakesClipboardCommand(ui.Id())) {
                    ui.Enable(EditorClipboardCommandEnabled(ui.Id()));
                    // These handlers are bound without the wrapper used in BindCommands, so both
                    // the early return and the normal end have to add the shortcut text
                    // themselves.
                    CommonUpdate(ui);
                    return;
                }
                // The caret and the tests below are consulted only when there is an operation and
                // a score; otherwise the item is disabled straight away.
                bool on = built && GetScore() != nullptr;
                if (on) {
                    const EditCommandEntry* e = FindEditCommand(id);
                    // The command's own test runs only for entries whose rule asks for it; for the
                    // rest the value passed on is false.
                    const bool own = e != nullptr && e->rule == EnableRule::kOwnTest && EditCommandOwnTest(*this, id);
                    // The bar-line rule: a bar line in the caret's cell or the one before it.
                    const LNK* before = caret_.StrandPrevCell(caret_.CurrentStrand());
                    // Final bar line also where it closes the short bar that ends a piece
                    // begun with an upbeat.
                    const bool barLine = caret_.AtBarline() || (before != nullptr && CellHasBarline(before))
                        || (id == cmd::BarlineStyleFinal && ClosesLastBarShort(caret_));
                    // The two facts worked out here are handed over together, and the entry's rule
                    // decides which of them counts.
                    on = IsEditCommandEnabled(*this, id, barLine, own);
                }
                ui.Enable(on);
                if (id == cmd::ChordSymbolBold)
                    ui.SetCheck(GetScore() != nullptr && ChordNameBoldChecked(*this) ? 1 : 0);
                // Zero is a valid style and a negative result marks a command that is not a
                // multiplet style, so the test is >= 0. Such other commands get no check mark call
                // at all.
                if (const int style = MultipletStyleOfCommand(id); style >= 0)
                    ui.SetCheck(MultipletBracketDefault() == style ? 1 : 0);
                if (const char* text = PercussionAwareMenuText(ui.Id(), IsPercussionStave()))
                    ui.SetText(text);
                CommonUpdate(ui);
            });
    }
}

void CSxwView::BindDirectEditCommands()
{
    // Unlike the edit table, entries without an operation are skipped rather than bound as
    // disabled. The bound ones run directly, without passing through ExecuteEditCommand, but make
    // the same text editor choice first.
    for (const DirectCommandEntry& entry : DirectCommandTable()) {
        const int id = entry.id;
        if (!HasDirectEditCommand(id))
            continue;
        commands_.On(
            static_cast<UINT>(id),
            [this, id](UINT) {
                if (EditorTakesClipboardCommand(static_cast<UINT>(id)))
                    RunEditorClipboardCommand(static_cast<UINT>(id));
                else if (GetScore() != nullptr)
                    RunDirectEditCommand(*this, id);
            },
            [this, id](CCmdUI& ui) {
                if (EditorTakesClipboardCommand(ui.Id())) {
                    ui.Enable(EditorClipboardCommandEnabled(ui.Id()));
                    CommonUpdate(ui);
                    return;
                }
                // The score is tested first because the command's own enabling test is to be asked
                // only about an open score.
                ui.Enable(GetScore() != nullptr && DirectEditCommandEnabled(*this, id));
                if (id == cmd::ScoreWrittenPitch)
                    ui.SetCheck(GetScore() != nullptr && GetScore()->ShowsWrittenPitch());
                if (const char* text = PercussionAwareMenuText(ui.Id(), IsPercussionStave()))
                    ui.SetText(text);
                CommonUpdate(ui);
            });
    }
}

// ---- EditView ---------------------------------------------------------------------------------

ScoreDocument* CSxwView::EditDocument()
{
    // Null stands for a view without a score, so a caller must test the result before using the
    // document.
    return GetScore() != nullptr ? &document_.Document() : nullptr;
}

char CSxwView::CaretStaveKind() const
{
    return GetScore() != nullptr ? caret_.StaveType() : '5';
}

int CSxwView::PartCount() const
{
    const ::Score* score = GetScore();
    return score != nullptr ? score->PartCount() : 0;
}

bool CSxwView::ShowsWrittenPitch() const
{
    const ::Score* score = GetScore();
    return score != nullptr && score->ShowsWrittenPitch();
}

void CSxwView::BeginWaitCursor()
{
    // Calls may nest, and only the outermost pair touches the application cursor. With two begins
    // the count goes 0, 1, 2 and the cursor is set once; the first end leaves it at 1, and the
    // second reaches 0 and restores it.
    if (waitCursors_++ == 0)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CSxwView::EndWaitCursor()
{
    // An end without a matching begin is ignored. Without the > 0 test the count would go
    // negative, and the next begin would no longer set the cursor.
    if (waitCursors_ > 0 && --waitCursors_ == 0)
        QApplication::restoreOverrideCursor();
}

void CSxwView::UpdateAllViews()
{
    document_.UpdateAllViews(nullptr, 0, nullptr);
}

int CSxwView::ScoreUpbeatLength()
{
    // The score's own upbeat, measured on its music; the drawers hold the
    // lead-in they were built with until the edit's check hands it on.
    return GetScore() != nullptr ? ::ScoreUpbeatLength(*GetScore()) : drawer_->LeadInTime();
}

int CSxwView::ScoreDrawerLeadIn() const
{
    // The printer layout's drawer is preferred, and the view's own drawer answers when there is no
    // such layout. SetScoreDrawerLeadIn writes to the layout's drawer only and does nothing
    // without one.
    PrinterPageLayout* layout = PrinterLayoutOf(GetScore());
    return layout != nullptr ? layout->Drawer().LeadInTime() : drawer_->LeadInTime();
}

void CSxwView::SetScoreDrawerLeadIn(int length)
{
    if (PrinterPageLayout* layout = PrinterLayoutOf(GetScore()))
        layout->Drawer().SetLeadInTime(length);
}

void CSxwView::SendUpbeatHint(int length)
{
    ViewUpdateHint hint(ViewUpdateHint::kLeadIn, static_cast<std::uint32_t>(length));
    ViewBroadcastHint(*this, true, hint);
}

bool CSxwView::CaretAtWholeBarRest() const
{
    if (GetScore() == nullptr)
        return false;
    // The call needs somewhere to write this value, but the view has no use for it and only the
    // yes or no is passed on.
    int ghost = 0;
    return caret_.InWholeBarRestBar(&ghost);
}

int CSxwView::CaretGapOffset() const
{
    // The caret stands on a cell (0) or inside the time after it.
    return caret_.CellOffset();
}

void CSxwView::CaretSnapToNoteOrRest(int direction)
{
    // The direction is combined with the flags bit by bit, so it must not use their bits. The
    // search stays on the caret's current strand.
    caret_.SeekNoteOrRest(direction | MoveInclusive | MoveCurrentStrandOnly);
}

int CSxwView::CaretMoveRequest(int code, int amount)
{
    CaretMove request;
    request.code = code;
    request.amount = amount;
    // Amounts of -1, 0 and 1 are marked as single moves; 2 or -2 and beyond are not. Scrolling is
    // requested in either case.
    request.single = amount >= -1 && amount <= 1 ? 1 : 0;
    request.scroll = 1;
    return caret_.Move(request);
}

void CSxwView::CaretRecentreInGap(int amount)
{
    if (amount != 0)
        caret_.MoveByTime(amount, MoveCurrentStrandOnly);
}

int CSxwView::StartBlockSelection(bool moveCaret)
{
    // Only the four selection bits in 0x6C00 carry over into the new block. The result of
    // beginning the block is kept and returned unchanged, even if the caret is then moved to the
    // selection.
    const int r = caret_.BeginBlock(selection_.Flags() & 0x6C00u);
    if (moveCaret)
        caret_.MoveToSelection();
    return r;
}

bool CSxwView::EndBlockSelection()
{
    // Read before the block is ended, since afterwards the answer would no longer tell the caller
    // whether there was a selection to end.
    const bool had = IsBlockSelected();
    caret_.EndBlock();
    return had;
}

void CSxwView::UpdateWindow()
{
    // Repainting is requested only if something has been marked as changed; a clean view costs
    // nothing.
    if (dirty_)
        viewport()->update();
}

void CSxwView::SendViewHint(int code, long value, bool redraw)
{
    ViewUpdateHint hint(static_cast<std::uint32_t>(code), static_cast<std::uint32_t>(value));
    hint.flags = redraw ? 1u : 0u;
    ViewBroadcastHint(*this, true, hint);
}

void CSxwView::CaretGoTo(const CaretPosition& position)
{
    caret_.Hide();
    // With a score, the caret first goes to the start of the target strand and then to the
    // position itself. Without one that step is skipped, but the position is still passed on.
    if (GetScore() != nullptr)
        caret_.MoveToStart(position.strand);
    caret_.GoTo(position);
    caret_.Show();
}

void CSxwView::ResyncOtherViews()
{
    ViewResyncCaret(*this, false);
}

namespace {
CMainFrame* ViewCommandsFrame()
{
    // Null when the services or the frame are absent. The callers below each test for this and
    // fall back to a default, do nothing or return false.
    AppServices* services = InstalledAppServices();
    return services != nullptr ? services->MainFrame() : nullptr;
}
} // namespace

NOTE CSxwView::EntryNote() const
{
    const CMainFrame* frame = ViewCommandsFrame();
    return frame != nullptr ? frame->EntryNote() : NOTE(3, 3);
}

NOTE CSxwView::EntryChordWord() const
{
    const CMainFrame* frame = ViewCommandsFrame();
    // Transposed from the key it was chosen in to the key at the caret: the
    // root is a degree of the key, which the word keeps.
    return frame != nullptr ? frame->ChordWord() : NOTE(kDefaultChordWord);
}

bool CSxwView::EntryChordBold() const
{
    const CMainFrame* frame = ViewCommandsFrame();
    // The chord bar is tested separately because a frame may be present without one; the answer is
    // then not bold.
    return frame != nullptr && frame->ChordBar() != nullptr && frame->ChordBar()->IsBold();
}

void CSxwView::EntryNoteTakePitch(NOTE note, bool withAccidental)
{
    if (CMainFrame* frame = ViewCommandsFrame())
        frame->EntryFromNote(note, withAccidental);
}

bool CSxwView::EntryNoteChromaticStep(int step)
{
    CMainFrame* frame = ViewCommandsFrame();
    if (frame == nullptr)
        return false;
    // A step of 16 sharpens and every other value flattens, so a caller must pass exactly 16 to go
    // up. The result is the frame's own report of success.
    return step == 16 ? frame->EntrySharpen(false) : frame->EntryFlatten(false);
}

// Tells the frame how notes played through should sound for the newly selected strand: by how many
// semitones they shift and with which patch. A strand outside the score's parts changes nothing,
// so the previous settings stay in force.
void CSxwView::CaretStrandSelected(int strand)
{
    CMainFrame* frame = ViewCommandsFrame();
    const ::Score* score = GetScore();
    if (frame == nullptr || score == nullptr || strand < 0 || strand >= score->PartCount())
        return;
    const PartTable& parts = score->Parts();
    // A keyboard plays a transposing part at written pitch when the score
    // shows it so: thru sounds its notes that much lower. Percussion and
    // chord-symbol staves are never transposed.
    int semitones = 0;
    const int stave = score->Structure().StaveOfPart(strand);
    if (score->ShowsWrittenPitch() && StaveKindIsStandard(score->Structure().StaveKind(stave)))
        semitones = TranspositionSemitones(
            InstrumentTransposition { parts.TranspositionKey(strand), parts.TranspositionWord(strand) });
    const int channel = parts.MidiChannel(strand);
    // The patch is looked up only for channels 0 to 15. A part with another channel value, such as
    // -1, gets 255 instead, and the channel table is never indexed out of range.
    const int patch = channel >= 0 && channel < 16 ? score->TuneSettings().Channels().Patch(channel) : 255;
    frame->SetEchoChannel(semitones, patch);
}

bool CSxwView::EchoNote(int channel, int key, int patch)
{
    CMainFrame* frame = ViewCommandsFrame();
    AppServices* services = InstalledAppServices();
    // Missing settings count as not muted, so only an explicit mute setting silences the echo. A
    // missing frame, a closed output or a channel or key out of range also gives false.
    const AppSettings* settings = services != nullptr ? services->Settings() : nullptr;
    if (frame == nullptr || (settings != nullptr && settings->MuteQwertyKeyboard()) || !frame->IsMidiOutputOpen()
        || channel < 0 || channel > 15 || key < 0 || key > 127)
        return false;
    // Packs channel, key, velocity 127 and patch into one byte each, lowest first. Channel 0, key
    // 60 and patch 24 give 0x187F3C00. The patch is cut to seven bits so that it stays within its
    // byte.
    const std::uint32_t message = static_cast<std::uint32_t>(channel) | (static_cast<std::uint32_t>(key) << 8)
        | (127u << 16) | (static_cast<std::uint32_t>(patch & 0x7F) << 24);
    // Returning here leaves no timer behind, so no note-off is sent for a note that did not start.
    if (!frame->Midi().NoteOn(message).IsOk())
        return false;
    // The note sounds for 100 ms; the window stays responsive meanwhile.
    QPointer<CMainFrame> alive(frame);
    // The frame is the timer's context and is also watched by the pointer, so the handler does not
    // touch a destroyed frame. Note-off needs just the low two bytes, channel and key: 0x187F3C00
    // becomes 0x3C00.
    QTimer::singleShot(100, frame, [alive, message]() {
        if (alive)
            alive->Midi().NoteOff(message & 0xFFFFu);
    });
    return true;
}
