// CMainFrame: the program's one top-level window, an MDI frame (QMainWindow
// with a QMdiArea) holding the tool bars and status bar, the keyboard-
// shortcut table, the MIDI connection, the note value the next entered note
// takes (the entry note) and the splash window. It receives the private
// messages of the import worker, the MIDI input and the metronome, handles
// the window-level commands, keeps its placement and the bar layout in the
// profile, and runs the shortcut layer before any other window sees a key.
//
// Creation (Create) reads the preferences and display options, creates,
// docks and restores the bars, connects MIDI as the show options allow,
// reads "keyboard.sxk" and starts the auto-save timer, in this order.
// Closing stops auto-save and playback, stores the placement (only for a
// normal or maximised window) and then the bar layout, closes MIDI and
// closes the documents. User-interface thread only.
#pragma once

#include "notation/model/edit_result.h"
#include "notation/model/chord_record.h"
#include "notation/model/chord_word.h"
#include "notation/model/note.h"
#include "notation/shell/frame_midi_port.h"
#include "notation/shell/shortcut_table.h"
#include "notation/shell/window_placement.h"
#include "platform/core/message_target.h"
#include "platform/ui/command_table.h"

#include <QMainWindow>
#include <QPointer>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CSxwApp;
class CSxwStatusBar;
class FrameImports;
class FramePlayIn;
class QMdiArea;
class QMenu;
class QComboBox;
class QToolBar;
class PianoKeyboardBar;
class ChordToolBar;
class QFontComboBox;
class ScoreViewLink;
struct KeyTranslation;

class CMainFrame : public QMainWindow, public MessageTarget {
public:
    // A tool bar of the bar table.
    struct BarSpec {
        const char* title;
        int controlId;
        std::vector<UINT> buttons; // 0 = separator
        bool anySide; // else top or bottom only
    };

    explicit CMainFrame(CSxwApp& app, std::unique_ptr<FrameMidiPort> midi = nullptr);
    ~CMainFrame() override;

    // Builds the window (the frame's creation steps). False ends the start.
    bool Create();
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    CommandTable& Commands() { return commands_; }
    const CommandTable& Commands() const { return commands_; }
    QMdiArea* MdiArea() const { return mdi_; }
    CSxwStatusBar* StatusBar() const { return status_; }
    // The frame's own menu (shown while no score window is open).
    const std::vector<QMenu*>& FrameMenus() const { return menus_; }
    // Shows the frame's menu or the score windows' menu.
    void ShowMenus(const std::vector<QMenu*>& menus);
    // Makes the status bar follow the browsing of these menus; a "&Window"
    // menu among them lists the open score windows when it opens.
    void WatchMenus(const std::vector<QMenu*>& menus);
    // The tool bar with a bar-table control id (0xE800 ...), or null.
    QToolBar* Bar(int controlId) const;
    static const std::vector<BarSpec>& BarTable();
    // The on-screen piano of the "Piano keyboard" bar (its key button posts 33710).
    PianoKeyboardBar* PianoBar() const { return piano_; }
    // The "Chord symbols" bar's chord button and recent-chord list.
    ChordToolBar* ChordBar() const { return chordBar_; }
    // The "Lyric text" bar's face box (main_frame_text_bar.cpp): the scalable
    // font faces; choosing one posts "Set text font face" (33131). It is
    // enabled with the in-place editor and shows the score's lyric face.
    QFontComboBox* TextFaceBox() const { return textFace_; }
    // The chosen face; false when none is chosen.
    bool SelectedTextFace(std::string& face) const;

    ScoreViewLink* ActiveScoreView() const;
    bool RedrawActiveView();
    // -1 without a score view (the caret modes come with the view).
    int ActiveCaretMode() const;

    // Auto-save timer (timer 5, 60000 ms).
    bool StartAutoSave();
    void StopAutoSave();
    bool AutoSaveRunning() const { return autoSaveTimer_ != 0; }

    // Playback state.
    EditResult StopPlayback();
    EditResult PlaybackEnded();
    void SetPlaying(std::uint32_t word) { playing_ = word; }
    std::uint32_t IsPlaying() const { return playing_; }
    void SetCloseAfterPlayback(bool on) { closeAfterPlayback_ = on; }
    bool CloseAfterPlayback() const { return closeAfterPlayback_; }
    void MarkPreview(bool hadTextState) { previewMark_ = hadTextState ? 2 : 1; }
    bool TakePreviewMark();

    // The entry note.
    NOTE EntryNote() const { return entryNote_; }
    void SetEntryNote(NOTE note) { entryNote_ = note; }
    // The chord that Space enters on a chord-symbol stave (its root comes
    // from the caret) and "$" enters as a chord name elsewhere, chosen with
    // New chord (F11) or from the recently used chords (Shift+F11). Its root
    // is a degree of the key it was chosen in (the record's key), so that
    // under another key it is entered transposed: D chosen in C major is
    // entered as A where G major is in force.
    NOTE ChordWord() const { return chord_.word; }
    const ChordRecord& Chord() const { return chord_; }
    void SetChordRecord(const ChordRecord& record);
    // On a chord-symbol stave: the caret onto the line of the current
    // chord's root (that line gives an entered chord its root).
    void PlaceCaretOnChordRoot();
    // The current chord entered at the caret (Enter chord symbol, 33114),
    // the caret first onto its root's line on a chord-symbol stave.
    void EnterCurrentChord();
    bool EntryFromNote(NOTE note, bool takeAccidental);
    bool EntrySharpen(bool beep);
    bool EntryFlatten(bool beep);
    bool EntryShorter(bool beep);
    bool EntryLonger(bool beep);

