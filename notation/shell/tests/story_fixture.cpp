/*
 * Runs the real program inside a test and works it as a user would. Each test starts the
 * application in a fresh folder, and hooks answer the dialogs and message boxes it raises from
 * settings the test leaves in the fixture, such as acceptNewScore, savePath and boxAnswer.
 * Commands, keys and mouse events then go to the frame or a score view, and posted work is pumped
 * so that the test sees the outcome. Helpers without a view argument use the shared view pointer,
 * which must be set first by a call such as NewScore or OpenScoreFile. The rest builds score
 * files, reopens saved ones and measures printed pages, joining the program's own layout check
 * with findings read from page images.
 */
#include "story_fixture.h"

#include "notation/dialogs/bar_page_part_dialogs.h"
#include "notation/dialogs/instrument_dialog.h"
#include "notation/dialogs/rhythm_dialogs.h"
#include "notation/dialogs/spin_button.h"
#include "notation/dialogs/spin_displays.h"
#include "notation/dialogs/spin_encodings.h"
#include "notation/score/caret_position.h"
#include "notation/score/score.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"
#include "notation/render/layout_check.h"
#include "notation/res/command_ids.h"
#include "notation/shell/frame_imports.h"
#include "notation/shell/import_modules.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/score_page_painting.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/command_actions.h"
#include "platform/ui/control_id.h"
#include "platform/ui/testing/qt_test_app.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

StoryFixture::StoryFixture(std::string folder)
    : folder_(std::move(folder))
{
}

// The folder and the remembered new-score settings are saved before the program starts, because
// TearDown puts them back. The hooks go in before the start too, so that a dialog raised while
// starting is already answered.
void StoryFixture::SetUp()
{
    ShellTestApp();
    ResetProfile();
    std::error_code ec;
    savedFolder_ = std::filesystem::current_path(ec); // the program enters its folders
    savedNewScore_ = RememberedNewScore();
    root = FreshFolder(folder_);
    InstallHooks();
    frame = StartApplication();
    ASSERT_NE(frame, nullptr);
}

// The hooks hold this, so they read the fixture's settings at the moment a dialog appears: a test
// can change its answers between two commands. Each modal dialog is counted, whether it is
// accepted or rejected.
void StoryFixture::InstallHooks()
{
    SetModalHook([this](QDialog& dialog) {
        ++modalDialogs;
        return AnswerDialog(dialog);
    });
    SetMessageBoxHook([this](MessageBoxRequest& r) { return AnswerMessage(r); });
    SetBeepHook([this](unsigned) { ++beeps; });
}

// Root is kept, so the second run finds the files the first one left. Only frame is set anew; view
// still has its value from before, so open a score or take ActiveView() before using helpers that
// work on it.
void StoryFixture::Restart()
{
    CloseShownApplication(app, frame);
    InstallHooks();
    frame = StartApplication();
    ASSERT_NE(frame, nullptr);
}

CMainFrame* StoryFixture::StartApplication()
{
    return StartShownApplication(app, root);
}

// Starts the program with the import modules found in the build folder, which are added before
// InitInstance runs. The new window is returned and not stored: the caller must put it in frame,
// which Trigger and WaitForImports use. A failed start is reported and gives null.
CMainFrame* StoryFixture::StartWithBuildImporters()
{
    app = std::make_unique<TestApplication>(root);
    ImportModuleList found;
    PluginScan(found, std::filesystem::path(SX_BINARY_DIR) / "lib/scorix32/plugins");
    for (std::size_t i = 0; i < found.Size(); ++i)
        app->Env().modules.push_back(found.At(i));
    if (!app->InitInstance({})) {
        ADD_FAILURE() << "the program starts";
        return nullptr;
    }
    CMainFrame* main = app->MainFrame();
    main->show();
    PumpPosted();
    return main;
}

// The loop body runs before the first test, so events are handled at least once even when no
// import is running yet. After 60 seconds it gives up and returns false if an import still runs.
bool StoryFixture::WaitForImports()
{
    QElapsedTimer clock;
    clock.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        PumpPosted();
    } while (frame->Imports().Running() != 0 && clock.elapsed() < 60000);
    return frame->Imports().Running() == 0;
}

void StoryFixture::TearDown()
{
    // A test may have ended the program itself: its frame is gone then.
    CloseShownApplication(app, app ? frame : nullptr);
    // Put back after the program has closed, so that a value set during the run or the closing
    // does not reach the next test.
    RememberedNewScore() = savedNewScore_;
    std::error_code ec;
    // The saved folder is empty when SetUp could not read the current one; there is then nothing
    // to go back to.
    if (!savedFolder_.empty())
        std::filesystem::current_path(savedFolder_, ec);
}

// The hook's answer to a modal dialog: a new-score dialog is accepted if acceptNewScore is set, a
// file dialog if savePath is set, and anything else is rejected. A new-score dialog with the flag
// off falls through to the rejection, as it is no file dialog.
int StoryFixture::AnswerDialog(QDialog& dialog)
{
    if (dynamic_cast<CNewScoreDlg*>(&dialog) != nullptr && acceptNewScore) {
        // The test's own setup runs first, so newTemplate_ and newStaves, where set, override what
        // it chose for the same controls.
        if (newScoreSetup)
            newScoreSetup(dialog);
        // The name is kept without its extension, which is added here. A template the box does not
        // list gives index -1, which clears the selection.
        if (!newTemplate_.empty())
            if (auto* box = FindControlAs<QComboBox>(&dialog, CNewScoreDlg::kTemplateCombo))
                box->setCurrentIndex(box->findText(QString::fromStdString(newTemplate_ + ".sxt")));
        // A stave count of 0 or less leaves the number the dialog already holds.
        return newStaves > 0 ? AcceptNewScore(dialog, QString::number(newStaves)) : Accept(dialog);
    }
    if (ChooseSavePath(dialog))
        return static_cast<int>(QDialog::Accepted);
    return static_cast<int>(QDialog::Rejected);
}

