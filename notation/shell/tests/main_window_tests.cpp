// The main window with score windows on the offscreen platform: how a score
// window opens, File > Close, the Window menu's list, File > Print, Save As
// and the recent-file list, and files that are no scores.
#include "data/demo/demo_score.h"
#include "notation/dialogs/new_score_dialog.h"
#include "notation/score/score.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "platform/profile/profile.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/print_job.h"
#include "shell_test_support.h"

#include <QApplication>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Each test runs against a freshly started program in its own folder holding two demo scores.
// SetUp starts it, the helpers drive it through its real menu actions and pump posted events
// afterwards, and TearDown stops it and puts back the process-wide state: the modal hook and the
// current folder.
class MainWindowTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShellTestApp();
        ResetProfile();
        std::error_code ec;
        savedFolder = std::filesystem::current_path(ec); // the program enters its folders
        root = FreshFolder("main-window");
        demo = (root / "Demo.sx").string();
        second = (root / "Second.sx").string();
        ASSERT_TRUE(WriteDemoScore(demo));
        ASSERT_TRUE(WriteDemoScore(second));
        app = std::make_unique<TestApplication>(root);
        ASSERT_TRUE(app->InitInstance({}));
        frame = app->MainFrame();
        // A fixed frame size gives the tests that compare window geometry with the client area a
        // definite area to measure.
        frame->resize(1000, 700);
        PumpPosted();
    }
    void TearDown() override
    {
        // Hooks set by AnswerDialogs capture locals of the test body by reference, and those are
        // gone by now. The earlier hook goes back before ExitInstance, so a dialog raised while
        // the program ends cannot reach them. Without the flag, a test that set no hook would
        // install an empty one here.
        if (hookSaved)
            SetModalHook(previousHook);
        // GoogleTest calls TearDown even after a fatal failure in SetUp, and a test may have ended
        // the program itself, so app can be null here.
        if (app)
            app->ExitInstance();
        app.reset();
        std::error_code ec;
        if (!savedFolder.empty())
            std::filesystem::current_path(savedFolder, ec);
    }

    bool Open(const std::string& path)
    {
        // The result is taken before pumping, so it is the answer of the open call itself; the
        // pump then lets posted window work finish before the caller looks at the windows.
        const bool opened = app->OpenDocumentFile(path);
        PumpPosted();
        return opened;
    }
    // Creation order keeps an index tied to one window whichever is active: Windows()[0] is the
    // oldest one still open. Closing a window shifts the later ones down.
    QList<QMdiSubWindow*> Windows() const { return frame->MdiArea()->subWindowList(QMdiArea::CreationOrder); }

    // The menu-bar menu whose title starts with `prefix`, updated as when it opens.
    QMenu* Menu(const QString& prefix)
    {
        // The title is compared with its mnemonic mark, so callers pass "&Window" or "&F". The
        // first menu that matches wins.
        for (QAction* top : frame->menuBar()->actions())
            if (QMenu* menu = top->menu(); menu != nullptr && menu->title().startsWith(prefix)) {
                Q_EMIT menu->aboutToShow();
                return menu;
            }
        return nullptr;
    }
    // The item of command `id` in the menu bar's menus, updated as when its menu opens.
    QAction* Item(UINT id)
    {
        for (QAction* top : frame->menuBar()->actions())
            if (QMenu* menu = top->menu()) {
                Q_EMIT menu->aboutToShow();
                // Only the menu's direct actions are searched; a command that sits in a submenu
                // gives null.
                for (QAction* action : menu->actions())
                    if (CommandIdOf(action) == id)
                        return action;
            }
        return nullptr;
    }
    // The ASSERTs leave only this helper, so after a failure here the calling test still runs on.
    void Choose(UINT id)
    {
        QAction* action = Item(id);
        ASSERT_NE(action, nullptr) << id;
        // A user cannot pick a greyed item, so a disabled command fails here instead of being
        // triggered.
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
        PumpPosted();
    }
    // Answers the next modal dialogs: `answer` gets each and returns its result.
    void AnswerDialogs(std::function<int(QDialog&)> answer)
    {
        const ModalHook previous = SetModalHook(std::move(answer));
        // Only the first call keeps what it replaced. On a second call the replaced hook is the
        // test's own earlier answer, and saving that would make TearDown restore a stale lambda.
        if (!hookSaved) {
            previousHook = previous;
            hookSaved = true;
        }
    }

    DialogRecorder dialogs;
    ModalHook previousHook;
    bool hookSaved = false;
    std::filesystem::path root;
    std::string demo;
    std::string second;
    std::unique_ptr<TestApplication> app;
    // Not owned, and valid only as long as app lives; a test that restarts the program must fetch
    // it again.
    CMainFrame* frame = nullptr;
    std::filesystem::path savedFolder;
};

} // namespace

