// The fixture of the editor-window tests: the program started with its main
// window shown, modal dialogs, message boxes and beeps answered in place of
// the user, and the helpers that drive the window as the user does (menu
// commands, keys) and read back what the score holds.
#pragma once

#include "notation/cursor/tests/strand_builder.h"
#include "notation/dialogs/new_score_dialog.h"
#include "notation/model/cell_tests.h"
#include "notation/render/layout_check.h"
#include "platform/ui/message_box.h"
#include "shell_test_support.h"

#include <QImage>
#include <QPoint>
#include <Qt>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CInsertBarsDlg;
class CSxwView;
class Score;
class QAction;
class QDialog;
class QWidget;

// One finding of the page checker (/work/shared/tools/page_check.py) on a
// printed page.
struct PageFinding {
    int page = 0; // from 1
    std::string kind; // the checker's name: clef_zone, misaligned, overflow, collision...
    int stave = 0; // from 1 (top of the page); 0 when the finding names none
    int x = 0; // pixels of the 150-dpi page image
    int y = 0;
    std::string detail; // the finding as the checker wrote it
};

// A kind of finding let through on one page and stave, where the checker
// misreads what is drawn there or where the fault is a known one of the
// drawing, waiting to be mended: `why` says which. `kind` is the page
// checker's name of the finding, or for the layout self-check's faults
// one of "layout barlines apart", "layout missing barlines", "layout stave
// ends apart", "layout stave past final bar", "layout past stave end",
// "layout overlap" (its `stave` counted from 1 over the score's staves).
// Page checker findings let through must also stand between `xFrom` and
// `xTo` (pixels of the 150-dpi page image).
struct AllowedFinding {
    int page = 0; // from 1
    std::string kind;
    int stave = 0;
    std::string why;
    int xFrom = 0;
    int xTo = 1 << 30;
};

// The name a layout fault's kind has in findings ("layout overlap", ...).
const std::string& LayoutFaultKindName(LayoutFault::Kind kind);

// What the printed pages of a score show: the layout self-check's faults
// and the page checker's findings on every page image.

struct PrintedPages {
    std::vector<std::filesystem::path> images; // the 150-dpi page images, in page order (a page of small
                                               // staves that shows findings is checked again at 300 dpi,
                                               // its findings given in 150-dpi pixels)
    std::vector<LayoutFault> layoutFaults;
    std::vector<PageFinding> findings;
    bool pagesChecked = false; // false: the page checker or pdftoppm is missing here (noted in the log)
    std::string problem; // set when printing, rasterising or the checker failed

    // The page checker's findings and the layout faults (as findings of
    // their "layout ..." kind, at no x).
    std::vector<PageFinding> All() const;
    // Those of them that `allowed` does not let through.
    std::vector<PageFinding> Unexpected(const std::vector<AllowedFinding>& allowed = {}) const;
    // A readable report of the problem, of the findings and layout faults
    // `allowed` does not let through and of the allowed findings that do not
    // show: empty when the pages pass.
    std::string Report(const std::vector<AllowedFinding>& allowed = {}) const;
};

class StoryFixture : public ::testing::Test {
protected:
    // `folder`: the name of the test's private folder (see FreshFolder).
    explicit StoryFixture(std::string folder);

    // A fresh default profile and folder, the hooks installed and the program
    // started with its main window shown; the New Score dialog's memory and
    // the working folder are kept to be restored.
    void SetUp() override;
    // Every score marked unchanged, the program ended, the hooks taken away,
    // the New Score dialog's memory and the working folder restored.
    void TearDown() override;

    // The program ended (its scores marked unchanged, so nothing asks) and
    // started again on the same folders, its dialogs answered as before. The
    // backups a crash leaves stay as they were.
    void Restart();
    // Starts the program for the test (its folders under `root`) and shows
    // its main window: the frame, null when it did not start. By default
    // through StartShownApplication.
    virtual CMainFrame* StartApplication();
    // Starts the program as StartApplication does, with the import modules
    // of the build's plug-in folder (the real MIDI importer) found at start.
    CMainFrame* StartWithBuildImporters();
    // The event loop run until the frame's imports have ended (a minute at
    // the most): whether they have.
    bool WaitForImports();
    // The answer to a modal dialog (already counted in `modalDialogs`). By
    // default the New Score dialog is accepted as offered while
    // `acceptNewScore` holds and a file dialog takes `savePath` while it is
    // set; every other dialog is cancelled.
    virtual int AnswerDialog(QDialog& dialog);
    // The answer to a message box. By default its text is kept in `messages`
    // and `boxAnswer` given.
    virtual int AnswerMessage(MessageBoxRequest& request);

    // A question answered Yes, a warning or an OK/Cancel box OK, anything
    // else No.
    static int AnswerYesOrOk(const MessageBoxRequest& request);