// Unlike FileNew, this leaves acceptNewScore and newStaves set, so later new scores are accepted
// with the same stave count. A failed assertion ends only this method; the calling test goes on
// unless it checks for a fatal failure.
void StoryFixture::NewScore(int staves)
{
    newStaves = staves;
    acceptNewScore = true;
    Trigger(cmd::FileNew);
    view = ActiveView();
    ASSERT_NE(view, nullptr);
    FocusView(view, 1000, 600);
    ASSERT_EQ(STATE(view->GetScore(), 0).StrandCount(), staves);
}

// Only selects the file and does not close the dialog: the callers return Accepted themselves as
// the hook's answer. An empty savePath means that file dialogs are to be refused.
bool StoryFixture::ChooseSavePath(QDialog& dialog)
{
    auto* files = dynamic_cast<QFileDialog*>(&dialog);
    if (files == nullptr || savePath.empty())
        return false;
    files->selectFile(QString::fromStdString(savePath));
    return true;
}

// The text is kept in messages before answering, so a test can check what was asked and in which
// order. Every box gets the same boxAnswer.
int StoryFixture::AnswerMessage(MessageBoxRequest& request)
{
    messages.push_back(request.text);
    return boxAnswer;
}

int StoryFixture::AnswerYesOrOk(const MessageBoxRequest& request)
{
    // The low four bits of the style hold the set of buttons, and the higher bits, such as the
    // icon, are masked off: a style of 0x24 leaves 4. Sets other than yes/no, OK/cancel and OK
    // alone are answered with No.
    const unsigned buttons = request.style & 0x0Fu;
    if (buttons == kMbYesNoButtons)
        return kAnswerYes;
    return buttons == kMbOkCancelButtons || buttons == kMbOkButton ? kAnswerOk : kAnswerNo;
}

// The result is read back instead of assumed, since accept() is virtual and a dialog may decline
// to close. The caller then gets the result the dialog really holds.
int StoryFixture::Accept(QDialog& dialog)
{
    dialog.accept();
    return dialog.result();
}

int StoryFixture::AcceptNewScore(QDialog& dialog, const QString& staves)
{
    if (!staves.isEmpty())
        if (auto* edit = FindControlAs<QLineEdit>(&dialog, CNewScoreDlg::kStaveEdit))
            edit->setText(staves);
    return Accept(dialog);
}

// Like AnswerDialog, but takes its answers as arguments and can hand other dialogs to a function.
// A file dialog reaches that function only while savePath is empty, and without a function the
// dialog is rejected.
int StoryFixture::AnswerShownDialogs(
    QDialog& dialog, const QString& staves, const std::function<void(QDialog&)>& answer)
{
    if (dynamic_cast<CNewScoreDlg*>(&dialog) != nullptr)
        return AcceptNewScore(dialog, staves);
    if (ChooseSavePath(dialog))
        return static_cast<int>(QDialog::Accepted);
    if (answer)
        return AnswerShown(dialog, answer);
    return static_cast<int>(QDialog::Rejected);
}

// The dialog is shown and its events are run before the answer, so that its controls are laid out
// when the answer clicks them. If the answer returns with the dialog still open, as after a failed
// assertion inside it, the dialog is rejected, so the result tells whether the answer finished.
int StoryFixture::AnswerShown(QDialog& dialog, const std::function<void(QDialog&)>& answer)
{
    dialog.show();
    QApplication::processEvents();
    answer(dialog);
    if (dialog.isVisible())
        dialog.reject();
    return dialog.result();
}

int StoryFixture::AnswerTimeSignature(QDialog& dialog, int numeratorSteps)
{
    EXPECT_NE(dynamic_cast<CTimeSignatureDlg*>(&dialog), nullptr);
    // The upper choice is clicked before the spin button is stepped. The steps count from the
    // value the dialog shows, so they are relative and not the numerator itself.
    if (auto* upper = FindControlAs<QRadioButton>(&dialog, CResetTimeSignatureDlg::kUpper))
        upper->click();
    if (auto* spin = dynamic_cast<SpinButton*>(FindControl(&dialog, CTimeSignatureDlg::kNumeratorSpin)))
        spin->Step(numeratorSteps);
    dialog.accept();
    return dialog.result();
}