TEST_F(MainWindowTests, ScoreWindowsOpenMaximisedInsideTheFrame)
{
    ASSERT_TRUE(Open(demo));
    ASSERT_EQ(Windows().size(), 1);
    QMdiSubWindow* first = Windows()[0];
    EXPECT_TRUE(first->isMaximized());
    EXPECT_FALSE(first->isMinimized());
    // The maximised flag alone would not show that the window really fills the client area, so the
    // rectangles are compared too.
    EXPECT_EQ(first->geometry(), frame->MdiArea()->viewport()->rect());

    // The next window follows the active one: maximised, then, once the user
    // restored it, a normal window inside the frame's client area.
    ASSERT_TRUE(Open(second));
    EXPECT_TRUE(Windows()[1]->isMaximized());
    Windows()[1]->showNormal();
    const std::string third = (root / "Third.sx").string();
    ASSERT_TRUE(WriteDemoScore(third));
    ASSERT_TRUE(Open(third));
    QMdiSubWindow* normal = Windows()[2];
    EXPECT_FALSE(normal->isMaximized());
    EXPECT_FALSE(normal->isMinimized());
    EXPECT_TRUE(frame->MdiArea()->viewport()->rect().contains(normal->geometry())) << "inside the frame";
    // The containment check would also pass for a tiny window; this one demands a usable width.
    EXPECT_GT(normal->width(), frame->MdiArea()->viewport()->width() / 2);
}

TEST_F(MainWindowTests, AScoreNamedOnTheCommandLineFillsTheFrame)
{
    // SetUp has already started a program without arguments. It has to end first, because this
    // test needs a start that gets the score's path.
    app->ExitInstance();
    app.reset(); // the services are installed and removed in order
    app = std::make_unique<TestApplication>(root);
    ASSERT_TRUE(app->InitInstance({ demo }));
    // The old pointer died with the first program, and Windows() reads through this one.
    frame = app->MainFrame();
    PumpPosted();

    ASSERT_TRUE(frame->isVisible());
    ASSERT_EQ(Windows().size(), 1);
    QMdiSubWindow* window = Windows()[0];
    EXPECT_TRUE(window->isMaximized());
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(window->geometry(), frame->MdiArea()->viewport()->rect());
    // Equality with the viewport would also hold if the viewport itself had collapsed, so the
    // height is measured against the frame.
    EXPECT_GT(window->height(), frame->height() / 2);
}

TEST_F(MainWindowTests, FileCloseClosesTheActiveScoreWindow)
{
    QAction* close = Item(cmd::FileClose);
    EXPECT_TRUE(close == nullptr || !close->isEnabled()) << "no score: nothing to close";
    ASSERT_TRUE(Open(demo));
    ASSERT_TRUE(Open(second));

    // Second.sx was opened last and is therefore active, so it is the one that closes and Demo.sx
    // remains.
    Choose(cmd::FileClose);
    ASSERT_EQ(Windows().size(), 1);
    EXPECT_EQ(Windows()[0]->widget()->windowTitle().toStdString(), "Demo.sx");

    // A modified score asks first; "Cancel" keeps it open.
    auto* view = dynamic_cast<CSxwView*>(frame->ActiveScoreView());
    ASSERT_NE(view, nullptr);
    view->Document().SetModifiedFlag(true);
    const MessageBoxHook recorder = SetMessageBoxHook([](MessageBoxRequest&) { return kAnswerCancel; });
    Choose(cmd::FileClose);
    SetMessageBoxHook(recorder);
    EXPECT_EQ(Windows().size(), 1);
    // With the flag cleared the score counts as unmodified, so the next close can go through
    // without an answer to a question.
    view->Document().SetModifiedFlag(false);
    Choose(cmd::FileClose);
    EXPECT_TRUE(Windows().isEmpty());
}