    // The running imports (frame_imports.h).
    FrameImports& Imports() { return *imports_; }
    // Play-in (frame_play_in.h).
    FramePlayIn& PlayIn() { return *playIn_; }

    // MIDI.
    FrameMidiPort& Midi() { return *midi_; }
    bool IsMidiInputOpen() const { return midi_->IsInputOpen(); }
    bool IsMidiOutputOpen() const { return midi_->IsOutputOpen(); }
    bool OpenMidiOutput() { return midi_->OpenOutput().IsOk(); }
    void CloseMidiOutput() { midi_->CloseOutput(); }
    void SetEchoChannel(int transposition, int program) { midi_->SetPart(transposition, program); }
    // Connects input and output as the show options allow (active: else both closed).
    EditResult ConnectMidiAsAllowed(bool active = true);

    // Shows a string-table message (when an id is given), then posts the
    // reformat command to the active score view.
    void RequestReformat(int stringId);
    // Destroys the splash window when it still exists.
    void EndSplash();
    // Puts up the splash window and gives the focus back to the frame.
    void ShowSplash();
    // The tip of the day, run only when its start-up setting says so; whether it ran.
    bool ShowStartupTip();
    // Frame timer 2 ends the splash after `milliseconds`.
    void StartSplashTimer(unsigned milliseconds);
    void SetSplash(QWidget* splash) { splash_ = splash; }
    QWidget* Splash() const { return splash_; }

    // The common update step: the menu item's text gets the key of the
    // first shortcut row bound to its command after a tab.
    void ShowMenuShortcut(CCmdUI& ui) const;
    // An update handler followed by the common update step.
    CommandTable::UpdateHandler WithShortcut(CommandTable::UpdateHandler inner = {}) const;

    // The shortcut layer.
    ShortcutTable& Shortcuts() { return shortcuts_; }
    std::filesystem::path KeyboardFilePath() const;
    // Looks a key press up: true when it was consumed (its command was
    // carried out at once).
    bool TranslateShortcut(const KeyTranslation& key);
    bool RunShortcutCommand(UINT key, bool isChar, UINT modifiers);

    // Window placement in the profile.
    bool SaveWindowPlacement();
    static bool ReadWindowPlacement(WindowPlacement& placement);
    WindowPlacement CurrentPlacement() const;
    void ApplyPlacement(const WindowPlacement& placement);
    // Bar layout in the profile section "ToolBar".
    bool SaveBarState() const;
    bool LoadBarState();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool CreateBars();
    void CreateTextFaceBox(QToolBar* bar);
    void DockBars();
    void BindCommands();
    void BindChordCommands();
    void OnActivateApp(bool active);
    void OnToolBarsDialog();
    // View > Colour scheme: the colour configuration dialog; on OK every
    // score view repaints in the new colours.
    void OnColourScheme();
    // View > Keyboard shortcuts: the shortcuts editor on the table; on OK the
    // edited rows replace the table and the keyboard file is written.
    void OnKeyboardShortcuts();
    // View > Global preferences: the preferences sheet on the settings; then
    // MIDI thru, the MIDI connection and the auto-save timer follow them.
    void OnGlobalPreferences();
    // Help > Command list: every named command with its present shortcuts.
    void OnCommandList();
    void OnCloseAll();
    void UpdateWindowList(QMenu* menu);
    void OnMidiConnection(bool input);

    CSxwApp& app_;
    NOTE entryNote_ { 3, 3 };
    ChordRecord chord_ {};
    CSxwStatusBar* status_ = nullptr;
    QMdiArea* mdi_ = nullptr;
    std::vector<QMenu*> menus_;
    std::vector<QToolBar*> bars_;
    PianoKeyboardBar* piano_ = nullptr;
    ChordToolBar* chordBar_ = nullptr;
    QFontComboBox* textFace_ = nullptr;
    ShortcutTable shortcuts_ { true };
    CommandTable commands_;
    int previewMark_ = 0;
    bool menuSelect_ = false;
    QPointer<QWidget> splash_;
    UINT_PTR autoSaveTimer_ = 0;
    bool midiOutputPresent_ = false;
    std::uint32_t playing_ = 0;
    bool closeAfterPlayback_ = false;
    std::atomic<bool> shiftHeld_ { false }; // read by the MIDI input thread
    std::unique_ptr<FrameMidiPort> midi_;
    std::unique_ptr<FrameImports> imports_;
    std::unique_ptr<FramePlayIn> playIn_;
    bool closing_ = false;
};