// Fields of the answer that are 0 or less, and shownRests without a value, leave the dialog's own
// setting as it is. With a value, true picks the rests button and false the hidden rests.
int StoryFixture::AnswerInsertBars(CInsertBarsDlg& dialog, const InsertBarsAnswer& answer)
{
    if (auto* edit = FindControlAs<QLineEdit>(&dialog, CInsertBarsDlg::kEdit);
        edit != nullptr && answer.count > 0)
        edit->setText(QString::number(answer.count));
    auto* numerator = dynamic_cast<NumeratorDisplay*>(FindControlAs<QLabel>(&dialog, 1005));
    if (numerator != nullptr && answer.beats > 0)
        numerator->SetValue(answer.beats);
    auto* denominator = dynamic_cast<DenominatorDisplay*>(FindControlAs<QLabel>(&dialog, 1006));
    // This display is set by position and not by value, so the beat value goes through
    // DenominatorIndex first, whereas the numerator above takes its number directly.
    if (denominator != nullptr && answer.beatValue > 0)
        denominator->SetPosition(DenominatorIndex(answer.beatValue));
    if (answer.shownRests.has_value())
        if (auto* fill = FindControlAs<QRadioButton>(
                &dialog, *answer.shownRests ? CInsertBarsDlg::kRests : CInsertBarsDlg::kHiddenRests))
            fill->click();
    dialog.accept();
    return dialog.result();
}

// Looks the command up in the menus, so an id without a menu item is a failure even if the router
// knows it. The two checks differ: a disabled action is noted and the trigger is still tried,
// while a command the router has disabled ends the method before the trigger. Posted work is run
// before returning, so callers can look at the outcome at once.
void StoryFixture::Trigger(UINT id)
{
    QAction* action = FindMenuAction(frame->menuBar()->actions(), id);
    if (action == nullptr) {
        ADD_FAILURE() << "no menu item for command " << id;
        return;
    }
    if (triggerCheck == TriggerCheck::kActionEnabled) {
        EXPECT_TRUE(action->isEnabled()) << "command " << id;
    }
    if (triggerCheck == TriggerCheck::kRouterEnabled) {
        ASSERT_TRUE(app->Router().IsEnabled(id)) << id;
    }
    action->trigger();
    PumpPosted();
}

QAction* StoryFixture::FindAction(const QList<QAction*>& actions, UINT id)
{
    return FindMenuAction(actions, id);
}

void StoryFixture::Button(int bar, UINT id)
{
    QToolBar* toolBar = frame->Bar(bar);
    QAction* action = toolBar != nullptr ? FindMenuAction(toolBar->actions(), id) : nullptr;
    // A missing tool bar and a missing button end here alike, as the action is null in both cases.
    if (action == nullptr) {
        ADD_FAILURE() << "no tool-bar button for command " << id;
        return;
    }
    // The buttons' enabled states follow the idle update, which a user's
    // click always comes after; a busy machine may not have run it yet.
    app->Actions().IdleUpdate();
    action->trigger();
    PumpPosted();
}

bool StoryFixture::Enabled(UINT id)
{
    return app->Router().IsEnabled(id);
}

// Null when no score view is active or the active one is of another class, so callers test the
// result.
CSxwView* StoryFixture::ActiveView()
{
    return dynamic_cast<CSxwView*>(frame->ActiveScoreView());
}

// Accepts the new-score dialog for this one command and then restores the flag. It leaves view
// alone, so a test can open a second score and go on working in the first; newStaves still applies
// if it is set.
CSxwView* StoryFixture::FileNew()
{
    const bool accepting = acceptNewScore;
    acceptNewScore = true;
    Trigger(cmd::FileNew);
    acceptNewScore = accepting;
    return ActiveView();
}

CSxwView* StoryFixture::SizedNewScore(int width, int height, bool focus)
{
    CSxwView* fresh = FileNew();
    if (fresh != nullptr) {
        fresh->parentWidget()->resize(width, height);
        if (focus)
            fresh->setFocus();
        PumpPosted();
    }
    return fresh;
}

CSxwView* StoryFixture::NewFromTemplate(const std::string& name)
{
    namespace fs = std::filesystem;
    const fs::path shipped = fs::path(SX_BINARY_DIR) / "share" / "scorix32" / "templates" / (name + ".sxt");
    if (!fs::is_regular_file(shipped)) {
        ADD_FAILURE() << "no shipped template " << shipped;
        return nullptr;
    }
    // The template is copied into the program's folder before File > New, so that it is there when
    // the dialog lists its templates. A copy from an earlier call is overwritten.
    fs::copy_file(
        shipped, fs::path(app->FolderPath(2)) / shipped.filename(), fs::copy_options::overwrite_existing);
    newTemplate_ = name;
    view = FileNew();
    // Cleared at once, as AnswerDialog would otherwise pick this template for later new scores
    // too.
    newTemplate_.clear();
    if (view != nullptr)
        FocusView(view, 1100, 800);
    return view;
}

// A widget gets the keyboard focus only while its window is the active one, so the frame is made
// active first. activateWindow() merely asks the window system; setActiveWindow() makes Qt treat
// the frame as active without waiting for the reply.
void StoryFixture::FocusView(CSxwView* target, int width, int height)
{
    target->parentWidget()->resize(width, height);
    frame->activateWindow();
    QApplication::setActiveWindow(frame);
    target->setFocus();
    PumpPosted();
}

void StoryFixture::Key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers mods)
{
    QTest::keyClick(target, key, mods);
    PumpPosted();
}

void StoryFixture::Key(Qt::Key key, Qt::KeyboardModifiers mods)
{
    Key(view, key, mods);
}

void StoryFixture::Char(QWidget* target, char ch)
{
    QTest::keyClicks(target, QString(QChar(ch)));
    PumpPosted();
}