TEST_F(MainWindowTests, TheWindowMenuListsTheOpenWindows)
{
    ASSERT_TRUE(Open(demo));
    ASSERT_TRUE(Open(second));
    QMenu* menu = Menu("&Window");
    ASSERT_NE(menu, nullptr);
    QStringList listed;
    QAction* demoEntry = nullptr;
    for (QAction* action : menu->actions())
        if (action->property("sxWindowEntry").toBool() && !action->isSeparator()) {
            // The star records the check mark, so one comparison covers order, numbering and which
            // window is marked active.
            listed << action->text() + (action->isChecked() ? " *" : "");
            if (action->text().endsWith("Demo.sx"))
                demoEntry = action;
        }
    EXPECT_EQ(listed, QStringList({ "&1 Demo.sx", "&2 Second.sx *" }));

    ASSERT_NE(demoEntry, nullptr);
    demoEntry->trigger();
    EXPECT_EQ(frame->MdiArea()->activeSubWindow(), Windows()[0]);

    // Opening the menu again lists the windows anew, once each.
    Windows()[1]->close();
    PumpPosted();
    menu = Menu("&Window");
    int entries = 0;
    for (QAction* action : menu->actions())
        entries += action->property("sxWindowEntry").toBool() && !action->isSeparator() ? 1 : 0;
    // If the entries of the first listing stayed in the menu, its two would add to the new one and
    // give 3.
    EXPECT_EQ(entries, 1);
}

