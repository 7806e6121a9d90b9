// Monkey: random hands on the editor's main window. Each step is one key
// (with or without modifiers), one enabled menu entry or one mouse action
// (click, double click, right click, drag) on the active score window, drawn
// from a seeded generator and written to a log before it is sent, so a run
// is repeated by its seed and number of steps. The dialogs and message boxes
// the steps open are answered from the same generator: file dialogs get a
// name in the run's own folder (a score saved there, a MIDI file to
// import), the New Score dialog is accepted, other dialogs accepted or
// cancelled at random, pop-up menus closed; a dialog run without the modal
// hook (a plug-in's own) is answered from its loop's first turn. Nothing
// waits on the clock: after each step the posted events are handled.
//
// Used by the window test MonkeyTests (notation/shell/tests) and by hand
// through tools/monkey.sh for long runs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <vector>

class CMainFrame;
class QAction;
class QDialog;
class QWidget;
struct MessageBoxRequest;

class Monkey {
public:
    // `folder`: where every file the run writes goes (and what its open
    // dialogs pick from); `log`: one line a step and a dialog answer.
    Monkey(std::uint32_t seed, CMainFrame& frame, std::filesystem::path folder, std::ostream& log);

    // Draws, logs and sends step number `index`; the posted events are then
    // handled.
    void Step(int index);

    // The answers to a modal dialog and a message box (the window test
    // installs them as its hooks).
    int AnswerDialog(QDialog& dialog);
    int AnswerMessage(const MessageBoxRequest& request);

    // Every score file (.sx) a save dialog was given.
    const std::vector<std::filesystem::path>& SavedScores() const { return saved_; }

private:
    int Below(int n);
    void Key();
    void MenuEntry();
    void Mouse();
    void Settle();
    std::vector<QAction*> EnabledEntries();
    QWidget* KeyTarget();

    std::mt19937 rng_;
    CMainFrame& frame_;
    std::filesystem::path folder_;
    std::ostream& log_;
    std::vector<std::filesystem::path> saved_;
    int files_ = 0;
    bool answering_ = false;
};