// With pump false, posted work waits until the caller pumps, so a test can see what happens when
// several keys arrive before the program reacts.
void StoryFixture::TypeText(QWidget* target, const QString& text, bool pump)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClicks(target, QString(c));
        } else {
            // QTest's key functions turn characters into key codes and are used for ASCII only.
            // Other characters go as events with key code 0, carrying the character as their text,
            // the way an input method might deliver them.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &release);
        }
        if (pump)
            PumpPosted();
    }
}

// Moves the caret up or down until its saved step offset equals step, then presses Space. At most
// 30 presses are made each way, so a caret that stops moving ends in the failed assertion and not
// in an endless loop, and Space is not pressed at a wrong height.
void StoryFixture::NoteAt(int step)
{
    for (int guard = 0; guard < 30 && view->Caret().SavedPosition().stepOffset < step; ++guard)
        Key(Qt::Key_Up);
    for (int guard = 0; guard < 30 && view->Caret().SavedPosition().stepOffset > step; ++guard)
        Key(Qt::Key_Down);
    ASSERT_EQ(view->Caret().SavedPosition().stepOffset, step);
    Key(Qt::Key_Space);
}

// The value key is pressed once, before the first note, and not again between notes. With no steps
// it is still pressed.
void StoryFixture::Notes(Qt::Key value, const std::vector<int>& steps)
{
    Key(value);
    for (const int step : steps)
        NoteAt(step);
}