TEST_F(MainWindowTests, FilePrintShowsThePrintDialogOrAsksWhereThePdfGoes)
{
    ASSERT_TRUE(Open(demo));
    const std::filesystem::path beside = root / "Demo.pdf";

    // With a printer: the print dialog; cancelling it prints nothing.
    const auto previousPrinter = SetUsablePrinterHook([] { return true; });
    QStringList seen;
    AnswerDialogs([&](QDialog& dialog) {
        seen << dialog.metaObject()->className();
        return static_cast<int>(QDialog::Rejected);
    });
    Choose(cmd::FilePrint);
    // The rest of the test relies on the restored hook reporting no usable printer.
    SetUsablePrinterHook(previousPrinter);
    EXPECT_EQ(seen, QStringList({ "QPrintDialog" }));
    EXPECT_FALSE(std::filesystem::exists(beside));

    // Without a printer: a save dialog proposes the PDF beside the score and
    // the pages go where the user says.
    const std::filesystem::path chosen = root / "chosen.pdf";
    QString proposed;
    seen.clear();
    AnswerDialogs([&](QDialog& dialog) {
        seen << dialog.metaObject()->className();
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        // Any other dialog is rejected, which ends the command; its class name is already in seen
        // and fails the comparison below.
        if (files == nullptr || files->acceptMode() != QFileDialog::AcceptSave)
            return static_cast<int>(QDialog::Rejected);
        // value(0) gives an empty string for an empty list, so a dialog without a proposal fails
        // the comparison instead of crashing.
        proposed = files->selectedFiles().value(0);
        files->selectFile(QString::fromStdString(chosen.string()));
        return static_cast<int>(QDialog::Accepted);
    });
    Choose(cmd::FilePrint);
    EXPECT_EQ(seen, QStringList({ "QFileDialog" }));
    EXPECT_EQ(proposed.toStdString(), beside.string());
    ASSERT_TRUE(std::filesystem::exists(chosen));
    EXPECT_GT(std::filesystem::file_size(chosen), 100u);
    EXPECT_FALSE(std::filesystem::exists(beside));

    // Cancelling the save dialog writes nothing.
    std::filesystem::remove(chosen);
    // The PDF of the previous step was just removed, so a file found afterwards could only come
    // from this cancelled run.
    AnswerDialogs([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
    Choose(cmd::FilePrint);
    EXPECT_FALSE(std::filesystem::exists(chosen));
    EXPECT_FALSE(std::filesystem::exists(beside));
}

TEST_F(MainWindowTests, SaveAsIsListedInRecentFilesAtOnce)
{
    ASSERT_TRUE(Open(demo));
    const std::filesystem::path copy = root / "Copy.sx";
    AnswerDialogs([&](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        if (files == nullptr)
            return static_cast<int>(QDialog::Rejected);
        files->selectFile(QString::fromStdString(copy.string()));
        return static_cast<int>(QDialog::Accepted);
    });
    Choose(cmd::FileSaveAs);
    ASSERT_TRUE(std::filesystem::exists(copy));

    QMenu* file = Menu("&F");
    ASSERT_NE(file, nullptr);
    QStringList recent;
    for (QAction* action : file->actions()) {
        // The recent files occupy a range of command ids, which tells them apart from the other
        // items of the File menu.
        const UINT id = CommandIdOf(action);
        if (id >= cmd::FileMru1 && id <= cmd::FileMruLast)
            recent << action->text();
    }
    ASSERT_FALSE(recent.isEmpty());
    // Saving under a new name puts Copy.sx in front and moves Demo.sx, opened earlier, from first
    // to second place.
    EXPECT_EQ(recent.value(0), "&1 Copy.sx");
    EXPECT_EQ(recent.value(1), "&2 Demo.sx");
}

TEST_F(MainWindowTests, SaveAsMakesTheChosenFolderTheScoreFolderForOpenAndTheNextStart)
{
    ASSERT_TRUE(Open(demo));
    const std::filesystem::path elsewhere = root / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    AnswerDialogs([&](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        if (files == nullptr)
            return static_cast<int>(QDialog::Rejected);
        files->selectFile(QString::fromStdString((elsewhere / "Copy.sx").string()));
        return static_cast<int>(QDialog::Accepted);
    });
    Choose(cmd::FileSaveAs);
    ASSERT_TRUE(std::filesystem::exists(elsewhere / "Copy.sx"));
    EXPECT_EQ(std::filesystem::path(app->FolderPath(3)), elsewhere);

    // File > Open starts there.
    QString openedIn;
    AnswerDialogs([&](QDialog& dialog) {
        if (auto* files = qobject_cast<QFileDialog*>(&dialog))
            openedIn = files->directory().absolutePath();
        // The dialog is only asked for its folder and then cancelled, so no further score opens.
        return static_cast<int>(QDialog::Rejected);
    });
    Choose(cmd::FileOpen);
    EXPECT_EQ(openedIn.toStdString(), elsewhere.string());

    // The profile keeps it for the next start.
    app->ExitInstance();
    // The profile is read after the program is gone, so the value must have been stored by then.
    // TearDown finds app null and skips its own exit.
    app.reset();
    EXPECT_EQ(std::filesystem::path(GetProfileString("directories", "sxFiles", "")), elsewhere);
}

TEST_F(MainWindowTests, AnEmptyScoreFileOpensTheNewScoreDialog)
{
    const std::filesystem::path empty = root / "Empty.sx";
    // Opening the stream creates the file and nothing is written, so it exists with zero bytes.
    std::ofstream(empty).flush();
    ASSERT_TRUE(std::filesystem::exists(empty));
    int asked = 0;
    // Builds a hook that ends each dialog with the given result. The result is copied into the
    // hook, while asked stays a reference to the test's counter, so the count runs on across both
    // hooks.
    const auto answer = [&asked](int result) {
        return [&asked, result](QDialog& dialog) {
            asked += dynamic_cast<CNewScoreDlg*>(&dialog) != nullptr ? 1 : 0;
            dialog.done(result);
            return result;
        };
    };

    // Cancelled: no document and no message.
    AnswerDialogs(answer(QDialog::Rejected));
    EXPECT_FALSE(Open(empty.string()));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(Windows().isEmpty());
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();

    // Accepted: the new score opens in the file's window and is saved into it.
    AnswerDialogs(answer(QDialog::Accepted));
    ASSERT_TRUE(Open(empty.string()));
    // One dialog from the cancelled attempt plus one from this one.
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(Windows().size(), 1);
    Choose(cmd::FileSave);
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
    EXPECT_GT(std::filesystem::file_size(empty), 0u);
    // A separate Score reads the file from disk, so the check does not lean on the open document.
    Score reread;
    EXPECT_EQ(reread.ReadScoreFile(empty.string()), 25);
    EXPECT_EQ(reread.Status(), 0u);
}