    // Dialog answers several fixtures share.
    // A file dialog given `savePath` as its choice (then true: the caller
    // answers it accepted); false for any other dialog or while `savePath`
    // is empty.
    bool ChooseSavePath(QDialog& dialog);
    // OK, the dialog left as it is.
    static int Accept(QDialog& dialog);
    // The New Score dialog with its stave count typed (as offered when empty),
    // accepted.
    static int AcceptNewScore(QDialog& dialog, const QString& staves);
    // The New Score dialog accepted with `staves` typed (see AcceptNewScore),
    // a file dialog given `savePath` while it is set, any other dialog
    // answered through AnswerShown (cancelled without an answer).
    int AnswerShownDialogs(QDialog& dialog, const QString& staves, const std::function<void(QDialog&)>& answer);
    // The dialog shown, `answer` run on it, then cancelled unless the answer
    // closed it: the dialog's result.
    static int AnswerShown(QDialog& dialog, const std::function<void(QDialog&)>& answer);
    // An answer to Score > Instrument...: the row `name` of the dialog's list
    // clicked with the mouse, then OK.
    static std::function<int(QDialog&)> PickInstrument(const QString& name);
    // What the Insert bars dialog is given before OK: the number of bars
    // typed, the numerator and the denominator chosen (each 0: as offered)
    // and, when set, the fill clicked (true: "...rests.", false: "...hidden
    // rests.").
    struct InsertBarsAnswer {
        int count = 0;
        int beats = 0;
        int beatValue = 0;
        std::optional<bool> shownRests;
    };
    // The Insert bars dialog answered so and accepted: its result.
    static int AnswerInsertBars(CInsertBarsDlg& dialog, const InsertBarsAnswer& answer);
    // The Time signature dialog with its numerator stepped `numeratorSteps`
    // (the upper "reset" choice taken where it is offered), accepted.
    static int AnswerTimeSignature(QDialog& dialog, int numeratorSteps);

    // What Trigger checks of a command before it picks it.
    enum class TriggerCheck {
        kNone,
        kActionEnabled, // a failure when its menu entry is disabled (picked all the same)
        kRouterEnabled, // a failure, and nothing picked, when the command is disabled
    };
    // A menu command as the user picks it: its action in the menu bar,
    // triggered (a failure when the menu has no entry for it; see
    // `triggerCheck`).
    void Trigger(UINT id);
    // The entry of a command among `actions` and their submenus, or null.
    static QAction* FindAction(const QList<QAction*>& actions, UINT id);
    // A tool-bar button as the user clicks it: the action of the command on
    // the frame's bar `bar`, triggered (a failure when there is none).
    void Button(int bar, UINT id);
    bool Enabled(UINT id);
    CSxwView* ActiveView();
    // File > New with the New Score dialog accepted as offered: the new
    // score's view (null when none opened); `acceptNewScore` stays as it was.
    CSxwView* FileNew();
    // FileNew, its window then sized `width` x `height` and the view given
    // the focus when `focus`.
    CSxwView* SizedNewScore(int width, int height, bool focus);
    // File > New with `staves` typed into the New Score dialog: `view` is the
    // new score's view, focused at 1000 x 600.
    void NewScore(int staves);
    // File > New from the build's shipped template `name` (its file name
    // without ".sxt"), chosen in the New Score dialog: `view`, its window
    // 1100 x 800 and focused; null, after a failure, when there is no such
    // template.
    CSxwView* NewFromTemplate(const std::string& name);
    // The window of `target` sized `width` x `height`, the main window made
    // the active one and the view given the keyboard.
    void FocusView(CSxwView* target, int width, int height);
    // A key on `target` (on `view` without one), then the posted messages.
    void Key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    // A character typed on `target`.
    void Char(QWidget* target, char ch);
    // Text typed on `target` character by character: ASCII through QTest's
    // key clicks, other letters as the key events of a keyboard layout that
    // has them (no key code, the character as the text); the posted messages
    // handled after each character when `pump`.
    static void TypeText(QWidget* target, const QString& text, bool pump = false);
    // The caret of `view` moved with the arrow keys to `step` stave steps
    // from its stave's middle line, then a note entered with Space.
    void NoteAt(int step);
    // Notes of one value (its key) typed at `steps` on the caret's stave.
    void Notes(Qt::Key value, const std::vector<int>& steps);
    // A left click at `at` on the viewport of `target` (`view` without
    // one), then the posted messages.
    static void Click(CSxwView* target, QPoint at);
    void Click(QPoint at);
    // A mouse drag with the left button from `from` to `to` on the viewport
    // of `target` (`view` without one), then the posted messages.
    static void Drag(CSxwView* target, QPoint from, QPoint to);
    void Drag(QPoint from, QPoint to);
    // Ctrl+Z on `target` (`view` without one).
    void Undo(CSxwView* target);
    void Undo();
    // The text of Edit > Undo for the view's document (`view` without one).
    static std::string UndoText(CSxwView* target);
    std::string UndoLabel();