// The point is in the viewport's coordinates, as the event goes to the viewport and not to the
// view around it.
void StoryFixture::Click(CSxwView* target, QPoint at)
{
    QTest::mouseClick(target->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    PumpPosted();
}

void StoryFixture::Click(QPoint at)
{
    Click(view, at);
}

void StoryFixture::Drag(CSxwView* target, QPoint from, QPoint to)
{
    QTest::mousePress(target->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    // The move is built by hand so that it carries the held left button: QTest::mouseMove takes no
    // buttons. The button argument is NoButton because a move is caused by none. There is a single
    // move, straight to the end point, with no points between.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(target->viewport()->mapToGlobal(to)),
        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target->viewport(), &move);
    QTest::mouseRelease(target->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    PumpPosted();
}

void StoryFixture::Drag(QPoint from, QPoint to)
{
    Drag(view, from, to);
}

void StoryFixture::Undo(CSxwView* target)
{
    Key(target, Qt::Key_Z, Qt::ControlModifier);
}

void StoryFixture::Undo()
{
    Undo(view);
}

std::string StoryFixture::UndoText(CSxwView* target)
{
    return target->Document().Document().MenuText(cmd::EditUndo);
}

std::string StoryFixture::UndoLabel()
{
    return UndoText(view);
}

// Builds a score file without typing the music: a new score supplies the page setup and the cells
// at both ends of strand 0, and the builder's cells go between them. Returns the path, or an empty
// string if no score opened, which OpenScoreFile rejects.
std::string StoryFixture::WriteStrandScore(
    const std::string& name, const std::function<void(testmusic::StrandBuilder&)>& music,
    const std::function<void(Score&)>& finish)
{
    CSxwView* fresh = FileNew();
    EXPECT_NE(fresh, nullptr) << "File > New opens a score";
    if (fresh == nullptr)
        return {};
    // A copy, because the window is closed below and the score is edited and written after that.
    // The modified flag is cleared first so that closing has no changes to ask about.
    Score score(*fresh->GetScore());
    fresh->Document().SetModifiedFlag(false);
    fresh->parentWidget()->close();
    PumpPosted();

    Strand& strand = score.StrandAt(0);
    // The end cells are copied by value, since RemoveAll below empties the strand they come from.
    const LNK start = strand.CellAt(0);
    const LNK end = strand.CellAt(strand.Count() - 1);
    testmusic::StrandBuilder b(ClefFromCode(kClefTreble), 0, testmusic::Time(4, 4));
    music(b);
    const Strand built = b.Build();
    strand.RemoveAll();
    strand.AppendCell(start);
    // Starts at 1 because the new score's own first cell takes the place of the builder's. Five
    // built cells give start, cells 1 to 4, and end: six in all.
    for (int i = 1; i < built.Count(); ++i)
        strand.AppendCell(built.CellAt(i));
    strand.AppendCell(end);
    // Runs before the bar index and line table are rebuilt, so that both take in whatever it
    // changes.
    if (finish)
        finish(score);
    score.RebuildBarIndex(0);
    score.RebuildLineTable();
    std::vector<std::uint8_t> bytes;
    score.WriteScoreFile(bytes);
    const std::string path = (root / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

void StoryFixture::OpenScoreFile(const std::string& path, int width, int height, bool focus)
{
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(app->OpenDocumentFile(path));
    PumpPosted();
    view = ActiveView();
    ASSERT_NE(view, nullptr);
    view->parentWidget()->resize(width, height);
    if (focus)
        view->setFocus();
    PumpPosted();
}

// Save As goes through the frame's menu and not to target, so the caller must pass the active
// view. Target's window is closed here, so use the returned view afterwards. The path stays in
// savePath, and later file dialogs are answered with it too.
CSxwView* StoryFixture::SaveAndReopen(CSxwView* target, const std::string& name)
{
    savePath = (root / name).string();
    Trigger(cmd::FileSaveAs);
    if (!std::filesystem::exists(savePath)) {
        ADD_FAILURE() << "File > Save As writes " << savePath;
        return nullptr;
    }
    target->parentWidget()->close();
    PumpPosted();
    if (!app->OpenDocumentFile(savePath)) {
        ADD_FAILURE() << "the saved file opens again: " << savePath;
        return nullptr;
    }
    PumpPosted();
    return ActiveView();
}

namespace {

// The page checker beside the project, and the Python that runs it: the
// system's own, which has numpy (a python3 first on PATH may not).
const std::filesystem::path kPageChecker = "/work/shared/tools/page_check.py";

// A page whose stave space is below this many pixels at 150 dpi (the
// checker's own measure; 0 when it found no stave) and that shows findings
// is read again at 300 dpi, and the findings there count.
constexpr double kSmallStaveSpacePixels = 12.0;

// Whether the checker's answer names any finding.
bool Named(const QJsonObject& result)
{
    // The faults object maps each kind to an array, and a kind with an empty array does not count:
    // one that holds only empty arrays names nothing.
    const QJsonObject faults = result.value(QStringLiteral("faults")).toObject();
    for (auto kind = faults.begin(); kind != faults.end(); ++kind)
        if (!kind.value().toArray().isEmpty())
            return true;
    return false;
}

QString CheckerPython()
{
    return std::filesystem::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

// pdftoppm's page number from an image name "STEM-N.png" (N may be padded).
int ImagePageNumber(const std::filesystem::path& image)
{
    const std::string stem = image.stem().string();
    const std::size_t dash = stem.rfind('-');
    // Searching from the end keeps dashes earlier in the name out of the way: "page-07" gives 7. A
    // name without a dash gives 0.
    return dash == std::string::npos ? 0 : std::atoi(stem.c_str() + dash + 1);
}

} // namespace

// Each name starts with "layout ", and Report relies on that prefix to tell these faults from the
// page checker's. A kind that is not in the map makes at() throw, so a new kind needs its entry
// here.
const std::string& LayoutFaultKindName(LayoutFault::Kind kind)
{
    static const std::map<LayoutFault::Kind, std::string> kLayoutKinds {
        { LayoutFault::Kind::kBarlinesApart, "layout barlines apart" },
        { LayoutFault::Kind::kMissingBarlines, "layout missing barlines" },
        { LayoutFault::Kind::kStaveEndsApart, "layout stave ends apart" },
        { LayoutFault::Kind::kStavePastFinalBar, "layout stave past final bar" },
        { LayoutFault::Kind::kPastStaveEnd, "layout past stave end" },
        { LayoutFault::Kind::kOverlap, "layout overlap" },
        { LayoutFault::Kind::kAccidentalTouches, "layout accidental touches" },
        { LayoutFault::Kind::kLyricsTouch, "layout syllables touch" },
        { LayoutFault::Kind::kOutsidePage, "layout outside the page" },
        { LayoutFault::Kind::kOverPageText, "layout music over a page text" },
    };
    return kLayoutKinds.at(kind);
}

namespace {

// Page, kind and stave must match exactly. The x range counts both its ends: from 100 to 120, a
// finding at 120 is let through and one at 121 is not. A finding with a negative x has no place,
// so the range is ignored.
bool Lets(const AllowedFinding& a, const PageFinding& f)
{
    return a.page == f.page && a.kind == f.kind && a.stave == f.stave && (f.x < 0 || (f.x >= a.xFrom && f.x <= a.xTo));
}

} // namespace

// Brings both sources to one form. The layout check counts pages and staves from 0, so 1 is added
// to match the page images' numbers: its page 0, stave 2 becomes page 1, stave 3. An x of -1 marks
// that there is no position.
std::vector<PageFinding> PrintedPages::All() const
{
    std::vector<PageFinding> all;
    for (const LayoutFault& fault : layoutFaults) {
        PageFinding f;
        f.page = fault.page + 1;
        f.kind = LayoutFaultKindName(fault.kind);
        f.stave = fault.stave + 1;
        f.x = -1;
        f.detail = fault.description;
        all.push_back(std::move(f));
    }
    all.insert(all.end(), findings.begin(), findings.end());
    return all;
}

// One allowed entry lets through as many findings as match it; entries are not used up.
std::vector<PageFinding> PrintedPages::Unexpected(const std::vector<AllowedFinding>& allowed) const
{
    std::vector<PageFinding> out;
    for (const PageFinding& f : All()) {
        if (std::none_of(allowed.begin(), allowed.end(), [&f](const AllowedFinding& a) { return Lets(a, f); }))
            out.push_back(f);
    }
    return out;
}

// An empty text means there is nothing to complain about, so a test can compare the report with an
// empty string. Any problem comes first, since it can mean that the pages were not all read.
std::string PrintedPages::Report(const std::vector<AllowedFinding>& allowed) const
{
    std::ostringstream out;
    if (!problem.empty())
        out << problem << "\n";
    for (const PageFinding& f : Unexpected(allowed)) {
        out << "page " << f.page << ": " << f.kind << ", stave " << f.stave;
        if (f.x >= 0)
            out << " at (" << f.x << "," << f.y << ")";
        out << ": " << f.detail << "\n";
    }
    // A finding let through that no longer shows is reported too, so that
    // a mended fault leaves the list (the page checker's kinds only where
    // the pages were read).
    const std::vector<PageFinding> all = All();
    for (const AllowedFinding& a : allowed) {
        const bool layout = a.kind.rfind("layout ", 0) == 0;
        if (!layout && !pagesChecked)
            continue;
        if (std::none_of(all.begin(), all.end(), [&a](const PageFinding& f) { return Lets(a, f); }))
            out << "page " << a.page << ": " << a.kind << ", stave " << a.stave << " no longer shows (" << a.why
                << ")\n";
    }
    return out.str();
}

// Works in stages: the layout check, then pdftoppm for the page images, then the checker on each
// image. A stage that fails sets problem and returns what there is so far. A missing tool is only
// noted on the error stream and in the test record, with problem left empty. In both cases the
// layout faults stay in the result.
PrintedPages StoryFixture::MeasurePrintedPages(Score& score, const std::filesystem::path& pdf)
{
    namespace fs = std::filesystem;
    PrintedPages pages;
    pages.layoutFaults = CheckScoreLayout(score);
    if (!fs::is_regular_file(pdf) || fs::file_size(pdf) == 0) {
        pages.problem = "the score did not print to " + pdf.string();
        return pages;
    }
    // If this variable is set it must name an existing folder; the PDF and the page images are
    // copied there, where they outlast the test's own folder.
    const char* keep = std::getenv("SX_KEEP_PIECES");
    if (keep != nullptr)
        fs::copy_file(pdf, fs::path(keep) / pdf.filename(), fs::copy_options::overwrite_existing);

    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty() || !fs::is_regular_file(kPageChecker)) {
        const std::string note = pdftoppm.isEmpty() ? "no pdftoppm on this machine" : "no page checker at " + kPageChecker.string();
        std::cerr << "[ note ] the printed pages were not read: " << note << "\n";
        RecordProperty("page_check", "not run: " + note);
        return pages;
    }
    // Every page as STEM-N.png in a folder of its own.
    const fs::path folder = root / (pdf.stem().string() + "-pages");
    // Images left by an earlier print of the same name would be counted as pages, so the folder is
    // emptied first.
    fs::remove_all(folder);
    fs::create_directories(folder);
    QProcess raster;
    raster.start(pdftoppm, { QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
                               QString::fromStdString(pdf.string()), QString::fromStdString((folder / "page").string()) });
    // False also when the program never started, so this covers a failed start, a timeout after
    // two minutes, a crash and an error exit.
    if (!raster.waitForFinished(120000) || raster.exitStatus() != QProcess::NormalExit || raster.exitCode() != 0) {
        pages.problem = "pdftoppm failed on " + pdf.string() + ": " + raster.readAllStandardError().toStdString();
        return pages;
    }
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".png")
            pages.images.push_back(entry.path());
    // A directory is read in no fixed order, and sorting by name would put "page-10" before
    // "page-2", so the page numbers are compared.
    std::sort(pages.images.begin(), pages.images.end(),
        [](const fs::path& a, const fs::path& b) { return ImagePageNumber(a) < ImagePageNumber(b); });
    if (pages.images.empty()) {
        pages.problem = "pdftoppm made no page image of " + pdf.string();
        return pages;
    }
    // One page through the checker: its JSON, or empty with pages.problem set
    // (or, where the checker lacks a Python module, empty with no problem).
    bool checkerMissing = false;
    auto check = [&](const fs::path& image, int page) -> QJsonObject {
        QProcess checker;
        checker.start(CheckerPython(), { QString::fromStdString(kPageChecker.string()), QString::fromStdString(image.string()) });
        if (!checker.waitForFinished(120000)) {
            pages.problem = "the page checker did not finish on page " + std::to_string(page);
            return {};
        }
        // Exit 0: no finding, 1: findings; either way one JSON line.
        const QByteArray out = checker.readAllStandardOutput();
        const QByteArray err = checker.readAllStandardError();
        QJsonObject result = QJsonDocument::fromJson(out).object();
        // Output that is not JSON parses to an empty object, so a checker that crashed lands here
        // too. A missing Python module is a matter of the machine and not of the score, so it is
        // told apart from a real failure.
        if (result.isEmpty() || !result.value(QStringLiteral("faults")).isObject()) {
            if (err.contains("No module named")) {
                std::cerr << "[ note ] the printed pages were not read: the page checker lacks a module: "
                          << err.toStdString() << "\n";
                RecordProperty("page_check", "not run: the checker lacks a Python module");
                checkerMissing = true;
                return {};
            }
            pages.problem = "the page checker failed on page " + std::to_string(page) + " (exit "
                + std::to_string(checker.exitCode()) + "): " + err.toStdString();
            return {};
        }
        // The result is still returned here, so the problem is recorded and the remaining pages
        // are read as well.
        if (checker.exitCode() != 0 && !Named(result))
            pages.problem = "the page checker failed page " + std::to_string(page) + " without naming a finding";
        return result;
    };
    for (const fs::path& image : pages.images) {
        const int page = ImagePageNumber(image);
        if (keep != nullptr)
            fs::copy_file(image, fs::path(keep) / (pdf.stem().string() + "-" + std::to_string(page) + ".png"),
                fs::copy_options::overwrite_existing);
        QJsonObject result = check(image, page);
        int fineScale = 1; // findings are given in 150-dpi pixels
        if (checkerMissing) {
            // Findings from pages already read are dropped, so the result is that of pages not
            // read at all: pagesChecked stays false, and Report then does not complain that an
            // allowed checker finding no longer shows.
            pages.findings.clear();
            return pages;
        }
        if (result.isEmpty())
            return pages;
        // At 150 dpi a stave space of ten pixels or fewer leaves the checker
        // too few pixels to tell a head from its ledger lines, a beam on a
        // stave line from a rest, or to find staves a few pixels apart: what
        // it finds on such a page is looked at again at twice the resolution,
        // as one would look through a glass, and only what is still there
        // counts.
        const double space = result.value(QStringLiteral("space_px")).toDouble(0.0);
        // A stave space of exactly 12 is not read again, and neither is a small page without
        // findings, which saves a second run.
        if (space < kSmallStaveSpacePixels && Named(result)) {
            const fs::path fine = folder / ("fine-" + std::to_string(page));
            QProcess again;
            // With -singlefile the image name gets no page number, so the file is exactly the stem
            // plus ".png". It lies among the other images, but pages.images was filled earlier and
            // does not pick it up.
            again.start(pdftoppm, { QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                      QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(page),
                                      QStringLiteral("-l"), QString::number(page), QString::fromStdString(pdf.string()),
                                      QString::fromStdString(fine.string()) });
            if (!again.waitForFinished(120000) || again.exitStatus() != QProcess::NormalExit || again.exitCode() != 0) {
                pages.problem = "pdftoppm failed on page " + std::to_string(page) + " of " + pdf.string();
                return pages;
            }
            // Replaces the first answer altogether, so findings seen only at 150 dpi are gone.
            result = check(fine.string() + ".png", page);
            if (result.isEmpty())
                return pages;
            fineScale = 2;
        }
        const QJsonObject faults = result.value(QStringLiteral("faults")).toObject();
        for (auto kind = faults.begin(); kind != faults.end(); ++kind)
            for (const QJsonValue& v : kind.value().toArray()) {
                const QJsonObject o = v.toObject();
                PageFinding f;
                f.page = page;
                f.kind = kind.key().toStdString();
                f.stave = o.value(QStringLiteral("stave")).toInt(0);
                // Brings a second reading back to 150-dpi pixels, so that allowed ranges hold for
                // both resolutions: x 840 at 300 dpi becomes 420. The division drops any fraction.
                f.x = o.value(QStringLiteral("x")).toInt() / fineScale;
                f.y = o.value(QStringLiteral("y")).toInt() / fineScale;
                f.detail = QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
                pages.findings.push_back(std::move(f));
            }
    }
    // Reached only when the loop has gone through all the pages, so the flag is never set for a
    // partial reading.
    pages.pagesChecked = true;
    return pages;
}

// The old PDF is removed first, so a leftover cannot be measured in place of the new one. lastPage
// limits the printing only: the layout check is still given the whole score.
PrintedPages StoryFixture::PrintAndMeasure(CSxwView* target, const std::string& name, int lastPage)
{
    const std::filesystem::path pdf = root / (name + ".pdf");
    std::filesystem::remove(pdf);
    if (!target->PrintToPdf(pdf.string(), lastPage)) {
        PrintedPages pages;
        pages.problem = "the score did not print";
        return pages;
    }
    return MeasurePrintedPages(*target->GetScore(), pdf);
}

PrintedPages StoryFixture::PrintAndMeasure(const std::string& name)
{
    return PrintAndMeasure(view, name);
}

// Prints through File > Print, with savePath answering the file dialog, and returns the text
// pdftotext finds. The name includes its extension here, unlike in PrintAndMeasure. savePath is
// cleared afterwards, so later file dialogs are refused again.
std::string StoryFixture::PrintedText(const std::string& name)
{
    const std::filesystem::path pdf = root / name;
    savePath = pdf.string();
    Trigger(cmd::FilePrint);
    savePath.clear();
    // The dash sends the text to standard output, where the pipe reads it. Error output is
    // discarded, so a missing tool or an unreadable PDF shows only as an empty text.
    const std::string command = "pdftotext -layout '" + pdf.string() + "' - 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 4096> buffer {};
    std::size_t n = 0;
    while (pipe && (n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0)
        out.append(buffer.data(), n);
    return out;
}

void StoryFixture::Bar(testmusic::StrandBuilder& b)
{
    b.Bar(ClefFromCode(kClefTreble), 0, testmusic::Time(4, 4));
}

void StoryFixture::GhostBar(testmusic::StrandBuilder& b)
{
    NOTE ghost = testmusic::RestWord(1);
    // Set returns the changed word and leaves its argument as it was, so the result has to be
    // assigned back.
    ghost.w = field::hid.Set(ghost.w, 7);
    b.Cell({ testmusic::StrandBuilder::Item(ghost) });
    Bar(b);
}

// Places the caret directly, without keys, and in strand 0 only. The assertion checks the cell but
// not the offset or the step.
void StoryFixture::CaretAt(int cell, int offset, int stepOffset)
{
    CaretPosition place;
    place.strand = 0;
    place.cell = cell;
    place.offset = offset;
    place.stepOffset = stepOffset;
    static_cast<EditView*>(view)->CaretGoTo(place);
    PumpPosted();
    ASSERT_EQ(view->Caret().CellIndex(), cell);
}

int StoryFixture::TimedCell(int n)
{
    const Strand& strand = view->GetScore()->StrandAt(0);
    // The count goes down only at cells that have an item with a duration, as n-- is not reached
    // for the others. With cells bar, note, bar, note and n = 1, cell 1 lowers n to 0 and cell 3
    // is returned.
    for (int k = 0; k < strand.Count(); ++k)
        if (CellFindFirst(&strand.CellAt(k), ItemHasDuration) != 0 && n-- == 0)
            return k;
    ADD_FAILURE() << "no timed cell " << n;
    return 0;
}

// The caret is hidden so that two pictures do not differ by it alone. The copy has pixels of its
// own, so later painting on the surface does not change it. This reads the view's surface, while
// GrabView goes through the viewport widget.
QImage StoryFixture::Drawn()
{
    static_cast<EditView*>(view)->HideCaret();
    view->PaintNow();
    QImage image = view->Surface().copy();
    static_cast<EditView*>(view)->ShowCaret();
    return image;
}

QImage StoryFixture::GrabView(CSxwView* target)
{
    target->HideCaret();
    PumpPosted();
    QImage image = target->viewport()->grab().toImage();
    target->ShowCaret();
    PumpPosted();
    return image;
}

void StoryFixture::CaretOn(CSxwView* target, int index)
{
    // The index is one of strand 0's cells: the caret goes up to the top
    // strand first (Ctrl+Up), as Ctrl+Home stays in the caret's strand.
    for (int guard = 0; guard < 16 && target->Caret().CurrentStrand() > 0; ++guard)
        Key(target, Qt::Key_Up, Qt::ControlModifier);
    ASSERT_EQ(target->Caret().CurrentStrand(), 0);
    Key(target, Qt::Key_Home, Qt::ControlModifier);
    // Right stops at each cell's start and in the gap after each note.
    for (int guard = 0; guard < 4 * index + 16; ++guard) {
        // Offset 0 is required too, as the gap after a note belongs to the same cell. The test
        // comes before the key press, so a caret already in place does not move. The limit grows
        // with the index: cell 10 allows 56 presses.
        if (target->Caret().CellIndex() == index && target->Caret().CellOffset() == 0)
            return;
        Key(target, Qt::Key_Right);
    }
    ADD_FAILURE() << "the caret never reached cell " << index;
}

void StoryFixture::CaretOn(int index)
{
    CaretOn(view, index);
}

int StoryFixture::NoteCell(CSxwView* target, int k)
{
    return NthCell(target, 0, k);
}

int StoryFixture::NoteCell(int k)
{
    return NoteCell(view, k);
}

// Finds the cell number k, counted from 0, among those that pass the test. Returns -1 when there
// are too few and reports no failure, unlike TimedCell, so callers must check before using the
// index.
int StoryFixture::NthCell(CSxwView* target, int strand, int k, int (*test)(const LNK*))
{
    const Strand& cells = target->GetScore()->StrandAt(strand);
    for (int i = 0; i < cells.Count(); ++i)
        if (test(&cells.CellAt(i)) != 0 && k-- == 0)
            return i;
    return -1;
}

// Goes from cell to time, from time to the unjustified point, then to the justified point and last
// to device pixels. The order matters, as justification works on logical coordinates. The into
// argument is added to the cell's start time, so 0 means the cell itself.
QPoint StoryFixture::DrawnPoint(CSxwView* target, int strand, int cell, int into, int step)
{
    STATE at(target->GetScore(), strand);
    at.MoveToCell(cell, 0);
    const CPoint natural = target->Drawer().PositionToPoint(strand, at.TimePosition() + into, step);
    const CPoint p = target->Drawer().JustifyPoint(natural.x, natural.y);
    POINT device { p.x, p.y };
    target->Drawer().LogicalToDevice(&device, 1);
    return QPoint(device.x, device.y);
}

std::vector<NOTE> StoryFixture::StrandNotes(int strand) const
{
    std::vector<NOTE> out;
    for (const LNK& cell : view->GetScore()->StrandAt(strand))
        if (CellHasNote(&cell))
            out.push_back(CellMainItemWord(&cell));
    return out;
}

std::function<int(QDialog&)> StoryFixture::PickInstrument(const QString& name)
{
    // The name is captured by value because the returned function runs after this call has ended.
    // The inner function can refer to it, as AnswerShown calls that one before returning.
    return [name](QDialog& shown) {
        return AnswerShown(shown, [&name](QDialog& d) {
            ASSERT_NE(dynamic_cast<CInstrumentDlg*>(&d), nullptr);
            auto* list = FindControlAs<QTreeWidget>(&d, CInstrumentDlg::kList);
            // An assertion that fails here leaves the inner function before accept(), and
            // AnswerShown then rejects the dialog.
            const QList<QTreeWidgetItem*> rows = list->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(rows.size(), 1) << name.toStdString();
            // The row must be scrolled into view before its rectangle is taken: the click uses
            // viewport coordinates, and a row out of sight lies outside them.
            list->scrollToItem(rows.front());
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(rows.front()).center());
            d.accept();
        });
    };
}

// SaveAndReopen closes the old view's window, so view has to move to the new one before the
// helpers that use it are called again.
bool StoryFixture::ReopenSaved(const std::string& name)
{
    CSxwView* reopened = SaveAndReopen(view, name);
    if (reopened == nullptr)
        return false;
    view = reopened;
    return true;
}