    // Writes `name` in the test's folder: the score File > New makes, its
    // strand 0 holding what `music` builds (treble clef, 4/4) between the
    // part's own start and end cells, then `finish` run on the score. The
    // new window is closed again.
    std::string WriteStrandScore(const std::string& name, const std::function<void(testmusic::StrandBuilder&)>& music,
        const std::function<void(Score&)>& finish = {});
    // Opens a score file; its view becomes `view`, sized `width` x `height`
    // and given the focus when `focus`.
    void OpenScoreFile(const std::string& path, int width, int height, bool focus);
    // Saved through File > Save As under `name` in the test's folder, its
    // window closed and the file opened again: the new view; null, after a
    // failure, when the file was not written or did not open.
    CSxwView* SaveAndReopen(CSxwView* target, const std::string& name);
    // SaveAndReopen of the view, the reopened window becoming the view; false
    // (the view kept) when it was not reopened.
    bool ReopenSaved(const std::string& name);
    // The printed pages of `pdf` (already printed from `score`) measured:
    // the layout self-check on the score, then every page rasterised at
    // 150 dpi with pdftoppm into the test's folder and read by the page
    // checker. Without the checker, a Python with numpy or pdftoppm on this
    // machine the pages are not read (`pagesChecked` false, a note in the
    // log and the test's properties); any other failure is a `problem`.
    // SX_KEEP_PIECES=FOLDER keeps copies of the PDF and page images there.
    PrintedPages MeasurePrintedPages(Score& score, const std::filesystem::path& pdf);
    // The score of `target` (`view` without one) printed to `name`.pdf in
    // the test's folder (pages 1 to lastPage when it is above 0), then
    // measured as MeasurePrintedPages does.
    PrintedPages PrintAndMeasure(CSxwView* target, const std::string& name, int lastPage = 0);
    PrintedPages PrintAndMeasure(const std::string& name);
    // The score of the view printed through File > Print to `name` in the
    // test's folder: the text of its pages as pdftotext lays it out (empty
    // when nothing could be read).
    std::string PrintedText(const std::string& name);
    // A treble 4/4 bar line.
    static void Bar(testmusic::StrandBuilder& b);
    // A bar holding only a hidden whole-bar rest, and its bar line.
    static void GhostBar(testmusic::StrandBuilder& b);
    // The caret moved onto a cell of strand 0 of `view` (offset 0) or in the
    // gap after its start; a failure when it lands elsewhere.
    void CaretAt(int cell, int offset = 0, int stepOffset = 0);
    // The index of the n-th cell (from 0) of strand 0 holding a timed item.
    int TimedCell(int n);
    // What `view` draws, without the caret.
    QImage Drawn();
    // What the view's viewport shows, grabbed with the caret hidden.
    static QImage GrabView(CSxwView* target);
    // The caret taken up to strand 0 (Ctrl+Up) and walked with Ctrl+Home and
    // the Right key onto the start of that strand's cell `index` of `target`
    // (`view` without one); a failure when it never gets there.
    void CaretOn(CSxwView* target, int index);
    void CaretOn(int index);
    // The index of the k-th cell of strand 0 holding a note, or -1.
    static int NoteCell(CSxwView* target, int k);
    int NoteCell(int k);
    // The index of the k-th cell (from 0) of `strand` of `target` for which
    // `test` holds (a note by default), or -1.
    static int NthCell(CSxwView* target, int strand, int k, int (*test)(const LNK*) = CellHasNote);
    // The viewport point where `target` draws the cell `cell` of `strand`
    // (`into` positions into its time), `step` stave steps above its stave's
    // middle line: justified lines stretch the natural positions.
    static QPoint DrawnPoint(CSxwView* target, int strand, int cell, int into = 0, int step = 0);

    // The notes of a strand of the active score (their main items), in order.
    std::vector<NOTE> StrandNotes(int strand) const;

    std::filesystem::path root;
    std::unique_ptr<TestApplication> app;
    CMainFrame* frame = nullptr;
    CSxwView* view = nullptr;
    bool acceptNewScore = false;
    int newStaves = 0; // typed into an accepted New Score dialog (0: left as offered)
    std::function<void(QDialog&)> newScoreSetup; // what is set in an accepted New Score dialog before OK
    TriggerCheck triggerCheck = TriggerCheck::kNone;
    std::string savePath; // the file a file dialog picks (none when empty)
    int boxAnswer = kAnswerNo; // the answer to message boxes
    std::vector<std::string> messages;
    int modalDialogs = 0;
    int beeps = 0;

private:
    // The modal, message-box and beep hooks answering for the user.
    void InstallHooks();

    std::string folder_;
    NewScoreMemory savedNewScore_;
    std::filesystem::path savedFolder_; // the working folder before the test
    std::string newTemplate_; // the template the New Score dialog picks while set
};
